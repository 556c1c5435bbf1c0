// The fault matrix, for hostile files: a pipe or a link where a file should go, a
// full disk, a huge list stored in the settings, settings of an earlier version
// and paths that look like them.
// Nothing hangs, nothing is written through a link, nothing is lost in silence.
#include "fault_rig.h"
#include "generated_list.h"
#include "huge.h"
#include "tiny_fs.h"

#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kNotAFile = "ERR:  75\r\nPath/File access error: not a regular file";

bool IsFifo(const std::string& path) {
    return fs::is_fifo(fs::symlink_status(path));
}

TEST(FaultMatrix, APipeOrALinkWhereAFileShouldGo) {
    struct Row {
        const char* name;
        int port;
        bool upload; // else the read-back
        std::function<void(Fault&, const std::string& at)> plant;
        std::function<bool(const std::string& at)> stillThere;
    };
    const auto pipe = [](Fault&, const std::string& at) { (void)mkfifo(at.c_str(), 0600); };
    const auto link = [](Fault& f, const std::string& at) {
        fs::create_symlink(f.h.sim.dir().file("own.txt"), at);
    };
    const auto isLink = [](const std::string& at) { return fs::is_symlink(at); };
    const std::vector<Row> rows = {
        {"a pipe chosen as the SAVE target", 21, false, pipe, IsFifo},
        {"a link chosen as the SAVE target", 22, false, link, isLink},
        {"a pipe put at Output.txt during the upload", 23, true, pipe, IsFifo},
        {"a link put at Output.txt during the upload", 24, true, link, isLink},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fault f(row.port);
        const std::string own = f.h.sim.dir().write("own.txt", "the user's own file\r\n");
        f.h.pressOpen();
        ASSERT_TRUE(f.h.connected());
        const std::string before = f.h.sim.received();
        std::string at;
        if (row.upload) {
            at = f.report();
            // The upload deletes the old report first, then waits for the scanner: the
            // timer runs in that wait.
            QTimer::singleShot(0, f.h.window.get(), [&] { row.plant(f, at); });
            f.h.click("cmdProgram");
            EXPECT_NE(f.h.sim.received().find("PM010"), std::string::npos)
                << "every channel is programmed all the same";
            for (const auto& shown : f.h.messages.shown) {
                EXPECT_EQ(shown.text.find("generated"), std::string::npos);
            }
        } else {
            at = f.h.sim.dir().file("saved.txt");
            row.plant(f, at);
            f.h.dialog.choose(at);
            f.h.click("cmdSave");
            EXPECT_EQ(f.h.sim.received(), before) << "nothing is polled";
        }
        EXPECT_EQ(f.h.console(), kNotAFile);
        EXPECT_TRUE(row.stillThere(at));
        EXPECT_EQ(TempDir::read(own), "the user's own file\r\n");
        f.expectListAndWindowIntact();
    }
}

// A disk of 4 KiB (a real file system, mounted for this test alone).
TEST(FaultMatrix, AFullDisk) {
    TinyFileSystem disk(4096);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tiny file system here: " << disk.whyNot();
    }
    const std::string noSpace = "ERR:  28\r\nNo space left on device";
    {
        SCOPED_TRACE("a read-back onto it stops where the disk is full and says so");
        Fault f(25);
        f.h.pressOpen();
        ASSERT_TRUE(f.h.connected());
        const std::string saved = disk.file("saved.txt");
        f.h.dialog.choose(saved);
        f.h.click("cmdSave");
        EXPECT_EQ(f.h.console(), noSpace);
        // 81 whole lines and a cut one; no channel polled after the one cut.
        EXPECT_EQ(TempDir::read(saved).size(), 4096u);
        EXPECT_NE(f.h.sim.received().find("MA082"), std::string::npos);
        EXPECT_EQ(f.h.sim.received().find("MA083"), std::string::npos);
        f.expectListAndWindowIntact();
    }
    fs::remove(disk.file("saved.txt"));
    {
        SCOPED_TRACE("an upload whose report finds it full says so");
        Fault f(26);
        // The list itself fills the disk; its folder becomes the report's.
        f.h.dialog.choose(disk.file("list.txt"));
        TempDir::write_to(disk.file("list.txt"), kList);
        f.h.click("cmdRead");
        f.h.pressOpen();
        ASSERT_TRUE(f.h.connected());
        f.h.click("cmdProgram");
        EXPECT_EQ(f.h.console(), noSpace);
        EXPECT_EQ(TempDir::read(disk.file("Output.txt")), "");
        for (const auto& shown : f.h.messages.shown) {
            EXPECT_EQ(shown.text.find("generated"), std::string::npos);
        }
        f.expectListAndWindowIntact();
    }
}

// A list of a gigabyte, nearly all of it a hole, remembered as the list file: the
// window starts with its channels and works as usual.
TEST(FaultMatrix, AHugeListStoredInTheSettings) {
    TempDir dir;
    const std::string huge = dir.file("huge.txt");
    ASSERT_TRUE(
        lists::WriteSparseList(huge, "146.525\r\n155.0063\r\n", HugeBytes(), "\r\n446.00625\r\n"));
    E2eHarness h(27, 19200, {}, {}, {{"File", huge}});
    auto* lst = h.find<QListWidget>("lst780");
    ASSERT_EQ(lst->count(), 3);
    EXPECT_EQ(lst->item(2)->text(), "CH003 446.0050");
    h.pressOpen();
    EXPECT_TRUE(h.connected());
}

// The "File" and "Path" lines of the settings file.
std::vector<std::string> PathLines(const std::string& conf) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < conf.size()) {
        const std::size_t end = std::min(conf.find('\n', at), conf.size());
        const std::string line = conf.substr(at, end - at);
        if (line.rfind("File=", 0) == 0 || line.rfind("Path=", 0) == 0) {
            lines.push_back(line);
        }
        at = end + 1;
    }
    return lines;
}

// Paths stored as one text that an earlier version (one character per byte, "Ã¼"
// for "ü") and the file system's own text ("Ã¼" for a folder of that name, as an
// archive unpacked with the wrong encoding leaves it) both could have written: the
// text as it stands names the list when that exists, else the earlier reading. On
// Exit, both lines stay as they were, byte for byte, the user having changed nothing.
TEST(FaultMatrix, StoredPathsThatLookTwiceEncoded) {
    const std::string unicode = "\xC3\xBCn\xC3\xAF";               // "ünï" in UTF-8
    const std::string twice = "\xC3\x83\xC2\xBCn\xC3\x83\xC2\xAF"; // "Ã¼nÃ¯" in UTF-8
    struct Row {
        const char* name;
        std::vector<std::string> folders;
        std::string named; // the folder the stored text names, holding the list
    };
    const std::vector<Row> rows = {
        {"settings of an earlier version naming a folder beyond ASCII", {unicode}, unicode},
        {"a real folder whose name looks twice encoded", {twice}, twice},
        {"both folders there", {unicode, twice}, twice},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(config.path().string()));
        TempDir dir;
        for (const std::string& folder : row.folders) {
            fs::create_directory(dir.file(folder));
        }
        const std::string folder = dir.file(row.named);
        const std::string list = folder + "/list.txt";
        TempDir::write_to(list, kList);
        // The text both ways of writing it give.
        const std::string storedFolder = dir.file(unicode);
        {
            QSettings old(QSettings::NativeFormat, QSettings::UserScope, "VELDRIX", "VELDRIX");
            old.setValue("Setup/File", QString::fromLatin1((storedFolder + "/list.txt").c_str()));
            old.setValue("Setup/Path", QString::fromLatin1(storedFolder.c_str()));
            old.setValue("Setup/Sort", "0");
        }
        const std::string confFile = config.file("VELDRIX/VELDRIX.conf");
        const std::vector<std::string> before = PathLines(TempDir::read(confFile));
        ASSERT_EQ(before.size(), 2u);

        StoreRig rig;
        {
            frmUBC780XLT window(rig.platform());
            window.StartUp();
            EXPECT_EQ(window.state().ChannelCount, 10);
            EXPECT_EQ(window.state().ListFile, list);
            EXPECT_EQ(window.state().WorkDir, folder);
            EXPECT_EQ(window.findChild<QLabel*>("lblFile")->text(),
                      QString::fromUtf8(list.c_str()));
            window.close();
        }
        EXPECT_EQ(rig.store.lastWriteFailure(), std::nullopt);
        EXPECT_EQ(PathLines(TempDir::read(confFile)), before);
    }
}

} // namespace
} // namespace veldrix::testing
