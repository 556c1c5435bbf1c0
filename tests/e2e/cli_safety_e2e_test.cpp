// veldrix-cli, the real program: a hang-up while it works, results that cannot go
// out, and a line left unclean by a run that was killed.
#include "cli_process.h"
#include "crlf_lines.h"
#include "qt_wait.h"

#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace veldrix::testing {
namespace {

// "MA001" ... : the channels a read asked for, from what the scanner received.
int LastAsked(const std::string& received) {
    int last = 0;
    for (std::size_t at = received.find("MA"); at != std::string::npos;
         at = received.find("MA", at + 2)) {
        if (at + 5 < received.size() && received[at + 5] == '\r') {
            last = std::max(last, std::stoi(received.substr(at + 2, 3)));
        }
    }
    return last;
}

// A pseudo-terminal for the program's standard input and error, whose other side can
// go away, as an SSH session's does.
class GoneTerminal {
public:
    GoneTerminal() {
        char name[128];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
            name_ = name;
        }
    }
    ~GoneTerminal() {
        hangUp();
        if (slave_ >= 0) {
            ::close(slave_);
        }
    }
    void attach(QProcess& process) const {
        process.setStandardInputFile(QString::fromStdString(name_));
        process.setStandardErrorFile(QString::fromStdString(name_));
    }
    // The far side closes: reads on the terminal end, writes fail with EIO.
    void hangUp() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
        if (slave_ >= 0) {
            ::close(slave_);
            slave_ = -1;
        }
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
};

// A hang-up stops a read as SIGTERM does: the channel under way is finished, and the
// file holds every channel asked for. The terminal and the shell that loses it both
// send one; and the terminal, where the progress went, is gone by then.
TEST(CliHangUp, AReadStopsAfterTheChannelUnderWay) {
    struct Row {
        const char* name;
        int hangUps;
        bool terminalGone;
    };
    const std::vector<Row> rows = {
        {"one hang-up", 1, false},
        {"a hang-up from the terminal and again from the shell", 2, false},
        {"the terminal gone before the hang-up", 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Slow answers: both hang-ups come while the channel under way is awaited.
        SimProcess sim(15, 19200, {"--delay-ms", "300"});
        ASSERT_TRUE(sim.serving());
        CliHome home(sim);
        const std::string kept = home.home() + "/scanner.txt";
        TempDir::write_to(kept, "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n");
        const std::string file = home.home() + "/part.txt";
        GoneTerminal terminal;
        QProcess cli;
        if (row.terminalGone) {
            terminal.attach(cli);
        }
        home.start(cli, At(15, {"read", "-o", QString::fromStdString(file)}));
        ASSERT_TRUE(waitUntil([&] { return sim.received().find("MA004\r\n") != std::string::npos; },
                              60000));
        if (row.terminalGone) {
            terminal.hangUp();
        }
        for (int k = 0; k < row.hangUps; ++k) {
            ::kill(static_cast<pid_t>(cli.processId()), SIGHUP);
            QThread::msleep(30); // a second signal, not one merged with the first
        }
        ASSERT_TRUE(cli.waitForFinished(30000)) << "it neither hangs nor waits for a reader";
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 129);

        EXPECT_FALSE(TempDir::read(file + ".partial").empty());
        const std::string bytes = TempDir::read(file + ".partial");
        const std::vector<std::string> lines = CrLfLines(bytes);
        ASSERT_GE(lines.size(), 4u);
        ASSERT_LT(lines.size(), 500u);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        EXPECT_EQ(static_cast<int>(lines.size()), LastAsked(sim.received()))
            << "every channel asked for was finished, and no other asked";
        if (!row.terminalGone) {
            const std::string err = cli.readAllStandardError().toStdString();
            EXPECT_TRUE(Holds(err, "veldrix-cli: stopped\n"));
            EXPECT_TRUE(Holds(err, "what was read, channels 1-" + std::to_string(lines.size()) +
                                       ", is kept in " + file + ".partial"));
        }
        EXPECT_EQ(TempDir::read(kept), "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n");
    }
}

// A hang-up while channels are programmed: the one under way is finished, the user is
// told which went out, and the list and the backup taken before are as they were.
TEST(CliHangUp, AWriteSaysWhatWasProgrammed) {
    SimProcess sim(22, 19200, {"--delay-ms", "2"}, "C007 F04010000 TF DF LF AF RF N000\n");
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string list = home.home() + "/vhf.txt";
    std::string text;
    for (int i = 0; i < 60; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%.4f\r\n", 146.0 + i * 0.0125);
        text += line;
    }
    TempDir::write_to(list, text);
    const std::string backup = home.home() + "/before.txt";
    QProcess cli;
    home.start(cli, At(22, {"write", QString::fromStdString(list), "--yes", "--backup",
                            QString::fromStdString(backup)}));
    ASSERT_TRUE(
        waitUntil([&] { return sim.received().find("PM005 ") != std::string::npos; }, 90000));
    const CliResult stopped = StopWith(cli, SIGHUP);
    ASSERT_EQ(stopped.status, 129) << stopped.err;
    const std::string& err = stopped.err;
    EXPECT_TRUE(Holds(err, "veldrix-cli: stopped\n"));
    EXPECT_TRUE(Holds(err, "veldrix-cli: channels programmed: 1-"));
    EXPECT_TRUE(Holds(err, "; not programmed: "));
    EXPECT_TRUE(Holds(err, "-60\n"));

    EXPECT_EQ(TempDir::read(list), text);
    const std::vector<std::string> saved = CrLfLines(TempDir::read(backup));
    ASSERT_EQ(saved.size(), 503u);
    EXPECT_EQ(saved[8], "7,401.0000,,off,off,off,off,off,0,AUTO,,C007 F04010000 TF DF LF AF RF "
                        "N000,TA C 007 ,RM AUTO,DLF");
}

// Results that cannot go out end the run with a file error and the system's reason,
// not with success, nor with the silent 141 of SIGPIPE.
TEST(CliOutput, ResultsThatCannotGoOutAreAFileError) {
    struct Row {
        const char* name;
        QStringList words;
        std::function<void(QProcess&, int& keep)> output; // sets up standard output
        const char* says;
    };
    const std::vector<Row> rows = {
        {"a read onto a full device",
         {"read", "-o", "-"},
         [](QProcess& p, int&) { p.setStandardOutputFile("/dev/full"); },
         "No space left on device: standard output"},
        {"a read into a pipe nobody reads",
         {"read", "-o", "-", "--channels", "1-30"},
         [](QProcess& p, int& keep) {
             int ends[2];
             ASSERT_EQ(::pipe(ends), 0);
             ::close(ends[0]);
             keep = ends[1];
             p.setChildProcessModifier([end = ends[1]] { ::dup2(end, STDOUT_FILENO); });
         },
         "Broken pipe: standard output"},
        {"a probe with standard output closed",
         {"probe"},
         [](QProcess& p, int&) { p.setChildProcessModifier([] { ::close(STDOUT_FILENO); }); },
         "Bad file descriptor: standard output"},
    };
    SimProcess sim(8, 19200, {"--delay-ms", "2"});
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QProcess cli;
        int keep = -1;
        row.output(cli, keep);
        home.start(cli, At(8, row.words));
        if (keep >= 0) {
            ::close(keep);
        }
        ASSERT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 5);
        EXPECT_TRUE(Holds(cli.readAllStandardError().toStdString(), row.says));
    }
}

// A run killed while the scanner still owed it an answer: that answer reaches the
// line after it, and the next run's probe must not take it for its own.
// veldrix-cli's settings file as a named pipe, or as a link to a file that is no
// settings, and the window's as a pipe: the run neither hangs nor writes through
// them; each is said and passed over, and the scanner is found all the same.
TEST(CliSettings, AFileThatIsNoFileOfSettingsIsPassedOverNotOpened) {
    struct Row {
        const char* name;
        std::string file; // under config/VELDRIX
        bool link;        // a link to a script beside the settings
        std::string says;
    };
    const std::vector<Row> rows = {
        {"veldrix-cli.conf a named pipe", "veldrix-cli.conf", false,
         "veldrix-cli.conf is a named pipe, not a regular file: nothing is read from it or kept "
         "in it\n"},
        {"veldrix-cli.conf a link to a script", "veldrix-cli.conf", true,
         ", which holds no settings of this form: nothing is read from it or kept in it\n"},
        {"the window's VELDRIX.conf a named pipe", "VELDRIX.conf", false,
         "VELDRIX.conf is a named pipe, not a regular file: the window's port is not read from "
         "it\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimProcess sim(24, 19200, {"--delay-ms", "2"});
        ASSERT_TRUE(sim.serving());
        CliHome home(sim);
        const std::string at = home.home() + "/config/VELDRIX/" + row.file;
        const std::string script = home.home() + "/bashrc";
        TempDir::write_to(script, "export PATH=$HOME/bin:$PATH\n");
        if (row.link) {
            std::filesystem::create_symlink(script, at);
        } else {
            ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        }
        const CliResult probed = home.run(At(24, {"probe"}), {}, 20000);
        ASSERT_EQ(probed.status, 0) << "ended by itself, the scanner found: " << probed.err;
        EXPECT_TRUE(Holds(probed.err, row.says)) << probed.err;
        EXPECT_EQ(TempDir::read(script), "export PATH=$HOME/bin:$PATH\n");
        EXPECT_EQ(std::filesystem::is_fifo(at), !row.link);
        EXPECT_EQ(std::filesystem::is_symlink(at), row.link);
    }
}

TEST(CliPort, AnAnswerOwedToAKilledRunIsNotTheNextProbesAnswer) {
    SimProcess sim(7, 19200, {"--delay-ms", "150"});
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    for (const char* channel : {"MA003\r\n", "MA006\r\n"}) {
        SCOPED_TRACE(channel);
        QProcess killed;
        home.start(killed,
                   At(7, {"read", "-o", QString::fromStdString(home.home() + "/killed.txt")}));
        ASSERT_TRUE(
            waitUntil([&] { return sim.received().find(channel) != std::string::npos; }, 60000));
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(10000));

        const CliResult probe = home.run(At(7, {"probe"}));
        EXPECT_EQ(probe.status, 0) << probe.err;
        EXPECT_EQ(probe.out, "VR1.00\n");
    }
}

} // namespace
} // namespace veldrix::testing
