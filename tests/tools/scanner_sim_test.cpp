// The built simulator on a real pseudo-terminal, opened the way a program opens a port.

#include "sim_child.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <vector>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

// Starts the simulator binary as a child process, opens the link it makes and judges it by its
// banner, answers, traffic log and exit code. Tests wait for the banner before opening the port,
// because the link is in place by then. Each test, and each row of a table, has its own TempDir,
// so links and logs cannot leak between cases. The directory is declared before the child and the
// port, so it is destroyed after them. Where the log is checked as a whole, the child is first
// terminated and waited for.
TEST(ScannerSim, AnswersLogsAndRemovesItsLinkOnTerminate) {
    TempDir dir;
    std::string link = dir.file("COM20");
    std::string log = dir.file("traffic.log");
    Simulator sim({"--port", "20", "--ports-dir", dir.path().string(), "--log", log});
    ASSERT_TRUE(sim.started());
    std::string banner = sim.firstLine();
    // rfind with position 0 is a prefix test; the device name after /dev/ differs from run to run.
    EXPECT_EQ(banner.rfind("veldrix-scanner-sim: serving COM20 (/dev/", 0), 0u) << banner;
    EXPECT_NE(banner.find(") at 9600 baud"), std::string::npos) << banner;
    ASSERT_TRUE(fs::is_symlink(link));
    {
        Port port(link);
        ASSERT_TRUE(port.isOpen());
        ASSERT_TRUE(port.send("VR\r\n"));
        EXPECT_EQ(port.readAnswer(), "VR1.00\r");
    }
    {
        // A program that closes the port and opens it again finds the scanner still there.
        Port port(link);
        ASSERT_TRUE(port.isOpen());
        // Both commands leave in one write, so the simulator has to split them at the line ends
        // and answer them in order.
        ASSERT_TRUE(port.send("PM001 01455000\r\nMA001\r\n"));
        EXPECT_EQ(port.readAnswer(), "OK\r");
        EXPECT_EQ(port.readAnswer(), "C001 F01455000 TF DF LF AF RF N000\r");
    }
    sim.terminate();
    EXPECT_EQ(sim.waitExit(), 0);
    // symlink_status looks at the link itself. Plain exists(link) would follow it and also report
    // false for a link left behind whose terminal is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    std::string records = TempDir::read(log);
    // A command may be spread over several rx records, so the joined text is compared. The log
    // escapes control characters, hence the doubled backslashes in the expected text.
    std::string received = Records(records, "rx").first;
    auto [sent, writeCount] = Records(records, "tx");
    EXPECT_EQ(received, "VR\\r\\nPM001 01455000\\r\\nMA001\\r\\n") << records;
    EXPECT_EQ(sent, "VR1.00\\rOK\\rC001 F01455000 TF DF LF AF RF N000\\r") << records;
    // Sent at line speed: the answers leave in many pieces, not in one write each.
    EXPECT_GT(writeCount, 3) << records;
}

// VR is the first command and AT the second, so with a limit of 2 the AT is still answered before
// the line closes.
TEST(ScannerSim, VanishClosesTheLineAfterItsCommands) {
    TempDir dir;
    std::string link = dir.file("COM21");
    Simulator sim({"--port", "21", "--ports-dir", dir.path().string(), "--vanish-after", "2",
                   "--delay-ms", "0"});
    ASSERT_TRUE(sim.started());
    ASSERT_FALSE(sim.firstLine().empty());
    Port port(link);
    ASSERT_TRUE(port.isOpen());
    ASSERT_TRUE(port.send("VR\r\n"));
    EXPECT_EQ(port.readAnswer(), "VR1.00\r");
    ASSERT_TRUE(port.send("AT\r\n"));
    EXPECT_EQ(port.readAnswer(), "ATF\r");
    EXPECT_EQ(port.readAnswer(), std::nullopt);
    // The nullopt above could also mean a timeout; this tells a closed line from a quiet one.
    EXPECT_TRUE(port.lineEnded());
    // No terminate here: the simulator has to exit by itself, with code 0.
    EXPECT_EQ(sim.waitExit(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(ScannerSim, SilentReadsButNeverAnswers) {
    TempDir dir;
    std::string link = dir.file("COM22");
    std::string log = dir.file("traffic.log");
    Simulator sim({"--port", "22", "--ports-dir", dir.path().string(), "--silent", "--delay-ms",
                   "0", "--log", log});
    ASSERT_TRUE(sim.started());
    ASSERT_FALSE(sim.firstLine().empty());
    Port port(link);
    ASSERT_TRUE(port.isOpen());
    ASSERT_TRUE(port.send("VR\r\n"));
    // The log must show the command as read before the silence is timed, or a slow start of the
    // child could pass for silence.
    ASSERT_TRUE(WaitForText(log, " rx VR"));
    // With no delay an answer would follow within milliseconds.
    EXPECT_EQ(port.readAnswer(300), std::nullopt);
    // The line is still up, so the missing answer was a timeout and not a hangup.
    EXPECT_FALSE(port.lineEnded());
    sim.terminate();
    EXPECT_EQ(sim.waitExit(), 0);
    EXPECT_EQ(TempDir::read(log).find(" tx "), std::string::npos);
}

// One state of the link path before the start, and whether the simulator may take the path over.
struct LinkRow {
    const char* name;
    const char* existing; // "none", "dangling", "live" or "file"
    bool force;
    // True expects a banner and a link to a terminal; false expects no banner, exit code 2 and the
    // path left as it was.
    bool serves;
};

// A dangling link is replaced without asking, a link that resolves needs --force, and a plain file
// is refused even with it.
TEST(ScannerSim, ReplacesOnlyLinksItMay) {
    const std::vector<LinkRow> rows = {
        {"no link yet", "none", false, true},
        {"dangling link", "dangling", false, true},
        {"link to a live device", "live", false, false},
        {"link to a live device with --force", "live", true, true},
        {"plain file", "file", true, false},
    };
    for (const LinkRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        std::string link = dir.file("COM23");
        std::string existing = row.existing;
        if (existing == "dangling") {
            // The target is never created, so the link leads nowhere.
            fs::create_symlink(dir.file("gone"), link);
        } else if (existing == "live") {
            // /dev/null exists, so this link resolves, and its fixed name shows later whether the
            // link was replaced.
            fs::create_symlink("/dev/null", link);
        } else if (existing == "file") {
            dir.write("COM23", "keep me");
        }
        std::vector<std::string> args = {"--port", "23", "--ports-dir", dir.path().string()};
        if (row.force) {
            args.push_back("--force");
        }
        Simulator sim(args);
        ASSERT_TRUE(sim.started());
        std::string banner = sim.firstLine();
        if (row.serves) {
            EXPECT_FALSE(banner.empty());
            EXPECT_EQ(fs::read_symlink(link).string().rfind("/dev/", 0), 0u);
            // /dev/null passes the prefix test above as well, so only this line shows that the
            // forced row replaced the link.
            EXPECT_NE(fs::read_symlink(link), "/dev/null");
            sim.terminate();
            EXPECT_EQ(sim.waitExit(), 0);
        } else {
            EXPECT_EQ(banner, "");
            EXPECT_EQ(sim.waitExit(), 2);
            if (existing == "live") {
                EXPECT_EQ(fs::read_symlink(link), "/dev/null");
            } else {
                EXPECT_EQ(TempDir::read(link), "keep me");
            }
        }
    }
}

// Two processes run one after the other with the same arguments; the memory file is what carries
// the channel and its tag from the first to the second.
TEST(ScannerSim, KeepsMemoryBetweenRuns) {
    TempDir dir;
    std::string link = dir.file("COM24");
    std::string memory = dir.file("memory.txt");
    std::vector<std::string> args = {"--port",   "24",   "--ports-dir", dir.path().string(),
                                     "--memory", memory, "--delay-ms",  "0"};
    {
        Simulator sim(args);
        ASSERT_FALSE(sim.firstLine().empty());
        Port port(link);
        ASSERT_TRUE(port.send("PM123 04600000\r\nTA C 123 COUNTY FIRE\r\n"));
        EXPECT_EQ(port.readAnswer(), "OK\r");
        EXPECT_EQ(port.readAnswer(), "OK\r");
        sim.terminate();
        // The first process must be gone before the second starts, since both use the same link
        // and memory file.
        ASSERT_EQ(sim.waitExit(), 0);
    }
    Simulator sim(args);
    ASSERT_FALSE(sim.firstLine().empty());
    Port port(link);
    // Without a text after the number, TA reads the tag instead of setting it.
    ASSERT_TRUE(port.send("MA123\r\nTA C 123\r\n"));
    EXPECT_EQ(port.readAnswer(), "C123 F04600000 TF DF LF AF RF N000\r");
    EXPECT_EQ(port.readAnswer(), "TA C 123 COUNTY FIRE\r");
}

// Client settings that differ from the scanner's 9600 8N1 in one respect.
struct WrongLineRow {
    const char* name;
    speed_t speed;
    // Port clears the size, parity and stop bits before it adds these, so CS8 has to be given even
    // when only CSTOPB matters.
    tcflag_t framing;
    const char* note; // how the log names the client's settings
};

// Linux keeps a pseudo-terminal at 8 data bits without parity whatever a client asks,
// so only the speed and the stop bits can differ here.
TEST(ScannerSim, AClientAtAnotherSpeedOrFramingGetsNothing) {
    const std::vector<WrongLineRow> rows = {
        {"19200 baud", B19200, CS8, "client at 19200 8N1, scanner at 9600 8N1"},
        {"4800 baud", B4800, CS8, "client at 4800 8N1, scanner at 9600 8N1"},
        {"two stop bits", B9600, CS8 | CSTOPB, "client at 9600 8N2, scanner at 9600 8N1"},
    };
    for (const WrongLineRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        std::string link = dir.file("COM25");
        std::string log = dir.file("traffic.log");
        Simulator sim(
            {"--port", "25", "--ports-dir", dir.path().string(), "--delay-ms", "0", "--log", log});
        ASSERT_FALSE(sim.firstLine().empty());
        Port port(link, row.speed, row.framing);
        ASSERT_TRUE(port.isOpen());
        ASSERT_TRUE(port.send("PM001 01455000\r\n"));
        // Wait until the command has been logged as garbled. If setLine below came first, the
        // command could be read under matching settings and stored.
        ASSERT_TRUE(WaitForText(log, " rx-garbled PM001"));
        EXPECT_EQ(port.readAnswer(300), std::nullopt);
        // Settings changed on the open port count from the next byte on; what was not
        // understood was not stored.
        port.setLine(B9600, CS8);
        ASSERT_TRUE(port.send("MA001\r\n"));
        // Had the garbled PM001 been stored, this would read F01455000.
        EXPECT_EQ(port.readAnswer(), "C001 F00000000 TF DF LF AF RF N000\r");
        sim.terminate();
        EXPECT_EQ(sim.waitExit(), 0);
        const std::string records = TempDir::read(log);
        EXPECT_NE(records.find(std::string(" note ") + row.note), std::string::npos) << records;
        EXPECT_NE(records.find(" note client at 9600 8N1, as the scanner: understood"),
                  std::string::npos)
            << records;
        // The marker is " rx " with its spaces, so rx-garbled records are not counted and only the
        // understood command remains.
        EXPECT_EQ(Records(records, "rx").first, "MA001\\r\\n") << records;
    }
}

TEST(ScannerSim, AnswersAClientAtItsOwnFasterSpeed) {
    TempDir dir;
    std::string link = dir.file("COM26");
    Simulator sim(
        {"--port", "26", "--ports-dir", dir.path().string(), "--baud", "19200", "--delay-ms", "0"});
    ASSERT_FALSE(sim.firstLine().empty());
    {
        // Port opens at 9600 by default, which is the wrong speed for this simulator.
        Port slow(link);
        ASSERT_TRUE(slow.send("VR\r\n"));
        EXPECT_EQ(slow.readAnswer(300), std::nullopt);
    }
    Port port(link, B19200);
    ASSERT_TRUE(port.send("VR\r\n"));
    EXPECT_EQ(port.readAnswer(), "VR1.00\r");
}

TEST(ScannerSim, AnAnswerIsLostWhenTheClientChangesSpeedBeforeItComes) {
    TempDir dir;
    std::string link = dir.file("COM27");
    std::string log = dir.file("traffic.log");
    // The delay only has to outlast the change of speed below.
    Simulator sim(
        {"--port", "27", "--ports-dir", dir.path().string(), "--delay-ms", "1000", "--log", log});
    ASSERT_FALSE(sim.firstLine().empty());
    Port port(link);
    ASSERT_TRUE(port.send("PM001 01455000\r\n"));
    ASSERT_TRUE(WaitForReceived(log, "PM001 01455000\\r\\n"));
    port.setLine(B19200, CS8);
    ASSERT_TRUE(WaitForText(log, " tx-garbled O"));
    EXPECT_EQ(port.readAnswer(300), std::nullopt);
    // The scanner read the command before the change: the channel is stored.
    port.setLine(B9600, CS8);
    ASSERT_TRUE(port.send("PM001\r\n"));
    EXPECT_EQ(port.readAnswer(), "C001 F01455000 TF DF LF AF RF N000\r");
}

#if defined(__linux__)
// Whether the line is in exclusive mode (TIOCEXCL), asked on a new descriptor: root may
// open it either way, anyone else only when it is not.
std::optional<bool> Exclusive(const std::string& link) {
    Port port(link);
    int exclusive = 0;
    if (!port.isOpen() || ::ioctl(port.fd(), TIOCGEXCL, &exclusive) != 0) {
        return std::nullopt;
    }
    return exclusive != 0;
}

// Waits until the log holds `note` `count` times.
bool WaitForNotes(const std::string& log, const std::string& note, int count) {
    for (int waited = 0; waited < kPatienceMs; waited += 10) {
        const std::string text = TempDir::read(log);
        int found = 0;
        for (std::size_t at = text.find(note); at != std::string::npos;
             at = text.find(note, at + 1)) {
            ++found;
        }
        if (found >= count) {
            return true;
        }
        ::usleep(10000);
    }
    return false;
}

// A program killed while it held the port in exclusive mode, as serial programs open
// a port: a real port forgets that mode with its last user, so the next program opens
// it, whoever runs it. While a program holds it, the mode stays.
TEST(ScannerSim, AProgramKilledInExclusiveModeLeavesThePortFreeForTheNext) {
    TempDir dir;
    const std::string link = dir.file("COM28");
    const std::string log = dir.file("traffic.log");
    Simulator sim({"--port", "28", "--ports-dir", dir.path().string(), "--log", log});
    ASSERT_TRUE(sim.started());
    ASSERT_FALSE(sim.firstLine().empty());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
            const char ok = fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(ok, 'y');
        if (::geteuid() == 0) {
            EXPECT_EQ(Exclusive(link), std::optional<bool>(true)) << "held: the mode stays";
        } else {
            EXPECT_FALSE(Port(link).isOpen()) << "held: nobody else opens it";
            EXPECT_EQ(errno, EBUSY);
        }
        ::kill(holder, SIGKILL);
        ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
        ASSERT_TRUE(WaitForNotes(log, "the last program closed the line", round));
        EXPECT_EQ(Exclusive(link), std::optional<bool>(false));
        Port next(link);
        ASSERT_TRUE(next.isOpen());
        ASSERT_TRUE(next.send("VR\r\n"));
        EXPECT_EQ(next.readAnswer(), "VR1.00\r");
    }
}

// Stops (SIGSTOP) or continues (SIGCONT) the simulator; stopped once this returns.
bool Pause(Simulator& sim, bool stop) {
    if (::kill(sim.pid(), stop ? SIGSTOP : SIGCONT) != 0) {
        return false;
    }
    int status = 0;
    return !stop || (::waitpid(sim.pid(), &status, WUNTRACED) == sim.pid() && WIFSTOPPED(status));
}

// The simulator has seen the program's open by the time it answers it.
bool Answered(const Port& port) {
    return port.send("VR\r\n") && port.readAnswer() == std::optional<std::string>("VR1.00\r");
}

// Two programs that open or close the line while the simulator is busy elsewhere (here:
// stopped): the system may tell two such opens, or two closes, as one. Whoever still
// holds the line keeps its exclusive mode; once nobody does, the next program opens it.
TEST(ScannerSim, ProgramsThatComeAndGoTogetherKeepTheExclusiveModeRight) {
    TempDir dir;
    const std::string link = dir.file("COM29");
    const std::string log = dir.file("traffic.log");
    const std::string note = "the last program closed the line";
    Simulator sim(
        {"--port", "29", "--ports-dir", dir.path().string(), "--delay-ms", "0", "--log", log});
    ASSERT_TRUE(sim.started());
    ASSERT_FALSE(sim.firstLine().empty());
    {
        SCOPED_TRACE("both leave together");
        auto first = std::make_unique<Port>(link);
        ASSERT_TRUE(Answered(*first));
        auto second = std::make_unique<Port>(link);
        ASSERT_TRUE(Answered(*second));
        ASSERT_EQ(::ioctl(second->fd(), TIOCEXCL), 0);
        ASSERT_TRUE(Pause(sim, true));
        second.reset();
        first.reset();
        ASSERT_TRUE(Pause(sim, false));
        ASSERT_TRUE(WaitForNotes(log, note, 1));
        EXPECT_EQ(Exclusive(link), std::optional<bool>(false));
    }
    {
        SCOPED_TRACE("both come together, one leaves");
        ASSERT_TRUE(Pause(sim, true));
        Port first(link);
        auto second = std::make_unique<Port>(link);
        ASSERT_TRUE(Pause(sim, false));
        ASSERT_TRUE(first.isOpen() && second->isOpen());
        ASSERT_EQ(::ioctl(second->fd(), TIOCEXCL), 0);
        second.reset();
        ASSERT_TRUE(Answered(first)); // the close came before this
        int exclusive = 0;
        ASSERT_EQ(::ioctl(first.fd(), TIOCGEXCL, &exclusive), 0);
        EXPECT_NE(exclusive, 0) << "still held: the mode stays";
    }
    ASSERT_TRUE(WaitForNotes(log, note, 2));
    EXPECT_EQ(Exclusive(link), std::optional<bool>(false));
}
#endif

} // namespace
} // namespace veldrix::testing
