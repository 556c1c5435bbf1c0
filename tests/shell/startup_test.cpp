/*
 * Starts a window on settings the test supplies, then checks what it shows, keeps in its state and
 * writes back. The settings and files must be in place before start(), which applies them; closing
 * the window writes them back. Handing one harness's settings to a second one plays the next run
 * of the program. The counters of file and settings reads show how often the window went to them,
 * which the widgets alone can't tell.
 */
#include "platform/paths.h"
#include "shell/help_text.h"
#include "window_harness.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// Writes the help into a console of its own, so that the other tests can compare the window's
// console with it as a whole. Equality there also means that starting up added no other text.
std::string helpText() {
    BufferConsole c;
    ShowHelp(c);
    return c.ConsoleText();
}

TEST(StartUp, EmptyStoreShowsTheDefaults) {
    WindowHarness h;
    h.start();
    EXPECT_EQ(h.find<QLineEdit>("txtComPort")->text(), "1");
    EXPECT_TRUE(h.find<QRadioButton>("optBds0")->isChecked());
    EXPECT_FALSE(h.find<QRadioButton>("optBds1")->isChecked());
    EXPECT_TRUE(h.find<QCheckBox>("chkSorted")->isChecked());
    EXPECT_EQ(h.find<QLabel>("lblFile")->text(), "");
    EXPECT_EQ(h.find<QListWidget>("lst780")->count(), 0);
    EXPECT_EQ(h.find<QLineEdit>("txtFreq")->text(), "25.0");
    EXPECT_EQ(h.window->state().WorkDir, DefaultFolder());
    EXPECT_EQ(h.console(), helpText());
    // The comparison covers order and number: the six keys are asked for once each, with Sort
    // before File.
    EXPECT_EQ(h.settings.reads,
              (std::vector<std::string>{"Port", "Bd", "Sort", "File", "Path", "Freq"}));
}

TEST(StartUp, HelpTextHasSeventeenCrLfLines) {
    const std::string help = helpText();
    EXPECT_EQ(help.rfind("BASIC PROGRAM FOR UNIDEN/BEARCAT UBC780XLT ", 0), 0u);
    std::size_t lines = 0;
    // Each search begins two characters after the last find, past the whole CR LF. An empty line,
    // "\r\n\r\n", therefore counts as two.
    for (std::size_t at = help.find("\r\n"); at != std::string::npos;
         at = help.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 17u);
    EXPECT_EQ(help.substr(help.size() - 2), "\r\n");
    EXPECT_NE(help.find("(25-1300 MHz) for the 10 banks (dot required as decimal seperator"),
              std::string::npos);
    EXPECT_NE(help.find("\r\n\r\nOTHER FUNCTIONS:\r\n"), std::string::npos);
    for (std::size_t i = 0; i < help.size(); ++i) { // every LF belongs to a CR LF
        if (help[i] == '\n') {
            EXPECT_TRUE(i > 0 && help[i - 1] == '\r') << "at " << i;
        }
    }
}

// Blanks are handled field by field. The port "  3  " is shown as "3", while the frequency "
// 145.5" is shown as stored and loses its blank only when it is written back.
TEST(StartUp, StoredValuesAreAppliedAndARunWritesThemBack) {
    WindowHarness h;
    const std::string list = h.dir.write("uhf.txt", "446.00625\r\n155.0063\r\n");
    h.settings.values = {{"Port", "  3  "}, {"Bd", "0"},        {"Sort", "0"},
                         {"File", list},    {"Path", " /tmp "}, {"Freq", " 145.5"}};
    h.start();
    EXPECT_EQ(h.find<QLineEdit>("txtComPort")->text(), "3");
    // The button numbers run opposite to the stored value: "0" selects optBds1, and "1" selects
    // optBds0.
    EXPECT_TRUE(h.find<QRadioButton>("optBds1")->isChecked());
    EXPECT_FALSE(h.find<QCheckBox>("chkSorted")->isChecked());
    EXPECT_EQ(h.find<QLabel>("lblFile")->text().toStdString(), list);
    // The stored folder names nothing; without its blanks it does.
    EXPECT_EQ(h.window->state().WorkDir, "/tmp");
    EXPECT_EQ(h.find<QLineEdit>("txtFreq")->text(), " 145.5");
    auto* lst = h.find<QListWidget>("lst780");
    ASSERT_EQ(lst->count(), 2);
    // The list shows 446.0050 for the file's 446.00625, so an entry need not repeat the digits of
    // its line.
    EXPECT_EQ(lst->item(0)->text(), "CH001 446.0050"); // file order: not sorted
    EXPECT_EQ(h.console(), helpText());
    EXPECT_EQ(h.files.reads, 1);

    // The port text is not checked on closing: letters are stored as typed and shown again by the
    // next run.
    h.find<QLineEdit>("txtComPort")->setText("abc");
    h.window->close();
    EXPECT_EQ(h.settings.values["Port"], "abc");
    EXPECT_EQ(h.settings.values["Bd"], "0");
    EXPECT_EQ(h.settings.values["Sort"], "0");
    EXPECT_EQ(h.settings.values["Path"], "/tmp");
    EXPECT_EQ(h.settings.values["Freq"], "145.5");

    // The next run shows what this one wrote.
    WindowHarness next;
    next.settings.values = h.settings.values;
    next.start();
    EXPECT_EQ(next.find<QLineEdit>("txtComPort")->text(), "abc");
}

// A name may end (or begin) with a blank: the list and the folder are stored as they
// are and found again on the next start. The trimmed form is taken only where the
// stored one names nothing and it does.
TEST(StartUp, PathsWithBlanksAroundThemAreKeptAsTheyAre) {
    WindowHarness h;
    const std::string folder = h.dir.file("lists ");
    // The folder has to exist before the list can be written into it. Both names end in a blank,
    // so trimming either one would name something else.
    std::filesystem::create_directory(folder);
    const std::string list = h.dir.write("lists /l.txt ", "146.52\r\n");
    h.settings.values = {{"Sort", "0"}};
    h.start();
    // The dialog's answer is set before the click, because the click is what asks for it. Reading
    // the list also moves the work folder to the one that holds the file.
    h.dialog.choose(list);
    h.click("cmdRead");
    ASSERT_EQ(h.window->state().WorkDir, folder);
    h.window->close();
    EXPECT_EQ(h.settings.values["File"], list);
    EXPECT_EQ(h.settings.values["Path"], folder);

    WindowHarness next;
    next.settings.values = h.settings.values;
    next.start();
    EXPECT_EQ(next.window->state().ListFile, list);
    EXPECT_EQ(next.window->state().WorkDir, folder);
    ASSERT_EQ(next.find<QListWidget>("lst780")->count(), 1);
    EXPECT_EQ(next.window->state().OutputFile, folder + "/Output.txt");

    struct Case {
        const char* name;
        std::string file;
        std::string path;
        std::string listFile;
        std::string workDir;
    };
    const std::string plain = h.dir.write("plain.txt", "146.52\r\n");
    const std::string gone = h.dir.file("gone.txt ");
    // The file and the folder are settled in the same way, the stored form first. In the last row
    // neither form exists, and the stored name with its blank is kept, in the label too.
    const std::vector<Case> cases = {
        {"names that exist as stored", list, folder, list, folder},
        {"only the trimmed forms exist", " " + plain + " ", h.dir.path().string() + " ", plain,
         h.dir.path().string()},
        {"neither form exists: as stored", gone, gone, gone, gone},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        WindowHarness run;
        run.settings.values = {{"File", row.file}, {"Path", row.path}};
        run.start();
        EXPECT_EQ(run.window->state().ListFile, row.listFile);
        EXPECT_EQ(run.window->state().WorkDir, row.workDir);
        EXPECT_EQ(run.find<QLabel>("lblFile")->text().toStdString(), row.listFile);
    }
}

// Applying Sort ticks the box, and its click handler would read the list as well. It finds no file
// because File is applied later; in the opposite order the count would be 2. The file's last line,
// 145, comes first once sorted.
TEST(StartUp, SortOneReadsTheRememberedListOnceAndSorted) {
    WindowHarness h;
    const std::string list = h.dir.write("l.txt", "155.0063\r\n146.5234\r\n146.5125\r\n145\r\n");
    h.settings.values = {{"Sort", "1"}, {"File", list}};
    h.start();
    EXPECT_EQ(h.files.reads, 1); // the nested Sorted click found no file yet
    auto* lst = h.find<QListWidget>("lst780");
    ASSERT_EQ(lst->count(), 4);
    EXPECT_EQ(lst->item(0)->text(), "CH001 145.0000");
    EXPECT_EQ(h.console(), helpText());
}

// The stored text is compared as a number, not as a string: "1.0", "01" and " 1" all count as one,
// while "2" and "abc" count as off. The same text goes to both settings, and closing writes back a
// plain "1" or "0", whatever form was stored.
TEST(StartUp, BaudAndSortSettingsTable) {
    struct Row {
        const char* name;
        std::string stored;
        bool selects9600;
    };
    const Row rows[] = {
        {"zero", "0", false},        {"two", "2", false},
        {"no number", "abc", false}, {"one point zero", "1.0", true},
        {"zero one", "01", true},    {"blank in front", " 1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WindowHarness h;
        h.settings.values = {{"Bd", row.stored}, {"Sort", row.stored}};
        h.start();
        EXPECT_EQ(h.find<QRadioButton>("optBds0")->isChecked(), row.selects9600);
        EXPECT_EQ(h.find<QCheckBox>("chkSorted")->isChecked(), row.selects9600);
        h.window->close();
        EXPECT_EQ(h.settings.values["Bd"], row.selects9600 ? "1" : "0");
        EXPECT_EQ(h.settings.values["Sort"], row.selects9600 ? "1" : "0");
    }
}

// The missing file is noticed before any read, so the count stays 0 and the console holds nothing
// but the help. The label still names the file, so the remembered path is not forgotten.
TEST(StartUp, ARememberedFileThatIsGoneLeavesTheListEmpty) {
    WindowHarness h;
    const std::string gone = h.dir.file("gone.txt");
    h.settings.values = {{"File", gone}};
    h.start();
    EXPECT_EQ(h.find<QLabel>("lblFile")->text().toStdString(), gone);
    EXPECT_EQ(h.find<QListWidget>("lst780")->count(), 0);
    EXPECT_EQ(h.console(), helpText());
    EXPECT_EQ(h.files.reads, 0);
}

} // namespace
} // namespace veldrix::testing
