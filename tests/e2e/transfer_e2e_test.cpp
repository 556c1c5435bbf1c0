/*
 * Drives the program's window against a simulated scanner and checks the result from several
 * sides: the messages, the report, the bytes the scanner received, its saved memory and the
 * console. Each test builds its own harness on its own COM number, writes a list file into the
 * simulator's folder, loads it, opens the port and clicks Program. The list has to be loaded
 * before the upload, as that is what gets programmed. Each expected frequency is the grid point
 * nearest the one in the list, so 155.0063 becomes 155.0050.
 */
#include "crlf_lines.h"
#include "e2e_harness.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace veldrix::testing {
namespace {

// Splits at LF; a final LF adds no empty line, and a CR would stay at the end of its line.
std::vector<std::string> lfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Loads `path` as the list through the File command and returns the list's lines.
std::vector<std::string> loadAsList(E2eHarness& h, const std::string& path) {
    // The file is chosen before the click because the command asks the dialog while it runs.
    h.dialog.choose(path);
    h.click("cmdRead");
    std::vector<std::string> lines;
    auto* lst = h.find<QListWidget>("lst780");
    for (int i = 0; i < lst->count(); ++i) {
        lines.push_back(lst->item(i)->text().toStdString());
    }
    return lines;
}

TEST(TransferE2e, UploadProgramsTheScannerAndWritesTheReport) {
    E2eHarness h(21, 19200);
    const std::string list =
        h.sim.dir().write("list.txt", "25\r\n146.5125\r\n155.0063\r\n1300\r\n");
    ASSERT_EQ(loadAsList(h, list).size(), 4u);
    h.pressOpen();
    ASSERT_TRUE(h.connected());
    // Messages from loading and opening are dropped, so indexes 0 and 1 below belong to the upload
    // alone.
    h.messages.shown.clear();

    h.click("cmdProgram");

    const std::string report = h.sim.dir().file("Output.txt");
    ASSERT_EQ(h.messages.shown.size(), 2u);
    EXPECT_EQ(h.messages.shown[0].text,
              "This action replaces the radio's channels with those of the list?");
    EXPECT_EQ(h.messages.shown[1].text, report + " generated");
    // 155.0063 is 0.0013 from 155.0050 on the 5 kHz grid but 0.0062 from 155.0125 on the 12.5 kHz
    // one, so the nearer 5 kHz point is reported.
    EXPECT_EQ(CrLfLines(TempDir::read(report)),
              (std::vector<std::string>{"CH001 25.0000 >OK", "CH002 146.5125 >OK",
                                        "CH003 155.0050 >OK", "CH004 1300.0000 >OK"}));
    EXPECT_TRUE(h.find("cmdRead")->isEnabled());
    EXPECT_EQ(h.cursor.busy, 0);
    EXPECT_FALSE(h.window->state().Capturing);
    // One search for the joined text proves the order as well: select channel 2, set its step,
    // then program it. 146.5125 MHz travels as 01465125, in units of 100 Hz.
    EXPECT_NE(h.sim.received().find("MA002\r\nST 12.5K\r\nPM002 01465125\r\n"), std::string::npos);

    h.window->close();
    ASSERT_TRUE(h.sim.stop());
    // The simulator saves its memory when it ends, so the file is read only after stop().
    const std::vector<std::string> memory = lfLines(TempDir::read(h.sim.memoryFile()));
    ASSERT_EQ(memory.size(), 500u);
    EXPECT_EQ(memory[0].substr(0, 14), "C001 F00250000");
    EXPECT_EQ(memory[1].substr(0, 14), "C002 F01465125");
    EXPECT_EQ(memory[2].substr(0, 14), "C003 F01550050");
    EXPECT_EQ(memory[3].substr(0, 14), "C004 F13000000");
    // Channel 5 is past the end of the four-line list and keeps its zero frequency.
    EXPECT_EQ(memory[4].substr(0, 14), "C005 F00000000");

    // The report loads back as the same list.
    E2eHarness again(22, 19200);
    // A line with > is read as a channel line, its frequency taken from the ten characters at
    // offset 5: CH003 155.0050 >OK gives 155.0050, and the answer after it is ignored.
    EXPECT_EQ(loadAsList(again, report),
              (std::vector<std::string>{"CH001 25.0000", "CH002 146.5125", "CH003 155.0050",
                                        "CH004 1300.0000"}));
}

// The scanner ends each answer with a lone CR and the upload ends each channel with
// CR LF: the box shows one line per channel, its answers a blank apart.
TEST(TransferE2e, TheConsoleShowsOneLineOfAnswersPerChannelOfAnUpload) {
    E2eHarness h(29, 19200);
    const std::string list = h.sim.dir().write("list.txt", "146.525\r\n155.0063\r\n446.00625\r\n");
    ASSERT_EQ(loadAsList(h, list).size(), 3u);
    h.pressOpen();
    ASSERT_TRUE(h.connected());

    h.click("cmdProgram");
    ASSERT_EQ(h.messages.shown.back().kind, "information");
    h.window->console().flush();

    // Each channel's MA answers with what it held before its PM.
    EXPECT_EQ(h.console(), "C001 F00000000 TF DF LF AF RF N000\rOK\rOK\r\r\n"
                           "C002 F00000000 TF DF LF AF RF N000\rOK\rOK\r\r\n"
                           "C003 F00000000 TF DF LF AF RF N000\rOK\rOK\r\r\n")
        << "the text the program searches keeps every CR";
    // Here each lone CR shows as a blank and only CR LF breaks the line, so the CR after the
    // second OK leaves the blank at the end.
    EXPECT_EQ(h.find<QPlainTextEdit>("txtInput")->toPlainText().toStdString(),
              "C001 F00000000 TF DF LF AF RF N000 OK OK \n"
              "C002 F00000000 TF DF LF AF RF N000 OK OK \n"
              "C003 F00000000 TF DF LF AF RF N000 OK OK \n");
}

TEST(TransferE2e, ReadBackWritesAllFiveHundredChannels) {
    E2eHarness h(23, 19200);
    const std::string list = h.sim.dir().write("list.txt", "118.35\r\n446.00625\r\n");
    loadAsList(h, list);
    h.pressOpen();
    ASSERT_TRUE(h.connected());
    h.click("cmdProgram");
    ASSERT_EQ(h.messages.shown.back().kind, "information");

    const std::string saved = h.sim.dir().file("saved") + "/bc780.txt";
    std::filesystem::create_directory(h.sim.dir().file("saved"));
    h.dialog.choose(saved);
    h.messages.shown.clear();
    h.click("cmdSave");

    ASSERT_GE(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, "This action save the radio's channels to BC780_SAV.TXT?");
    // Saving moves the work folder to the folder of the chosen file.
    EXPECT_EQ(h.window->state().WorkDir, h.sim.dir().file("saved"));
    const std::vector<std::string> lines = CrLfLines(TempDir::read(saved));
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines[0], "CH001 118.3500 >C001 F01183500 TF DF LF AF RF N000");
    EXPECT_EQ(lines[1], "CH002 446.0050 >C002 F04460050 TF DF LF AF RF N000");
    // Channels 1 and 2 were programmed above, so the empty ones start at 3; channel i stands at
    // index i - 1.
    for (int i = 3; i <= 500; ++i) {
        char expected[64];
        std::snprintf(expected, sizeof expected,
                      "CH%03d 0.0000 >C%03d F00000000 TF DF LF AF RF N000", i, i);
        ASSERT_EQ(lines[static_cast<std::size_t>(i - 1)], expected);
    }

    // Loaded back as a list, the empty channels drop out.
    EXPECT_EQ(loadAsList(h, saved), (std::vector<std::string>{"CH001 118.3500", "CH002 446.0050"}));
}

} // namespace
} // namespace veldrix::testing
