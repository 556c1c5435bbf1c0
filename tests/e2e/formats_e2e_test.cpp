// veldrix-cli with the CSV lists of other radio tools and the channels' tags, against
// the simulated scanner, and beside Hamlib's rigmem: CHIRP's lists as their users keep
// them, with rows the scanner has no place for, what is not programmed said, and the
// round trips of a scanner through its CSV and of a CHIRP file through the scanner.
#include "cli_process.h"
#include "e2e_harness.h"
#include "hamlib_tools.h"
#include "scanner_core.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>

namespace veldrix::testing {
namespace {

const QStringList kQuick = {"--delay-ms", "2"};

std::string DataFile(const std::string& name) {
    std::ifstream in(std::string(VELDRIX_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines the scanner received that begin with `prefix`, in order.
std::vector<std::string> Received(const SimProcess& sim, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(sim.received());
    for (std::string line; std::getline(in, line, '\n');) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The channels of the simulator's memory file: frequency (100 Hz) and tag.
std::map<int, std::pair<long, std::string>> Held(const std::string& memoryFile) {
    sim::ScannerCore core;
    EXPECT_TRUE(core.loadMemory(TempDir::read(memoryFile)));
    std::map<int, std::pair<long, std::string>> held;
    for (int i = 1; i <= sim::kChannelCount; ++i) {
        const sim::Channel& c = core.channel(i);
        if (c.frequency != 0 || !c.tag.empty()) {
            held[i] = {c.frequency, c.tag};
        }
    }
    return held;
}

// Sixty channels of every kind (locked out, tags with blanks, of 16 characters, none);
// the other channels are empty, so that a write of them is quick.
std::vector<MemoryChannel> SixtyChannels() {
    std::vector<MemoryChannel> channels = FullMemory();
    channels.resize(60);
    channels[59].tag = "SIXTEEN CHARS OK";
    return channels;
}

// Someone reprograms part of the scanner: other frequencies on channels 1-20 and
// other tags on 5 and 7 (the locked-out channel 3 keeps its lockout).
void Reprogram(CliHome& home, int port) {
    std::string list;
    for (int i = 0; i < 20; ++i) {
        list += std::to_string(150 + i) + "\r\n";
    }
    TempDir::write_to(home.home() + "/other.txt", list);
    ASSERT_EQ(
        home.run(Args({"write", home.home() + "/other.txt", "--yes", "--no-backup"}, port)).status,
        0);
    TempDir::write_to(home.home() + "/tags.csv",
                      "Location,Name,Frequency\r\n5,OTHER,150\r\n7,ANOTHER,150\r\n");
    ASSERT_EQ(
        home.run(Args({"write", home.home() + "/tags.csv", "--yes", "--no-backup"}, port)).status,
        0);
}

TEST(FormatsE2e, ACsvReadWithNamesWrittenBackReadsTheSame) {
    SimProcess sim(9, 19200, kQuick, MemoryFileText(SixtyChannels()));
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string file = home.home() + "/scanner.csv";
    const CliResult first = home.run(Args({"read", "--format", "csv", "--names", "-o", file}, 9));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string saved = TempDir::read(file);
    EXPECT_NE(saved.find("\r\n3,,118.075000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,"
                         "5.00,S,"),
              std::string::npos)
        << "channel 3 is locked out: " << saved.substr(0, 400);
    EXPECT_NE(saved.find("\r\n7,FIRE DISPATCH,851.100000,"), std::string::npos);
    EXPECT_NE(saved.find("\r\n60,SIXTEEN CHARS OK,"), std::string::npos);

    Reprogram(home, 9);
    const CliResult w = home.run(Args({"write", file, "--yes", "--no-backup"}, 9));
    ASSERT_EQ(w.status, 0) << w.err;
    const CliResult again = home.run(Args({"read", "--format", "csv", "--names", "-o", file}, 9));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(TempDir::read(file), saved);
}

TEST(FormatsE2e, WhatVeldrixWritesAsRigmemsFileIsWhatRigmemSaves) {
    if (RigmemProgram().empty()) {
        GTEST_SKIP() << MissingHamlibText();
    }
    SimProcess sim(10, 19200, kQuick, MemoryFileText(SixtyChannels()));
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string csv = home.home() + "/rigmem.csv";
    const Ran saved = Rigmem(sim.portsDir() + "/COM10", 19200, {"save", csv});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const CliResult ours = home.run(Args({"read", "--format", "rigmem"}, 10));
    ASSERT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.out, TempDir::read(csv));
}

TEST(FormatsE2e, RigmemSaveWrittenByVeldrixSavesTheSameAgain) {
    if (RigmemProgram().empty()) {
        GTEST_SKIP() << MissingHamlibText();
    }
    SimProcess sim(12, 19200, kQuick, MemoryFileText(SixtyChannels()));
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string device = sim.portsDir() + "/COM12";
    const std::string csv = home.home() + "/rigmem.csv";
    Ran saved = Rigmem(device, 19200, {"save", csv});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::string first = TempDir::read(csv);

    Reprogram(home, 12);
    // With its backup, write knows the tags the scanner holds: one already empty is not
    // cleared again (rigmem would save the 16 blanks of a cleared tag as they are).
    const CliResult w = home.run(Args({"write", csv, "--yes"}, 12));
    ASSERT_EQ(w.status, 0) << w.err;
    saved = Rigmem(device, 19200, {"save", csv});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(TempDir::read(csv), first);
}

TEST(FormatsE2e, AHandWrittenChirpFileProgramsTheChannelsItNamesAndNoOthers) {
    std::string memory;
    for (int channel : {1, 3, 41, 300}) {
        sim::Channel c;
        c.frequency = 4000000 + channel;
        c.tag = "OLD " + std::to_string(channel);
        memory +=
            sim::FormatChannelLine(channel, c) + "\n" + sim::FormatTagLine(channel, c.tag) + "\n";
    }
    SimProcess sim(11, 19200, kQuick, memory);
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string list = home.home() + "/chirp_hand.csv";
    TempDir::write_to(list, DataFile("chirp_hand.csv"));

    // A bad file first: refused before anything goes out.
    const std::string bad = home.home() + "/bad.csv";
    TempDir::write_to(bad, "Location,Name,Frequency\r\n1,,146.52\r\n1,,1400\r\n");
    const CliResult refused = home.run(Args({"write", bad, "--yes"}, 11));
    EXPECT_EQ(refused.status, 5);
    EXPECT_NE(refused.err.find("line 3: Location 1 is also on line 2; Frequency 1400 MHz is "
                               "outside 25-1300 MHz"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(sim.received(), "");

    const CliResult w = home.run(Args({"write", list, "--yes", "--no-backup"}, 11));
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(Received(sim, "PM"),
              (std::vector<std::string>{"PM003 01187000", "PM007 01568000", "PM012 04460050",
                                        "PM040 01544300", "PM041 01625500", "PM250 01456125"}));
    // Channel 41's row has an empty name: its old tag is cleared.
    EXPECT_EQ(Received(sim, "TA"),
              (std::vector<std::string>{"TA C 003 AIRPORT TWR", "TA C 007 MARINE 16",
                                        "TA C 012 PMR 1", "TA C 040 FIRE/DISPATCH",
                                        "TA C 041                 ", "TA C 250 REPEATER IN"}));
    EXPECT_EQ(Received(sim, "MA"),
              (std::vector<std::string>{"MA003", "MA007", "MA012", "MA040", "MA041", "MA250"}));
    ASSERT_TRUE(sim.stop());
    const std::map<int, std::pair<long, std::string>> expected = {
        {1, {4000001, "OLD 1"}},          {3, {1187000, "AIRPORT TWR"}},
        {7, {1568000, "MARINE 16"}},      {12, {4460050, "PMR 1"}},
        {40, {1544300, "FIRE/DISPATCH"}}, {41, {1625500, std::string(16, ' ')}},
        {250, {1456125, "REPEATER IN"}},  {300, {4000300, "OLD 300"}},
    };
    EXPECT_EQ(Held(sim.memoryFile()), expected);
}

// No command whose syntax no note gives went out.
void NothingGuessed(const SimProcess& sim) {
    for (const char* guessed : {"LU", "TC", "CT"}) {
        EXPECT_TRUE(Received(sim, guessed).empty()) << guessed;
    }
}

// The channels of the simulator's memory file that hold a frequency, whole.
std::map<int, sim::Channel> HeldChannels(const std::string& memoryFile) {
    sim::ScannerCore core;
    EXPECT_TRUE(core.loadMemory(TempDir::read(memoryFile)));
    std::map<int, sim::Channel> held;
    for (int i = 1; i <= sim::kChannelCount; ++i) {
        if (core.channel(i).frequency != 0) {
            held[i] = core.channel(i);
        }
    }
    return held;
}

// Channels with tags, lockouts, delays and tones of both kinds.
std::string MemoryWithAttributes() {
    struct Row {
        int channel;
        long units;
        const char* tag;
        bool lockout;
        bool delay;
        int tone;
    };
    std::string memory;
    for (const Row& row :
         {Row{1, 1187000, "TOWER", false, true, 0},
          Row{2, 1544300, "FIRE DISPATCH", true, false, 12}, Row{3, 4625500, "", true, false, 69},
          Row{4, 8510125, "TRUNK CC", false, false, 0},
          Row{5, 1465200, "SIMPLEX", false, false, 8}}) {
        sim::Channel c;
        c.frequency = row.units;
        c.tag = row.tag;
        c.lockout = row.lockout;
        c.delay = row.delay;
        c.tone = row.tone;
        memory += sim::FormatChannelLine(row.channel, c) + "\n";
        if (!c.tag.empty()) {
            memory += sim::FormatTagLine(row.channel, c.tag) + "\n";
        }
    }
    return memory;
}

TEST(FormatsE2e, ACHIRPListWithRowsTheScannerHasNoPlaceForProgramsWithSkipUnfit) {
    SimProcess sim(13, 19200, kQuick);
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string list = home.home() + "/radio.csv";
    TempDir::write_to(list, DataFile("chirp_18_columns.csv"));

    const CliResult refused = home.run(Args({"write", list, "--yes"}, 13));
    EXPECT_EQ(refused.status, 5);
    EXPECT_NE(refused.err.find("radio.csv is refused (5 bad rows): nothing was sent; "
                               "--skip-unfit leaves them out"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(sim.received(), "");

    const CliResult w = home.run(Args({"write", list, "--yes", "--no-backup", "--skip-unfit"}, 13));
    ASSERT_EQ(w.status, 0) << w.err;
    for (const char* said : {
             "radio.csv line 2: Location 0 is outside 1-500\n",
             "radio.csv line 12: Frequency 14.200000 MHz is outside 25-1300 MHz\n",
             "radio.csv line 13: Frequency 1575.420000 MHz is outside 25-1300 MHz\n",
             "radio.csv line 14: Frequency 880.000000 MHz is outside the receiver's bands",
             "radio.csv line 15: Location 600 is outside 1-500\n",
             "radio.csv: Tone (2 rows) is not programmed: no documented command of this scanner "
             "sets a channel's tone\n",
         }) {
        EXPECT_NE(w.err.find(said), std::string::npos) << said << "\n" << w.err;
    }
    EXPECT_EQ(Received(sim, "PM").size(), 9u);
    NothingGuessed(sim);
    ASSERT_TRUE(sim.stop());
    const std::map<int, sim::Channel> held = HeldChannels(sim.memoryFile());
    ASSERT_EQ(held.size(), 9u);
    EXPECT_EQ(held.at(1).frequency, 1187000);
    EXPECT_EQ(held.at(1).tag, "AIR TWR");
    EXPECT_EQ(held.at(9).tag, "ISS");
    EXPECT_TRUE(held.at(6).lockout) << "Skip S: locked out (LON)";
    EXPECT_FALSE(held.at(1).lockout);
}

// Scanner -> read --format csv -> write -> read --format csv: frequency, name, mode,
// lockout and tone as they were. The write programs frequency, step, tag, mode and
// lockout; the tone stays because PM keeps it (as the simulator assumes).
TEST(FormatsE2e, AScannersCsvWrittenBackReadsTheSameWithNamesLockoutAndTone) {
    SimProcess sim(14, 19200, kQuick, MemoryWithAttributes());
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string file = home.home() + "/scanner.csv";
    const CliResult first =
        home.run(Args({"read", "--format", "csv", "--channels", "1-10", "-o", file}, 14));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string saved = TempDir::read(file);
    for (const char* row : {
             "\r\n2,FIRE DISPATCH,154.430000,,0.000000,TSQL,100.0,100.0,023,NN,023,Tone->Tone,"
             "Auto,5.00,S,",
             "\r\n3,,462.550000,,0.000000,DTCS,88.5,88.5,165,NN,165,Tone->Tone,Auto,5.00,S,",
             "\r\n5,SIMPLEX,146.520000,,0.000000,TSQL,88.5,88.5,",
         }) {
        EXPECT_NE(saved.find(row), std::string::npos) << row << "\n" << saved;
    }

    // Someone reprograms the scanner meanwhile: other frequencies and tags.
    TempDir::write_to(home.home() + "/other.csv",
                      "Location,Name,Frequency\r\n1,OTHER,150\r\n2,X,151\r\n4,Y,152\r\n");
    ASSERT_EQ(
        home.run(Args({"write", home.home() + "/other.csv", "--yes", "--no-backup"}, 14)).status,
        0);
    const CliResult w = home.run(Args({"write", file, "--yes", "--no-backup", "--verify"}, 14));
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_NE(w.err.find("scanner.csv: Tone (3 rows) is not programmed"), std::string::npos)
        << w.err;
    EXPECT_NE(w.err.find("verified the frequency, tag, mode and lockout of 5 channels"),
              std::string::npos)
        << w.err;
    const CliResult again =
        home.run(Args({"read", "--format", "csv", "--channels", "1-10", "-o", file}, 14));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(TempDir::read(file), saved);
    NothingGuessed(sim);
}

// A CHIRP file -> the scanner -> a CHIRP file: every row kept comes back with its
// Location, frequency, name, mode and lockout; its tone does not, as the write said.
TEST(FormatsE2e, ACHIRPFileThroughTheScannerKeepsFrequencyAndNameAndSaysWhatItDidNotProgram) {
    SimProcess sim(15, 19200, kQuick);
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string list = home.home() + "/radio.csv";
    TempDir::write_to(list, DataFile("chirp_21_columns.csv"));
    const CliResult w = home.run(Args({"write", list, "--yes", "--no-backup", "--skip-unfit"}, 15));
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_NE(w.err.find("radio.csv: Tone (3 rows) is not programmed"), std::string::npos) << w.err;

    const CliResult read = home.run(Args({"read", "--format", "csv", "--channels", "1-10"}, 15));
    ASSERT_EQ(read.status, 0) << read.err;
    for (const char* row : {
             "\r\n1,FIRE DISP,154.430000,",
             "\r\n2,EMS,155.340000,",
             "\r\n3,XBAND,145.230000,",
             "\r\n4,DCS OUT,441.250000,",
             "\r\n5,MARINE 16,156.800000,",
             "\r\n6,TRUNK CC,851.012500,",
             "\r\n7,AIRBAND,121.500000,",
             // Skip S and Mode AM came back, the tone not.
             ",Tone->Tone,AM,5.00,S,",
             "\r\n2,EMS,155.340000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,",
         }) {
        EXPECT_NE(read.out.find(row), std::string::npos) << row << "\n" << read.out;
    }
    EXPECT_EQ(read.out.find("\r\n8,"), std::string::npos) << "nothing of the rows left out";

    // The diff names the tone that stayed otherwise, and is no failure of the write.
    const CliResult diff = home.run(Args({"diff", list, "--skip-unfit"}, 15));
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
    EXPECT_EQ(diff.out.find("lockout list"), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("all 7 channels are equal (compared: the frequency, tag, mode and "
                            "lockout of 7 channels); the tone of channels 1-3 differs from the "
                            "list"),
              std::string::npos)
        << diff.out;
    NothingGuessed(sim);
}

} // namespace
} // namespace veldrix::testing
