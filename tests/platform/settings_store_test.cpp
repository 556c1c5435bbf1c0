// QtSettingsStore on a private settings folder, never the user's own.
#include "platform/qt/qt_program_settings_store.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/std/settings_file.h"
#include "temp_dir.h"

#include <QSettings>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace veldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(dir.path().string()));
    }
    std::string file() const { return dir.file("VELDRIX/VELDRIX.conf"); }

    TempDir dir;
};

TEST_F(SettingsStoreTest, LivesInTheVeldrixFolder) {
    EXPECT_EQ(SettingsFolder(), dir.file("VELDRIX"));
    EXPECT_EQ(PortsFolder(), dir.file("VELDRIX") + "/ports");
}

TEST_F(SettingsStoreTest, AbsentKeyGivesTheFallback) {
    QtSettingsStore store;
    EXPECT_EQ(store.read("Port", "1"), "1");
    store.write("Bd", "0");
    EXPECT_EQ(store.read("Port", "1"), "1");
    EXPECT_EQ(store.read("Path", ""), "");
}

TEST_F(SettingsStoreTest, WrittenValuesComeBackExactlyInANewStore) {
    struct Row {
        const char* name;
        std::string key;
        std::string value;
    };
    const std::vector<Row> rows = {
        {"plain number", "Port", "3"},
        {"blanks kept", "Freq", "  145.6 "},
        {"empty text", "File", ""},
        {"path with separators", "Path", "/home/u/lists"},
        {"high bytes", "File", "/tmp/\xE9t\xE9\xFF.txt"},
        {"characters INI treats specially", "File", "a=b;c,\"d\"#[e]\\f"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            QtSettingsStore writer;
            writer.write(row.key, row.value);
            EXPECT_EQ(writer.lastWriteFailure(), std::nullopt);
        }
        QtSettingsStore reader;
        EXPECT_EQ(reader.read(row.key, "fallback"), row.value);
    }
    QSettings raw(QString::fromStdString(file()), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Setup/Port").toString(), "3") << "stored in section Setup";
}

TEST_F(SettingsStoreTest, PathsAreStoredAsTheFileSystemsTextAndComeBackExactly) {
    struct Row {
        const char* name;
        std::string path;
        std::string line; // as the file holds it
    };
    const std::vector<Row> rows = {
        {"plain", "/home/u/lists", "File=/home/u/lists"},
        {"UTF-8 name", "/home/u/\xC3\xBCn\xC3\xAF/list.txt",
         "File=/home/u/\xC3\xBCn\xC3\xAF/list.txt"},
        {"bytes that are not UTF-8", "/tmp/\xE9t\xE9\xFF.txt",
         "File=@ByteArray(/tmp/\\xe9t\\xe9\\xff.txt)"},
        // As text it would read back as the name once stored twice encoded ("\xC3\xA9").
        {"a name that looks twice encoded", "/home/\xC3\x83\xC2\xA9",
         "File=@ByteArray(/home/\\xc3\\x83\\xc2\\xa9)"},
        {"empty", "", "File="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtSettingsStore().writePath("File", row.path);
        EXPECT_EQ(QtSettingsStore().readPath("File", "fallback"), row.path);
        const std::string text = TempDir::read(file());
        EXPECT_NE(text.find(row.line + "\n"), std::string::npos) << text;
    }
}

// A stored text names what it says. Only when that is nothing, and the same text
// read as earlier versions wrote it (one character per byte: "Ã¼" for "ü") names
// something, is it read the earlier way.
TEST_F(SettingsStoreTest, PathsTypedIntoTheFileOrStoredByEarlierVersionsAreFound) {
    const std::string unicode = "\xC3\xBCn\xC3\xAF";               // "ünï" in UTF-8
    const std::string twice = "\xC3\x83\xC2\xBCn\xC3\x83\xC2\xAF"; // "Ã¼nÃ¯" in UTF-8
    struct Row {
        const char* name;
        QString stored; // the folder's name as the store holds it
        std::vector<std::string> folders;
        std::string named;
    };
    const std::vector<Row> rows = {
        {"typed in UTF-8 by an editor", QString::fromUtf8(unicode.c_str()), {unicode}, unicode},
        {"stored by an earlier version, twice encoded",
         QString::fromLatin1(unicode.c_str()),
         {unicode},
         unicode},
        {"a real folder whose name looks twice encoded",
         QString::fromUtf8(twice.c_str()),
         {twice},
         twice},
        {"both folders there: the text as it stands",
         QString::fromUtf8(twice.c_str()),
         {unicode, twice},
         twice},
        {"neither folder there: the text as it stands",
         QString::fromUtf8(twice.c_str()),
         {},
         twice},
        {"plain", "lists", {"lists"}, "lists"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string base = dir.file("row" + std::to_string(++n));
        fs::create_directories(base);
        for (const std::string& folder : row.folders) {
            fs::create_directory(base + "/" + folder);
        }
        {
            QSettings raw(QString::fromStdString(file()), QSettings::IniFormat);
            raw.setValue("Setup/Path", QString::fromStdString(base + "/") + row.stored);
        }
        EXPECT_EQ(QtSettingsStore().readPath("Path", "fallback"), base + "/" + row.named);
    }
    EXPECT_EQ(QtSettingsStore().readPath("File", "fallback"), "fallback");
}

// Whatever form a value was found in, writing back what its read gave leaves it as it
// was; a value that changed is stored in today's form.
TEST_F(SettingsStoreTest, AValueWrittenBackUnchangedKeepsTheFormItWasFoundIn) {
    fs::create_directories(dir.file("VELDRIX"));
    const std::string unicode = dir.file("\xC3\xBCn\xC3\xAF"); // "ünï" in UTF-8
    fs::create_directory(unicode);
    const std::string twice = dir.file("\xC3\x83\xC2\xBC"); // a real folder "Ã¼"
    fs::create_directory(twice);
    // The line in the file, as an earlier version or a person left it.
    const std::string earlierLine = "Path=" + dir.file("\xC3\x83\xC2\xBCn\xC3\x83\xC2\xAF");
    struct Row {
        const char* name;
        std::string key;
        std::string line;
        std::string read; // what the read gives
        bool path;
    };
    const std::vector<Row> rows = {
        {"a path stored by an earlier version", "Path", earlierLine, unicode, true},
        {"a real folder whose name looks twice encoded, typed in as text", "Path", "Path=" + twice,
         twice, true},
        {"a path stored as bytes", "File", "File=@ByteArray(/tmp/list.txt)", "/tmp/list.txt", true},
        {"a character beyond one byte", "Freq", "Freq=146.5\xCE\xA9", "146.5?", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.write("VELDRIX/VELDRIX.conf", "[Setup]\n" + row.line + "\n");
        QtSettingsStore store;
        const std::string value = row.path ? store.readPath(row.key, "") : store.read(row.key, "");
        EXPECT_EQ(value, row.read);
        if (row.path) {
            store.writePath(row.key, value);
        } else {
            store.write(row.key, value);
        }
        EXPECT_EQ(TempDir::read(file()), "[Setup]\n" + row.line + "\n");
    }

    // Once another value was written, the first one is stored as the file system names it.
    dir.write("VELDRIX/VELDRIX.conf", "[Setup]\n" + earlierLine + "\n");
    QtSettingsStore store;
    ASSERT_EQ(store.readPath("Path", ""), unicode);
    store.writePath("Path", unicode);
    EXPECT_EQ(TempDir::read(file()), "[Setup]\n" + earlierLine + "\n");
    store.writePath("Path", dir.file("other"));
    store.writePath("Path", unicode);
    EXPECT_EQ(TempDir::read(file()), "[Setup]\nPath=" + unicode + "\n");
}

TEST_F(SettingsStoreTest, CorruptFileGivesFallbacksAndIsReplacedOnWrite) {
    dir.write("VELDRIX/VELDRIX.conf",
              std::string("[Setup\nPort=\"unterminated\n\0\xFF\xFE garbage\n[Setup]\nBd=0\n", 47));
    QtSettingsStore store;
    EXPECT_EQ(store.read("Freq", "25.0"), "25.0");
    store.write("Freq", "146.5");
    EXPECT_EQ(store.lastWriteFailure(), std::nullopt);
    EXPECT_EQ(QtSettingsStore().read("Freq", "25.0"), "146.5");
}

TEST_F(SettingsStoreTest, UnwritableStoreIsReportedAndReadsGiveFallbacks) {
    // A folder where the file should be cannot be read or written, even by root.
    fs::create_directories(file());
    QtSettingsStore store;
    EXPECT_EQ(store.read("Port", "1"), "1");
    store.write("Port", "4");
    const MaybeFailure failure = store.lastWriteFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, 75);
    EXPECT_NE(failure->description.find("VELDRIX.conf"), std::string::npos) << failure->description;
}

// Another program's settings share the way they are written with the window's, in a
// file of their own.
TEST_F(SettingsStoreTest, AProgramsOwnStoreKeepsItsFileAndItsFirstFailure) {
    const std::string own = dir.file("VELDRIX/veldrix-cli.conf");
    {
        QtProgramSettingsStore store("veldrix-cli", "Connection");
        EXPECT_EQ(store.location(), own);
        EXPECT_EQ(store.read("Port", "none"), "none");
        store.write("Port", "/dev/ttyÜSB0");
        EXPECT_EQ(store.lastWriteFailure(), std::nullopt);
    }
    EXPECT_EQ(QtProgramSettingsStore("veldrix-cli", "Connection").read("Port", "none"),
              "/dev/ttyÜSB0");
    EXPECT_FALSE(fs::exists(file())) << "the window's file is not written";

    // Its folder a file: there is no settings file, and none can be made.
    fs::remove_all(dir.file("VELDRIX"));
    TempDir::write_to(dir.file("VELDRIX"), "not a folder\n");
    QtProgramSettingsStore store("veldrix-cli", "Connection");
    EXPECT_EQ(store.passedOver(), "");
    store.write("Port", "/dev/ttyS0");
    const MaybeFailure first = store.lastWriteFailure();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->number, 75);
    EXPECT_EQ(first->description, "Path/File access error: " + own);
    store.write("Baud", "9600");
    EXPECT_EQ(store.lastWriteFailure(), first);
}

#ifndef _WIN32
// What may stand at the name of a program's settings file: a file of settings is read
// and replaced whole, through a link too (as a dotfile manager links them); anything
// else is passed over, said, and left as it is; a pipe never hangs the reader.
TEST_F(SettingsStoreTest, AProgramsOwnFileIsUsedOnlyWhenItIsAFileOfSettings) {
    const std::string own = dir.file("VELDRIX/veldrix-cli.conf");
    const std::string settings = "[Connection]\nPort=3\n";
    const std::string script = "export PATH=$HOME/bin:$PATH\nalias ll='ls -l'\n";
    struct Row {
        const char* name;
        std::function<std::string()> make; // makes what stands at the name; the file behind it
        std::string passedOver;            // after the settings file's path; "" when used
        std::string port;                  // what reads back
    };
    const std::vector<Row> rows = {
        {"a regular file", [&] { return dir.write("VELDRIX/veldrix-cli.conf", settings); }, "",
         "3"},
        {"a link to a file of settings",
         [&] {
             const std::string target = dir.write("dotfiles/veldrix-cli.conf", settings);
             fs::create_symlink(target, own);
             return target;
         },
         "", "3"},
        {"a link to a file that holds no settings",
         [&] {
             const std::string target = dir.write("dotfiles/bashrc", script);
             fs::create_symlink(target, own);
             return target;
         },
         " is a link to " + dir.file("dotfiles/bashrc") + ", which holds no settings of this form",
         "none"},
        {"a named pipe",
         [&] {
             mkfifo(own.c_str(), 0600);
             return std::string();
         },
         " is a named pipe, not a regular file", "none"},
        {"a link to a named pipe",
         [&] {
             mkfifo(dir.file("dotfiles/pipe").c_str(), 0600);
             fs::create_symlink(dir.file("dotfiles/pipe"), own);
             return std::string();
         },
         " is a link to " + dir.file("dotfiles/pipe") +
             ", which is a named pipe, not a regular file",
         "none"},
        {"a folder",
         [&] {
             fs::create_directories(own);
             return std::string();
         },
         " is a folder, not a regular file", "none"},
        {"a link that leads nowhere",
         [&] {
             fs::create_symlink(dir.file("gone.conf"), own);
             return std::string();
         },
         " is a link that leads to no file", "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir.file("VELDRIX"));
        fs::remove_all(dir.file("dotfiles"));
        fs::create_directories(dir.file("VELDRIX"));
        fs::create_directories(dir.file("dotfiles"));
        const std::string behind = row.make();
        const std::string before = behind.empty() ? "" : TempDir::read(behind);
        QtProgramSettingsStore store("veldrix-cli", "Connection");
        EXPECT_EQ(store.passedOver(), row.passedOver.empty() ? "" : own + row.passedOver);
        EXPECT_EQ(store.read("Port", "none"), row.port);
        store.write("Port", "4");
        EXPECT_EQ(store.lastWriteFailure(), std::nullopt);
        if (!row.passedOver.empty()) {
            if (!behind.empty()) {
                EXPECT_EQ(TempDir::read(behind), before) << "left as it is";
            }
            continue;
        }
        EXPECT_EQ(QtProgramSettingsStore("veldrix-cli", "Connection").read("Port", "none"), "4");
        EXPECT_EQ(TempDir::read(behind), "[Connection]\nPort=4\n");
        EXPECT_EQ(fs::is_symlink(own), behind != own) << "a link stays a link";
    }
}

// Written beside it and renamed over it: a reader never meets half a file.
TEST_F(SettingsStoreTest, AProgramsOwnFileIsReplacedWhole) {
    fs::create_directories(dir.file("VELDRIX"));
    const std::string own = dir.write("VELDRIX/veldrix-cli.conf", "[Connection]\nPort=3\n");
    struct stat before {};
    ASSERT_EQ(::stat(own.c_str(), &before), 0);
    QtProgramSettingsStore("veldrix-cli", "Connection").write("Port", "4");
    struct stat after {};
    ASSERT_EQ(::stat(own.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file took the name";
}

TEST_F(SettingsStoreTest, AProgramsOwnFileThatCannotBeReadIsPassedOver) {
    fs::create_directories(dir.file("VELDRIX"));
    const std::string own = dir.write("VELDRIX/veldrix-cli.conf", "[Connection]\nPort=3\n");
    fs::permissions(own, fs::perms::none);
    std::string passedOver;
    if (!testing::AsFileOwner([&] {
            passedOver = QtProgramSettingsStore("veldrix-cli", "Connection").passedOver();
        })) {
        GTEST_SKIP() << "permissions cannot be made to hold here";
    }
    EXPECT_EQ(passedOver, own + " cannot be read: Permission denied");
}
#endif

// Settings as their file holds them, and what is not.
TEST(SettingsForm, AFileOfSettingsAndWhatIsNot) {
    struct Case {
        const char* name;
        std::string bytes;
        bool settings;
    };
    const std::vector<Case> cases = {
        {"empty", "", true},
        {"a section and values", "[Connection]\nPort=3\nBaud=9600\n", true},
        {"CR LF, comments, blanks", "; kept by hand\r\n\r\n[Connection]\r\nPort = 3\r\n", true},
        {"a value before any section", "Port=3\n", false},
        {"a shell script", "export PATH=/bin\nalias ll='ls -l'\n", false},
        {"a line that is neither", "[Connection]\nPort=3\nhello\n", false},
        {"a section not closed", "[Connection\nPort=3\n", false},
        {"a NUL byte", std::string("[Connection]\nPort=3\0\n", 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HoldsSettingsForm(c.bytes), c.settings);
    }
}

} // namespace
} // namespace veldrix
