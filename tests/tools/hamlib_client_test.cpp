// Hamlib's rigctl and rigmem (model 8001) against the simulated scanner: a client written
// and corrected against a real unit must find it a scanner it can work with.

#include "hamlib_tools.h"
#include "sim_child.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

// A simulator serving COM`port` in `dir` at `baud`, answering at once: the time a
// transfer takes is not what these tests are about.
std::vector<std::string> SimArgs(const TempDir& dir, int port, int baud) {
    return {"--port", std::to_string(port),    "--ports-dir", dir.path().string(),
            "--baud", std::to_string(baud),    "--delay-ms",  "0",
            "--log",  dir.file("traffic.log"), "--memory",    dir.file("memory.txt")};
}

speed_t Speed(int baud) {
    return baud == 19200 ? B19200 : B9600;
}

// One exchange with the simulator as a plain client; the answer without its CR.
std::string Ask(const std::string& link, int baud, const std::string& line) {
    Port port(link, Speed(baud));
    if (!port.send(line + "\r")) {
        return "(not sent)";
    }
    std::string answer = port.readAnswer().value_or("(no answer)\r");
    answer.pop_back();
    return answer;
}

// Whether a line of `text` is a number alone, as rigctl prints a frequency.
bool HasNumberLine(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
            return true;
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return false;
}

class HamlibClient : public ::testing::Test {
protected:
    void SetUp() override {
        if (RigctlProgram().empty() || RigmemProgram().empty()) {
            GTEST_SKIP() << MissingHamlibText();
        }
    }
};

TEST_F(HamlibClient, RigctlSetsAndReadsFrequencyModeAndAttenuatorAtBothSpeeds) {
    for (int baud : {9600, 19200}) {
        SCOPED_TRACE(baud);
        TempDir dir;
        const int port = baud == 9600 ? 31 : 32;
        Simulator sim(SimArgs(dir, port, baud));
        ASSERT_FALSE(sim.firstLine().empty());
        const std::string link = dir.file("COM" + std::to_string(port));

        // What rigctl sets, the scanner holds.
        Ran set = Rigctl(link, baud, {"F", "145500000", "M", "FM", "0", "L", "ATT", "20"});
        EXPECT_EQ(set.out, "") << set.err;
        EXPECT_EQ(Ask(link, baud, "SG"), "S000 F01455000");
        EXPECT_EQ(Ask(link, baud, "RM"), "RM FM");
        EXPECT_EQ(Ask(link, baud, "AT"), "ATN");

        // What the scanner holds, rigctl reads.
        EXPECT_EQ(Ask(link, baud, "RF04600000"), "OK");
        EXPECT_EQ(Ask(link, baud, "RM AM"), "OK");
        EXPECT_EQ(Ask(link, baud, "ATF"), "OK");
        Ran read = Rigctl(link, baud, {"f", "m", "l", "ATT"});
        EXPECT_EQ(read.out, "460000000\nAM\n8000\n0\n") << read.err;

        // A channel selected: its frequency is the current one, its number the memory.
        EXPECT_EQ(Ask(link, baud, "PM123 01183500"), "OK");
        EXPECT_EQ(Ask(link, baud, "MA123").substr(0, 14), "C123 F01183500");
        Ran channel = Rigctl(link, baud, {"f", "e"});
        EXPECT_EQ(channel.out, "118350000\n123\n") << channel.err;
    }
}

TEST_F(HamlibClient, RigmemSavesEveryChannelWithItsFrequencyAndName) {
    // The slower speed; the end-to-end test of the read-back saves at 19200.
    const int baud = 9600;
    TempDir dir;
    const std::vector<MemoryChannel> held = FullMemory();
    dir.write("memory.txt", MemoryFileText(held));
    Simulator sim(SimArgs(dir, 33, baud));
    ASSERT_FALSE(sim.firstLine().empty());
    const std::string csv = dir.file("saved.csv");
    Ran saved = Rigmem(dir.file("COM33"), baud, {"save", csv});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(DifferencesFromHeld(TempDir::read(csv), held), std::vector<std::string>{});
}

// rigmem 4.5 cannot load a CSV into this model: it hands the backend each memory as the
// current VFO's, which the backend refuses before a byte is sent. rigctl's H writes a
// channel through the same backend call: the same PM and TA C lines reach the scanner.
TEST_F(HamlibClient, ChannelsWrittenByHamlibAreInTheScannersMemory) {
    TempDir dir;
    Simulator sim(SimArgs(dir, 34, 19200));
    ASSERT_FALSE(sim.firstLine().empty());
    const std::string link = dir.file("COM34");
    const std::string csv = dir.write("load.csv", "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,\n"
                                                  "5,TOWER,118350000,0,0,0,\n"
                                                  "6,MARINE16,156800000,0,0,0,\n"
                                                  "500,LAST,1296000000,0,0,0,\n");
    Ran load = Rigmem(link, 19200, {"load", csv});
    if (Records(TempDir::read(dir.file("traffic.log")), "rx").first.find("PM005") ==
        std::string::npos) {
        // The rows one by one: frequency, tone, code, flags, name.
        for (const auto& [number, fields] : std::vector<std::pair<std::string, std::string>>{
                 {"5", "118350000\n0\n0\n0\nTOWER\n"},
                 {"6", "156800000\n0\n0\n0\nMARINE16\n"},
                 {"500", "1296000000\n0\n0\n0\nLAST\n"}}) {
            SCOPED_TRACE(number);
            Ran written = Rigctl(link, 19200, {"H", number}, fields);
            EXPECT_EQ(written.out, "") << written.err;
        }
    } else {
        EXPECT_EQ(load.exitCode, 0) << load.err;
    }
    sim.terminate();
    ASSERT_EQ(sim.waitExit(), 0);
    const std::string memory = TempDir::read(dir.file("memory.txt"));
    for (const char* line : {"C005 F01183500 TF DF LF AF RF N000\nTA C 005 TOWER\n",
                             "C006 F01568000 TF DF LF AF RF N000\nTA C 006 MARINE16\n",
                             "C007 F00000000 TF DF LF AF RF N000\n",
                             "C500 F12960000 TF DF LF AF RF N000\nTA C 500 LAST\n"}) {
        EXPECT_NE(memory.find(line), std::string::npos) << line;
    }
}

TEST_F(HamlibClient, RigctlAtTheWrongSpeedGetsNothing) {
    struct Row {
        int scannerBaud;
        int clientBaud;
        int port;
    };
    for (Row row : {Row{9600, 19200, 35}, Row{19200, 9600, 36}}) {
        SCOPED_TRACE(std::to_string(row.clientBaud) + " against " +
                     std::to_string(row.scannerBaud));
        TempDir dir;
        Simulator sim(SimArgs(dir, row.port, row.scannerBaud));
        ASSERT_FALSE(sim.firstLine().empty());
        Ran read = Rigctl(dir.file("COM" + std::to_string(row.port)), row.clientBaud, {"f"});
        // rigctl ends with 0 and writes its errors among its results: its words tell.
        EXPECT_FALSE(HasNumberLine(read.out)) << read.out;
        EXPECT_NE((read.out + read.err).find("Communication timed out"), std::string::npos)
            << read.out << read.err;
        sim.terminate();
        ASSERT_EQ(sim.waitExit(), 0);
        const std::string log = TempDir::read(dir.file("traffic.log"));
        EXPECT_NE(Records(log, "rx-garbled").first.find("SG\\r"), std::string::npos) << log;
        EXPECT_EQ(Records(log, "rx").second, 0) << log;
        EXPECT_EQ(Records(log, "tx").second, 0) << log;
        EXPECT_NE(log.find(" note client at " + std::to_string(row.clientBaud) +
                           " 8N1, scanner at " + std::to_string(row.scannerBaud) + " 8N1"),
                  std::string::npos)
            << log;
    }
}

} // namespace
} // namespace veldrix::testing
