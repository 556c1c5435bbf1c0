// VELDRIX beside Hamlib's rigmem, a client corrected against a real unit: both read the
// same simulated scanner, and must agree on every channel.
#include "e2e_harness.h"
#include "hamlib_tools.h"
#include "traffic_log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace veldrix::testing {
namespace {

// "CH001 851.0250 >C001 F08510250 ..." -> 8510250; -1 when the line is not such.
long ReadBackUnits(const std::string& line) {
    const std::size_t gap = line.find(" >");
    const std::size_t point = line.find('.');
    if (line.size() < 6 || gap == std::string::npos || point == std::string::npos || point > gap ||
        gap - point != 5) {
        return -1;
    }
    const std::string digits = line.substr(6, point - 6) + line.substr(point + 1, 4);
    return digits.find_first_not_of("0123456789") == std::string::npos ? std::stol(digits) : -1;
}

TEST(HamlibE2e, ReadBackAgreesWithRigmemSaveOnEveryChannel) {
    if (RigmemProgram().empty()) {
        GTEST_SKIP() << MissingHamlibText();
    }
    TempDir fixture;
    const std::vector<MemoryChannel> held = FullMemory();
    const std::string memory = fixture.write("memory.txt", MemoryFileText(held));
    E2eHarness h(28, 19200, {"--delay-ms", "0", "--memory", QString::fromStdString(memory)});
    ASSERT_TRUE(h.sim.serving());

    // Hamlib first, while the window has the port closed.
    const std::string csv = fixture.file("rigmem.csv");
    Ran saved = Rigmem(h.sim.portsDir() + "/COM28", 19200, {"save", csv});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    ASSERT_EQ(DifferencesFromHeld(TempDir::read(csv), held), std::vector<std::string>{});
    const auto rows = ParseRigmemCsv(TempDir::read(csv));

    h.pressOpen();
    ASSERT_TRUE(h.connected());
    const std::string readBack = fixture.file("bc780.txt");
    h.dialog.choose(readBack);
    h.click("cmdSave");
    std::vector<std::string> lines;
    const std::string text = TempDir::read(readBack);
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), rows->size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(ReadBackUnits(lines[i]) * 100LL, (*rows)[i].hertz);
    }
}

// The scanner set to one speed, the window to the other: the probe hears nothing, the
// hint names the speed; at the scanner's speed the same OPEN finds it.
TEST(HamlibE2e, AWindowAtTheOtherSpeedFindsNoRadioUntilItMatches) {
    struct Row {
        int port;
        int windowBaud;
        int scannerBaud;
        const char* scannerSpeedButton;
    };
    for (Row row : {Row{29, 19200, 9600, "optBds0"}, Row{30, 9600, 19200, "optBds1"}}) {
        SCOPED_TRACE(row.windowBaud);
        E2eHarness h(row.port, row.windowBaud,
                     {"--baud", QString::number(row.scannerBaud), "--delay-ms", "0"});
        h.pacer.useRealClock(); // the deadline is what this tests
        ASSERT_TRUE(h.sim.serving());
        h.pressOpen();
        ASSERT_EQ(h.messages.shown.size(), 1u);
        EXPECT_EQ(h.messages.shown[0].text, "RADIO NOT FOUND\r\nPRESS [E] FOR 2S, SPEED 19200BDS");
        EXPECT_EQ(h.messages.shown[0].kind, "exclamation");
        EXPECT_FALSE(h.connected());
        EXPECT_FALSE(h.serial.isOpen());
        // The probe went out, and the scanner could not read it.
        EXPECT_EQ(h.sim.received(), "");
        EXPECT_NE(
            sim::BytesOfDirection(TempDir::read(h.sim.logFile()), "rx-garbled").find("VR\r\n"),
            std::string::npos);

        h.find<QRadioButton>(row.scannerSpeedButton)->click();
        h.pressOpen();
        ASSERT_EQ(h.messages.shown.size(), 2u);
        EXPECT_EQ(h.messages.shown[1].text, "RADIO CONNECTED VR1.00\r");
        EXPECT_TRUE(h.connected());
    }
}

} // namespace
} // namespace veldrix::testing
