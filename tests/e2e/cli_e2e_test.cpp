// veldrix-cli, the real program, against the simulated scanner on a pseudo-terminal.
#include "cli_process.h"
#include "crlf_lines.h"
#include "e2e_harness.h"
#include "scanner_core.h"

#include <QSerialPort>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <pty.h>
#include <sstream>
#include <unistd.h>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

// Quick answers: these tests are about what is said and kept, not about timing.
const QStringList kQuick = {"--delay-ms", "2"};

// The simulator's memory: these channels (frequency in 100 Hz), the others empty.
std::string Memory(const std::map<int, long>& channels) {
    // Units are 100 Hz, so 1465250 stands for 146.5250 MHz. The map is walked in key order, so the
    // lines come out by ascending channel number, and a channel left out of the map gets no line
    // at all.
    std::string text;
    for (const auto& [number, units] : channels) {
        sim::Channel channel;
        channel.frequency = units;
        text += sim::FormatChannelLine(number, channel) + "\n";
    }
    return text;
}

// The search resumes one character after each hit, not after its end, so overlapping occurrences
// count separately. For the "VR\r\n" counted below this makes no difference, as that text cannot
// overlap itself.
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The programming lines among what the scanner received.
std::vector<std::string> Programmed(const std::string& received) {
    std::vector<std::string> lines;
    std::istringstream in(received);
    for (std::string line; std::getline(in, line, '\n');) {
        // The scanner's lines end in CR LF and getline takes off only the LF. Without this the CR
        // would stay on each line and the comparisons with plain strings would fail.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // "PM" and a three-digit channel make five characters, so a longer line carries data after
        // the number: "PM003 01460375" is kept, a bare "PM003" is dropped.
        if (line.rfind("PM", 0) == 0 && line.size() > 5) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(CliE2e, ReadIsByteForByteWhatTheWindowsSaveWrites) {
    // Channel 3 is given as a raw memory line so that it also holds flags that are not at their
    // defaults, here DN, LN and RN, and a number, N123. The comparison then covers more than
    // frequencies.
    const std::string memory =
        Memory({{1, 1465250}, {2, 1550050}, {137, 4460050}, {499, 8511625}, {500, 13000000}}) +
        "C003 F01183500 TF DN LN AF RN N123\n";
    E2eHarness h(25, 19200, kQuick, memory);
    ASSERT_TRUE(h.sim.serving());
    h.pressOpen();
    ASSERT_TRUE(h.connected());
    const std::string saved = h.sim.dir().file("window.txt");
    h.dialog.choose(saved);
    h.click("cmdSave");
    h.pressOpen(); // the port is the command line's now
    // The window must have let go of the port before the command line runs, because a port held by
    // another process ends the program with status 3, as a later test shows.
    ASSERT_FALSE(h.serial.isOpen());

    CliHome home(h.sim);
    const std::string read = home.home() + "/cli.txt";
    const CliResult r = home.run(Args({"read", "-o", read}, 25));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string window = TempDir::read(saved);
    ASSERT_EQ(CrLfLines(window).size(), 500u);
    // Lines count from 0, so index 2 is channel 3. F01183500 is in units of 100 Hz and shows as
    // 118.3500.
    EXPECT_EQ(CrLfLines(window)[2], "CH003 118.3500 >C003 F01183500 TF DN LN AF RN N123");
    // The whole files are compared as bytes, so a difference in line ends or spacing fails here
    // even where the split lines would look equal.
    EXPECT_EQ(TempDir::read(read), window);
}

TEST(CliE2e, WriteBacksUpVerifiesAndRestoreBringsTheOldChannelsBack) {
    // Channels 1 and 2 will be overwritten by the list, channel 3 is empty and will be filled, and
    // 5 and 300 lie outside the three written channels. The restore has to put each of these cases
    // right.
    const std::map<int, long> before = {{1, 4010000}, {2, 4020000}, {5, 4050000}, {300, 1465125}};
    SimProcess sim(26, 19200, kQuick, Memory(before));
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    fs::create_directory(home.home() + "/lists");
    const std::string list = home.home() + "/lists/vhf.txt";
    // The middle value is not sent as typed: 155.0063 goes out as 155.0050, as the lines of
    // Output.txt show below.
    TempDir::write_to(list, "146.52\r\n155.0063\r\n162.55\r\n");

    const CliResult w = home.run(Args({"write", list, "--yes", "--verify"}, 26));
    ASSERT_EQ(w.status, 0) << w.err;
    const std::string savedIn = "veldrix-cli: the scanner's channels are saved in ";
    ASSERT_TRUE(Holds(w.err, savedIn + home.backups() + "/"));
    // The backup's name is not known beforehand, so it is cut from the message, from the end of
    // the fixed words to the end of that line. The assertion above guarantees that the words are
    // there, so find cannot return npos here.
    const std::size_t at = w.err.find(savedIn) + savedIn.size();
    const std::string backup = w.err.substr(at, w.err.find('\n', at) - at);
    // A TXT list gives the frequency alone: what the scanner holds besides is kept, and
    // verified so.
    EXPECT_TRUE(Holds(w.err, "verified the frequency, lockout, delay and attenuator of 3 channels: "
                             "the scanner holds them as sent"));
    // Output.txt is expected beside the list, in the lists directory, not in the home directory
    // the program was given.
    EXPECT_EQ(CrLfLines(TempDir::read(home.home() + "/lists/Output.txt")),
              (std::vector<std::string>{"CH001 146.5200 >OK", "CH002 155.0050 >OK",
                                        "CH003 162.5500 >OK"}));

    // The backup holds the scanner as it was, in the backup table: a row per channel
    // with its frequency, tag, flags, tone, mode and delay time, and the scanner's
    // answers as they came.
    EXPECT_EQ(backup.substr(backup.size() - 4), ".csv");
    const std::vector<std::string> lines = CrLfLines(TempDir::read(backup));
    // A header, a line of column names, 500 rows and an end line make 503. Channel n is therefore
    // at index n + 1: channel 1 at 2, channel 300 at 301, and the end line at 502.
    ASSERT_EQ(lines.size(), 503u);
    // The first 35 characters stop right after the word "time", because the value that follows
    // differs from run to run.
    EXPECT_EQ(lines[0].substr(0, 35), "VELDRIX backup,1,program,0.1.0,time");
    EXPECT_TRUE(Holds(lines[0], ",baud,19200,scanner,VR1.00,channels,500"));
    EXPECT_EQ(lines[2], "1,401.0000,,off,off,off,off,off,0,AUTO,,C001 F04010000 TF DF LF AF RF "
                        "N000,TA C 001 ,RM AUTO,DLF");
    EXPECT_EQ(lines[4], "3,0.0000,,off,off,off,off,off,0,AUTO,,C003 F00000000 TF DF LF AF RF "
                        "N000,TA C 003 ,RM AUTO,DLF");
    EXPECT_EQ(lines[301].substr(0, 16), "300,146.5125,,of");
    EXPECT_EQ(lines[502], "VELDRIX backup end,500");

    // (Its own backup first is left out here: it is the write's, just tested.)
    const CliResult r = home.run(Args({"restore", backup, "--yes", "--no-backup"}, 26));
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the 4 channels that held a frequency count as restored, while the check afterwards
    // covers the frequency and tag of all 500, so that a channel which should be empty is looked
    // at too.
    EXPECT_TRUE(Holds(r.err, "veldrix-cli: restored 4 channels on a cleared scanner\n"));
    EXPECT_TRUE(Holds(r.err, "veldrix-cli: verified the frequency and tag of 500 channels and the "
                             "mode, lockout, delay and attenuator of 4: the scanner holds them "
                             "as the backup shows them\n"));
    ASSERT_TRUE(sim.stop());
    EXPECT_EQ(HeldChannels(sim.memoryFile()), before)
        << "channel 3, written meanwhile, is empty again";
}

TEST(CliE2e, AVerifyFindsTheChannelThatKeptItsOldFrequency) {
    // The simulator is told to let channel 2 keep what it has, so it stays at 402.0000 although
    // 155.0050 is sent to it. Only the verify can bring this to light.
    SimProcess sim(27, 19200, kQuick + QStringList{"--keep-channel", "2"}, Memory({{2, 4020000}}));
    CliHome home(sim);
    const std::string list = home.home() + "/list.txt";
    TempDir::write_to(list, "146.52\r\n155.005\r\n162.55\r\n");
    const CliResult r = home.run(Args({"write", list, "--yes", "--no-backup", "--verify"}, 27));
    // Status 4 reports a write that was sent but did not verify, distinct from the 3 seen when the
    // scanner is not reached and the 5 for a bad file.
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out, "CH002 155.0050 sent, scanner holds 402.0000\n");
    EXPECT_TRUE(Holds(r.err, "verify failed: 1 of 3 channels differ"));
}

TEST(CliE2e, DiffAndOnlyChangedProgramExactlyWhatDiffers) {
    std::map<int, long> held;
    std::string list;
    for (int i = 1; i <= 10; ++i) {
        const long units = 1460000 + i * 125;
        // Channels 3 and 7 are held 5000 units, or 0.5 MHz, above the list. For channel 3 the list
        // has 1460000 + 375 = 1460375, shown as 146.0375, and the scanner has 1465375, shown as
        // 146.5375.
        held[i] = i == 3 || i == 7 ? units + 5000 : units;
        char line[32];
        std::snprintf(line, sizeof line, "%.4f\r\n", static_cast<double>(units) / 10000.0);
        list += line;
    }
    SimProcess sim(28, 19200, kQuick, Memory(held));
    CliHome home(sim);
    const std::string file = home.home() + "/list.txt";
    TempDir::write_to(file, list);

    const CliResult differ = home.run(Args({"diff", file, "--file-order"}, 28));
    // The exit status tells the result as well as the text does: 1 when channels differ, 0 when
    // they are equal, as the second diff shows.
    EXPECT_EQ(differ.status, 1) << differ.err;
    EXPECT_EQ(differ.out, "CH003 list 146.0375 scanner 146.5375\n"
                          "CH007 list 146.0875 scanner 146.5875\n"
                          "2 of 10 channels differ (compared: the frequency of 10 channels)\n");

    const CliResult w = home.run(
        Args({"write", file, "--file-order", "--only-changed", "--no-backup", "--yes"}, 28));
    ASSERT_EQ(w.status, 0) << w.err;
    // The log covers everything since the simulator started, so this also proves that the earlier
    // diff programmed nothing. An unchanged channel written needlessly would appear here as an
    // extra line.
    EXPECT_EQ(Programmed(sim.received()),
              (std::vector<std::string>{"PM003 01460375", "PM007 01460875"}));

    const CliResult equal = home.run(Args({"diff", file, "--file-order"}, 28));
    EXPECT_EQ(equal.status, 0) << equal.err;
    EXPECT_EQ(equal.out, "all 10 channels are equal (compared: the frequency of 10 channels)\n");
}

TEST(CliE2e, ProbeFindsTheScannerAtEitherSpeedAndKeepsWhereInItsOwnSettings) {
    SimProcess sim(29, 19200, kQuick);
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    home.saveSettings("Port=29\nBd=1\nSort=1\n"); // the window was left at 9600
    // Kept to compare at the end: the probes may write the program's own settings but must leave
    // the window's file as it was, including its 9600 baud.
    const std::string settings = TempDir::read(home.settingsFile());

    const CliResult ports = home.run({"ports"});
    EXPECT_EQ(ports.status, 0);
    EXPECT_TRUE(Holds(ports.out, "  COM29 -> /dev/pts/")) << ports.out;

    // The simulator runs at 19200, so a probe held to 9600 must fail, and the message has to name
    // the one speed that was tried.
    const CliResult one = home.run({"probe", "--baud", "9600"});
    EXPECT_EQ(one.status, 3);
    // The port is a link in the simulator's directory. Its resolved path is the device name that
    // the messages show.
    const std::string device = fs::canonical(sim.portsDir() + "/COM29").string();
    EXPECT_EQ(one.err, "veldrix-cli: RADIO NOT FOUND on port 29 (" + device +
                           ") at 9600 baud\n"
                           "veldrix-cli: --baud auto tries both speeds; on the scanner, hold E "
                           "for 2 s until RMT shows\n");
    EXPECT_FALSE(fs::exists(home.home() + "/config/VELDRIX/veldrix-cli.conf"))
        << "nothing found, nothing kept";

    const CliResult found = home.run({"probe"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "VR1.00\n");
    EXPECT_EQ(found.err,
              "veldrix-cli: the scanner answered on port 29 (" + device + ") at 19200 baud\n")
        << "the port, the device and the speed";
    EXPECT_EQ(TempDir::read(home.home() + "/config/VELDRIX/veldrix-cli.conf"),
              "[Connection]\nBaud=19200\nPort=29\n");

    // The next run goes straight to 19200: the scanner hears one probe.
    const std::size_t probes = CountOf(sim.received(), "VR\r\n");
    EXPECT_EQ(home.run({"probe"}).status, 0);
    // The log also holds the probes of the runs before, so the test compares with the count taken
    // earlier instead of expecting a total of one.
    EXPECT_EQ(CountOf(sim.received(), "VR\r\n"), probes + 1);

    EXPECT_EQ(TempDir::read(home.settingsFile()), settings) << "the window's, untouched";
}

TEST(CliE2e, CtrlCDuringAReadLeavesAFileOfWholeLines) {
    // The answers are slower here than in the other tests, so that the signal arrives well before
    // the 500 channels have been read.
    SimProcess sim(30, 19200, {"--delay-ms", "5"});
    CliHome home(sim);
    const std::string file = home.home() + "/part.txt";
    QProcess cli;
    home.start(cli, Args({"read", "-o", file}, 30));
    ASSERT_TRUE(
        waitUntil([&] { return sim.received().find("MA020\r\n") != std::string::npos; }, 60000));
    // The signal goes out only after the request for channel 20 has been seen, so the read is
    // certainly under way. Status 130 is the usual shell convention, 128 plus SIGINT's number 2.
    const CliResult stopped = StopWith(cli, SIGINT);
    ASSERT_EQ(stopped.status, 130) << stopped.err;
    const std::string& err = stopped.err;

    EXPECT_FALSE(fs::exists(file)) << "not whole: not under the file's own name";
    const std::string bytes = TempDir::read(file + ".partial");
    // Needed before the next line: with fewer than 2 bytes the unsigned size() - 2 would wrap and
    // substr would throw.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const std::vector<std::string> lines = CrLfLines(bytes);
    // Channel 20 had been asked for before the signal, and the channel under way is finished, so
    // at least 20 lines must be there. Fewer than 500 shows that the read was really cut short.
    ASSERT_GE(lines.size(), 20u);
    ASSERT_LT(lines.size(), 500u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        char expected[128];
        std::snprintf(expected, sizeof expected,
                      "CH%03zu 0.0000 >C%03zu F00000000 TF DF LF AF RF N000", k + 1, k + 1);
        ASSERT_EQ(lines[k], expected);
    }
    EXPECT_TRUE(Holds(err, "veldrix-cli: stopped\n"));
    EXPECT_TRUE(Holds(err, "what was read, channels 1-" + std::to_string(lines.size()) +
                               ", is kept in " + file + ".partial\n"));
    // The channel under way was finished, and no other asked for.
    char next[32];
    // With 20 lines kept, the request that must not appear is "MA021".
    std::snprintf(next, sizeof next, "MA%03zu\r", lines.size() + 1);
    EXPECT_EQ(sim.received().find(next), std::string::npos);
}

TEST(CliE2e, RefusalsAndBadFilesTouchNothing) {
    SimProcess sim(31, 19200, kQuick, Memory({{1, 4010000}}));
    CliHome home(sim);
    const std::string list = home.home() + "/list.txt";
    TempDir::write_to(list, "146.52\r\n");
    const std::string comma = home.home() + "/comma.txt";
    TempDir::write_to(comma, "146.52\r\n146,525\r\n");
    const std::string backup = home.home() + "/backup.txt";
    TempDir::write_to(backup, "CH001 146.5200 >OK\r\n");
    struct Case {
        const char* name;
        QStringList args;
        int status;
        const char* says;
    };
    // The two bad-file rows fail for the file alone: one has --yes given, the other is a read,
    // which needs none. Usage refusals end with 2 and file errors with 5.
    const std::vector<Case> cases = {
        {"write without --yes", Args({"write", list, "--no-backup"}, 31), 2, "give --yes"},
        {"restore without --yes", Args({"restore", backup}, 31), 2, "give --yes"},
        {"clear without --yes", Args({"clear"}, 31), 2, "give --yes"},
        {"a list the loader refuses", Args({"write", comma, "--yes"}, 31), 5,
         "comma.txt line 2: Invalid decimal separator: \"146,525\"\n"},
        {"an output file that cannot be made", Args({"read", "-o", home.home() + "/no/x.txt"}, 31),
         5, "No such file or directory"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const CliResult r = home.run(row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_TRUE(Holds(r.err, row.says));
    }
    // All rows share one simulator, so this single check after the loop covers every one of them.
    EXPECT_EQ(sim.received(), "") << "nothing was sent, not even the probe";
    ASSERT_TRUE(sim.stop());
    EXPECT_EQ(HeldChannels(sim.memoryFile()), (std::map<int, long>{{1, 4010000}}));
}

TEST(CliE2e, APortHeldElsewhereAndADeviceThatVanishes) {
    {
        SimProcess sim(32, 19200, kQuick);
        CliHome home(sim);
        // The test itself opens the device, which makes its own process the holder; that is why
        // the expected message carries getpid() and this test's program name. The enclosing block
        // closes the port and ends this simulator before the second half begins.
        QSerialPort holder(
            QString::fromStdString(fs::canonical(sim.portsDir() + "/COM32").string()));
        ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
        const CliResult r = home.run(Args({"probe"}, 32));
        EXPECT_EQ(r.status, 3);
        // In use, not a matter of permissions: the lock names this test as the holder.
        EXPECT_EQ(r.err,
                  "veldrix-cli: port 32 (" + fs::canonical(sim.portsDir() + "/COM32").string() +
                      ") is in use by another program: process " + std::to_string(::getpid()) +
                      " (cli_e2e_tests) holds it; close that program, and run this again\n");
    }
    // The device goes away during the read, so the program must end with status 3 and still keep
    // the channels it had, as it does when interrupted.
    SimProcess sim(20, 19200, kQuick + QStringList{"--vanish-after", "30"});
    CliHome home(sim);
    const std::string file = home.home() + "/part.txt";
    const CliResult r = home.run(Args({"read", "-o", file}, 20));
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(
        Holds(r.err, "veldrix-cli: RADIO DISCONNECTED: the device on Com Port 20 is gone\n"));
    EXPECT_FALSE(fs::exists(file));
    const std::vector<std::string> lines = CrLfLines(TempDir::read(file + ".partial"));
    ASSERT_GT(lines.size(), 0u);
    EXPECT_LT(lines.size(), 30u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Fifteen characters reach just past ">C", as in "CH001 0.0000 >C". Fewer than 30 lines
        // are expected, so padding for one- and two-digit numbers is enough.
        EXPECT_EQ(lines[k].substr(0, 15), "CH" + std::string(k + 1 < 10 ? "00" : "0") +
                                              std::to_string(k + 1) + " 0.0000 >C");
    }
    EXPECT_TRUE(Holds(r.err, "what was read, channels 1-" + std::to_string(lines.size()) +
                                 ", is kept in " + file + ".partial"));
}

// A terminal for the program's standard input and error: a pseudo-terminal whose
// other side the test types on and reads.
class TypingTerminal {
public:
    // If openpty fails, the descriptors stay at -1 and the name stays empty. The master is set
    // non-blocking so that await can drain it and come back when nothing is waiting, instead of
    // hanging in read.
    TypingTerminal() {
        char name[128];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
            name_ = name;
            ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        }
    }
    // Both sides stay open until here. Holding the slave open matters: the master then sees no
    // hang-up when the program exits, and its last output can still be read.
    ~TypingTerminal() {
        for (int fd : {master_, slave_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    // Must be called before the process is started, since QProcess applies the redirections at the
    // start. Standard output is left alone, so a test can still read it through QProcess.
    void attach(QProcess& process) const {
        process.setStandardInputFile(QString::fromStdString(name_));
        process.setStandardErrorFile(QString::fromStdString(name_));
    }
    // Standard output on the terminal too.
    void attachOutput(QProcess& process) const {
        process.setStandardOutputFile(QString::fromStdString(name_));
    }
    // Reads what the program wrote until `text` shows or `ms` pass.
    bool await(const std::string& text, QProcess& process, int ms = 30000) {
        // The wait also ends when the program has exited, so a missing text does not cost the full
        // time. That alone is no success, hence the second search after the wait. The output is
        // drained before the state is looked at, so the call also works on a program that has
        // already finished.
        return waitUntil(
                   [&] {
                       char buffer[4096];
                       for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
                           seen.append(buffer, static_cast<std::size_t>(n));
                       }
                       return seen.find(text) != std::string::npos ||
                              process.state() == QProcess::NotRunning;
                   },
                   ms) &&
               seen.find(text) != std::string::npos;
    }
    // The text must end in a newline to be handed on, because a terminal in its normal mode passes
    // input to the program line by line. The result of write is not checked.
    void type(const std::string& text) const {
        [[maybe_unused]] ssize_t n = ::write(master_, text.data(), text.size());
    }
    // Collects everything read since the terminal was made. Text that arrived during an earlier
    // await is therefore found by a later one as well.
    std::string seen;

private:
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
};

TEST(CliE2e, OnATerminalItAsksAndShowsProgress) {
    SimProcess sim(21, 19200, kQuick, Memory({{1, 4010000}}));
    CliHome home(sim);
    // The order matters: both answers go to the same simulator, and the check that no AC was sent
    // holds only while no clear has been confirmed.
    for (const char* answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        TypingTerminal terminal;
        QProcess cli;
        terminal.attach(cli);
        home.start(cli, Args({"clear"}, 21));
        // The answer is typed only after the question has appeared, which also proves that the
        // program asks when its input is a terminal. Without one, the same command is refused with
        // status 2.
        ASSERT_TRUE(terminal.await("This will clear all the radio? [y/N] ", cli));
        terminal.type(std::string(answer) + "\n");
        ASSERT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), answer[0] == 'y' ? 0 : 1);
        if (answer[0] == 'n') {
            EXPECT_TRUE(terminal.await("nothing was cleared", cli));
            EXPECT_EQ(sim.received().find("AC\r\n"), std::string::npos);
        } else {
            // Only input and error were attached to the terminal, so the OK arrives on the
            // separate output pipe, free of the question's text.
            EXPECT_EQ(cli.readAllStandardOutput().toStdString(), "OK\n");
        }
    }

    TypingTerminal terminal;
    QProcess cli;
    terminal.attach(cli);
    home.start(cli, Args({"read", "--channels", "1-40", "-o", home.home() + "/t.txt"}, 21));
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0);
    // The leading carriage return shows that the progress is rewritten in place on one line. The
    // program has already ended, but its output is still waiting in the terminal.
    EXPECT_TRUE(terminal.await("\rreading channel 40 of 40, ", cli)) << terminal.seen;
    EXPECT_TRUE(Holds(terminal.seen, " left"));
    ASSERT_TRUE(sim.stop());
    EXPECT_TRUE(HeldChannels(sim.memoryFile()).empty()) << "cleared after the yes";
}

TEST(CliE2e, ControlCharactersReachATerminalEscapedAndAPipeAsTheyAre) {
    SimProcess sim(22, 19200, kQuick, Memory({{1, 1465250}}));
    CliHome home(sim);
    // A tag that would clear the terminal and retitle it.
    const std::string tag = "\x1b[2J\x1b]0;X\x07";
    // The tag is stored in the scanner first, so that both commands below get the control
    // characters back from there.
    ASSERT_EQ(home.run(Args({"send", "TA C 001 " + tag}, 22)).status, 0);

    const CliResult piped = home.run(Args({"send", "TA C 001"}, 22));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "TA C 001 " + tag + "\n") << "a pipe gets the bytes as they came";

    // The doubled backslashes make this plain text: the single ESC byte is expected as the four
    // characters \x1b, and BEL as \x07.
    const std::string escaped = "\\x1b[2J\\x1b]0;X\\x07";
    for (const char* what : {"send", "read"}) {
        SCOPED_TRACE(what);
        TypingTerminal terminal;
        QProcess cli;
        terminal.attach(cli);
        // Escaping depends on where standard output goes, so here it has to be the terminal too;
        // the piped run above got the raw bytes.
        terminal.attachOutput(cli);
        home.start(cli, std::string(what) == "send"
                            ? Args({"send", "TA C 001"}, 22)
                            : Args({"read", "--format", "csv", "--names", "--channels", "1"}, 22));
        ASSERT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), 0);
        const std::string shown =
            std::string(what) == "send" ? "TA C 001 " + escaped : "1," + escaped + ",146.525000,";
        EXPECT_TRUE(terminal.await(shown, cli)) << terminal.seen;
        // The terminal carries standard error as well as output, so this shows that no raw ESC
        // came through on either.
        EXPECT_EQ(terminal.seen.find('\x1b'), std::string::npos);
    }
}

} // namespace
} // namespace veldrix::testing
