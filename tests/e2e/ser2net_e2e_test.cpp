// veldrix-cli, the real program, reaching the simulated scanner through Debian's
// ser2net on the loopback: raw TCP and telnet with RFC 2217, as a scanner on another
// machine is reached.
#include "cli_process.h"
#include "crlf_lines.h"
#include "delay_relay.h"
#include "qt_wait.h"
#include "scanner_core.h"
#include "ser2net_rig.h"

#include <QProcess>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

// A short answer delay, so that reads of all 500 channels do not take long.
const QStringList kQuick = {"--delay-ms", "2"};

// Turns channel numbers and frequencies into the simulator's memory text, one line per channel in
// ascending order, as the map keeps them. Frequencies are in units of 100 Hz, so 1465250 is
// 146.5250 MHz; the other settings keep the defaults of sim::Channel.
std::string Memory(const std::map<int, long>& channels) {
    std::string text;
    for (const auto& [number, units] : channels) {
        sim::Channel channel;
        channel.frequency = units;
        text += sim::FormatChannelLine(number, channel) + "\n";
    }
    return text;
}

// Lets std::string paths and device names stand beside literals in one argument list, which can
// then be joined to another QStringList.
QStringList Words(std::initializer_list<std::string> words) {
    QStringList list;
    for (const std::string& word : words) {
        list << QString::fromStdString(word);
    }
    return list;
}

TEST(Ser2netE2e, AReadThroughEitherFormIsTheLocalReadByteForByte) {
    REQUIRE_SER2NET();
    // The first and the last channel are both in use, and channel 3 has settings unlike the
    // defaults, so the comparison covers more than frequencies.
    const std::string memory =
        Memory({{1, 1465250}, {2, 1550050}, {137, 4460050}, {500, 13000000}}) +
        "C003 F01183500 TF DN LN AF RN N123\n";
    SimProcess sim(9, 19200, kQuick, memory);
    ASSERT_TRUE(sim.serving());
    Ser2netProcess ser2net(DeviceOf(sim, 9), 19200, sim.dir().path().string());
    ASSERT_TRUE(ser2net.serving());
    CliHome home(sim);

    const std::string local = home.home() + "/local.txt";
    // The local read is the yardstick for the others. It has ended before the first network client
    // comes, so the two never want the serial device at the same time.
    ASSERT_EQ(home.run(Args({"read", "-o", local}, 9)).status, 0);
    // Channels without a frequency are written as well, so the file has a line for each of the
    // 500.
    ASSERT_EQ(CrLfLines(TempDir::read(local)).size(), 500u);
    struct Row {
        const char* name;
        std::string device;
        QStringList extra;
    };
    // RFC 2217 at auto: 9600 first (nothing kept yet), which ser2net sets and the
    // scanner at 19200 cannot hear; then 19200.
    const std::vector<Row> rows = {
        {"raw", ser2net.raw(), {}},
        {"RFC 2217, the speed found from here", ser2net.rfc2217(), {"--baud", "auto"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = home.home() + "/" + row.name + ".txt";
        const CliResult r =
            home.run(Words({"read", "-o", file, "--device", row.device}) + row.extra);
        ASSERT_EQ(r.status, 0) << r.err;
        // The files are compared as raw bytes, so line ends that telnet had altered would show
        // too.
        EXPECT_EQ(TempDir::read(file), TempDir::read(local));
    }
    const CliResult probe =
        home.run(Words({"probe", "--device", ser2net.rfc2217(), "--baud", "auto"}));
    EXPECT_EQ(probe.status, 0);
    EXPECT_TRUE(Holds(probe.err, "the scanner answered on " + ser2net.rfc2217() + " at 19200 baud"))
        << probe.err;
}

TEST(Ser2netE2e, WriteBackupsRestoreAndMonitorWorkOverTheNetworkAndItIsKept) {
    REQUIRE_SER2NET();
    // The list written below has three entries and so covers channels 1 to 3. Channel 300 lies
    // outside it and must come through the whole test unchanged.
    const std::map<int, long> before = {{1, 4010000}, {2, 4020000}, {300, 1465125}};
    SimProcess sim(8, 19200, kQuick, Memory(before));
    ASSERT_TRUE(sim.serving());
    // Held in an optional so that ser2net can be ended in the middle of the test. The reference
    // below is valid only until the reset.
    std::optional<Ser2netProcess> served;
    served.emplace(DeviceOf(sim, 8), 19200, sim.dir().path().string());
    Ser2netProcess& ser2net = *served;
    ASSERT_TRUE(ser2net.serving());
    CliHome home(sim);
    const std::string list = home.home() + "/vhf.txt";
    TempDir::write_to(list, "146.52\r\n155.0063\r\n162.55\r\n");
    const std::string some = home.home() + "/some.txt";
    // Taken before the write, this file holds the old channels 1 and 2, which the restore at the
    // end puts back.
    ASSERT_EQ(home.run(Words({"read", "--channels", "1-2", "-o", some, "--device",
                              ser2net.rfc2217(), "--baud", "19200"}))
                  .status,
              0);

    const CliResult w =
        home.run(Words({"write", list, "--yes", "--verify", "--device", ser2net.raw()}));
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_TRUE(Holds(w.err,
                      "verified the frequency, lockout, delay and attenuator of 3 channels: the "
                      "scanner holds them as sent"));
    // Its backup names where it was taken; a raw port's speed is not this side's to know.
    std::vector<std::string> backups;
    for (const fs::path& entry : fs::directory_iterator(home.backups())) {
        backups.push_back(entry.string());
    }
    // Exactly one file: the write made its own backup, and the read into a file of the user's
    // choice added none.
    ASSERT_EQ(backups.size(), 1u);
    const std::string header = CrLfLines(TempDir::read(backups[0])).at(0);
    EXPECT_TRUE(Holds(header, ",port," + ser2net.raw() + ",baud,0,")) << header;

    const CliResult diff =
        home.run(Words({"diff", list, "--device", ser2net.rfc2217(), "--baud", "auto"}));
    // Status 0 means that the scanner, now read over the other form of connection, matches the
    // list just written.
    EXPECT_EQ(diff.status, 0) << diff.err;
    // The network device is kept as where the scanner is: a plain run goes there.
    EXPECT_TRUE(Holds(TempDir::read(home.home() + "/config/VELDRIX/veldrix-cli.conf"),
                      "Device=" + ser2net.rfc2217()));
    // No device is given, so this run and the restore after it depend on the one that was kept.
    const CliResult monitor = home.run(Words(
        {"monitor", "--for", "2s", "-o", home.home() + "/log.csv", "--channels-from", backups[0]}));
    EXPECT_EQ(monitor.status, 0) << monitor.err;
    // The simulator's record only grows, so a larger size after the restore shows that the traffic
    // reached this scanner.
    const std::size_t heard = sim.received().size();
    const CliResult r = home.run({"restore", "--yes", "--no-backup", QString::fromStdString(some)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.err, "the scanner holds them as the backup shows them")) << r.err;
    EXPECT_GT(sim.received().size(), heard) << "through the kept device";

    // The scanner on a port here now: a port given by number forgets the network device.
    // (ser2net ended first: on its way out it puts the line's settings back as it
    // found them, which would change them under the local port.)
    served.reset();
    const CliResult local = home.run(At(8, {"probe"}));
    EXPECT_EQ(local.status, 0) << local.err;
    EXPECT_FALSE(
        Holds(TempDir::read(home.home() + "/config/VELDRIX/veldrix-cli.conf"), "Device=rfc2217"));
    ASSERT_TRUE(sim.stop());
    const std::map<int, long> held = HeldChannels(sim.memoryFile());
    // The write had put 146.52 on channel 1, so finding 401.0 there again, as 4010000, proves that
    // the restore took effect and did not merely report success.
    EXPECT_EQ(held.at(1), 4010000);
    EXPECT_EQ(held.at(2), 4020000);
    EXPECT_EQ(held.at(300), 1465125);
}

TEST(Ser2netE2e, Ser2netKilledMidReadLeavesTheFileAndKeepsWhatWasRead) {
    REQUIRE_SER2NET();
    // The 5 ms delay stretches the read, leaving time to end ser2net before all the channels are
    // in.
    SimProcess sim(7, 19200, {"--delay-ms", "5"});
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string file = home.home() + "/channels.txt";
    TempDir::write_to(file, "what the user had\r\n");

    // Both forms use the same simulator and the same output file, but each gets a fresh ser2net,
    // as the pass before has killed its own.
    for (bool rfc2217 : {true, false}) {
        Ser2netProcess ser2net(DeviceOf(sim, 7), 19200, sim.dir().path().string());
        ASSERT_TRUE(ser2net.serving());
        const std::string device = rfc2217 ? ser2net.rfc2217() : ser2net.raw();
        SCOPED_TRACE(device);
        // The record still holds the first pass's traffic. Searching from this point keeps the
        // second pass from finding the old MA020 and killing ser2net too early.
        const std::size_t before = sim.received().size();
        QProcess cli;
        home.start(cli, Words({"read", "-o", file, "--device", device, "--baud", "19200"}));
        ASSERT_TRUE(waitUntil(
            [&] { return sim.received().find("MA020\r\n", before) != std::string::npos; }, 60000));
        ser2net.kill();
        ASSERT_TRUE(cli.waitForFinished(30000));
        const std::string err = cli.readAllStandardError().toStdString();
        EXPECT_EQ(cli.exitCode(), 3) << err;
        EXPECT_TRUE(Holds(err, "veldrix-cli: RADIO DISCONNECTED: the connection to " + device +
                                   " broke off"))
            << err;
        EXPECT_TRUE(Holds(err, "check ser2net there and run the command again")) << err;
        EXPECT_EQ(TempDir::read(file), "what the user had\r\n");
        const std::vector<std::string> lines = CrLfLines(TempDir::read(file + ".partial"));
        // The kill comes once channel 20 has been asked for, so channels 1 to 19 must be in the
        // file; fewer than 500 lines shows that the read really was cut short.
        ASSERT_GE(lines.size(), 19u);
        ASSERT_LT(lines.size(), 500u);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // Line k must belong to channel k + 1: for k = 8 the start is "CH009 ", for k = 9 it
            // is "CH010 ". A gap, a repeat or a broken line would fail here.
            ASSERT_EQ(lines[k].substr(0, 6),
                      "CH" + std::string(k + 1 < 10 ? "00" : "0") + std::to_string(k + 1) + " ")
                << "whole lines only";
        }
        // The range in the message must end at the last line really kept, so it is built from the
        // line count and not from a fixed number.
        EXPECT_TRUE(Holds(err, "what was read, channels 1-" + std::to_string(lines.size()) +
                                   ", is kept in " + file + ".partial"));
        // Removed so that the next pass cannot succeed on this pass's leftover.
        fs::remove(file + ".partial");
    }
}

TEST(Ser2netE2e, Ser2netKilledMidWriteSaysWhatWasProgrammed) {
    REQUIRE_SER2NET();
    SimProcess sim(6, 19200, {"--delay-ms", "10"});
    ASSERT_TRUE(sim.serving());
    Ser2netProcess ser2net(DeviceOf(sim, 6), 19200, sim.dir().path().string());
    ASSERT_TRUE(ser2net.serving());
    CliHome home(sim);
    std::string text;
    // Sixty channels, from 146.0 to 205.0 MHz, so that plenty are still unwritten when the
    // connection breaks near the tenth.
    for (int k = 0; k < 60; ++k) {
        text += std::to_string(146 + k) + ".0\r\n";
    }
    const std::string list = home.home() + "/long.txt";
    TempDir::write_to(list, text);
    QProcess cli;
    home.start(cli, Words({"write", list, "--yes", "--no-backup", "--device", ser2net.rfc2217()}));
    ASSERT_TRUE(
        waitUntil([&] { return sim.received().find("PM010 ") != std::string::npos; }, 60000));
    ser2net.kill();
    ASSERT_TRUE(cli.waitForFinished(30000));
    const std::string err = cli.readAllStandardError().toStdString();
    EXPECT_EQ(cli.exitCode(), 3) << err;
    EXPECT_TRUE(
        Holds(err, "RADIO DISCONNECTED: the connection to " + ser2net.rfc2217() + " broke off"))
        << err;
    // How far the write got differs from run to run, so only the fixed parts are checked: the
    // programmed range starts at 1, and a range ending at 60, the last of the list, is named as
    // well.
    EXPECT_TRUE(Holds(err, "channels programmed: 1-")) << err;
    EXPECT_TRUE(Holds(err, "-60")) << err;
    EXPECT_FALSE(fs::exists(home.home() + "/Output.txt")) << "no report of a write cut short";
}

TEST(Ser2netE2e, EachTroubleOnTheWaySaysItsOwnAndTouchesNothing) {
    REQUIRE_SER2NET();
    SimProcess sim(5, 19200, kQuick);
    ASSERT_TRUE(sim.serving());
    Ser2netProcess ser2net(DeviceOf(sim, 5), 19200, sim.dir().path().string());
    ASSERT_TRUE(ser2net.serving());
    TempDir elsewhere;
    // This ser2net listens like any other, which is why serving() holds; its missing device shows
    // only when a client connects. It gets a directory of its own, apart from the first one's.
    Ser2netProcess missing("/dev/veldrix-no-such-device", 19200, elsewhere.path().string());
    ASSERT_TRUE(missing.serving());
    CliHome home(sim);
    const std::string file = home.home() + "/channels.txt";
    TempDir::write_to(file, "what the user had\r\n");
    // The port was free when asked for and nothing is started on it, so a connection there is
    // refused.
    const std::string nobody = "tcp://127.0.0.1:" + std::to_string(FreeLocalPort());

    struct Row {
        const char* name;
        std::string device;
        int hold; // a port another client holds meanwhile; 0: none
        std::string says;
        std::string next;
    };
    const std::string raw = ser2net.raw();
    const std::string telnet = ser2net.rfc2217();
    const std::string telnetPort = std::to_string(ser2net.rfc2217Port());
    const std::string rawPort = std::to_string(ser2net.rawPort());
    // The two rows with a held client both hold the raw port. Asked for on that same port, ser2net
    // turns the second client away; asked for on the telnet port, it accepts the client but finds
    // the serial device taken. The two need different advice, so each has its own text.
    const std::vector<Row> rows = {
        {"nothing listens", nobody, 0, "refused the connection: nothing listens on its port",
         "check that ser2net runs"},
        {"a name that does not resolve", "tcp://veldrix-no-such-host.invalid:2000", 0,
         "the name veldrix-no-such-host.invalid does not resolve", "give its address instead"},
        {"telnet on a raw port", "tcp://127.0.0.1:" + telnetPort, 0, "speaks telnet, not raw TCP",
         "use rfc2217://127.0.0.1:" + telnetPort},
        {"raw on an RFC 2217 port", "rfc2217://127.0.0.1:" + rawPort, 0,
         "did not negotiate telnet: it looks like a raw TCP port",
         "use tcp://127.0.0.1:" + rawPort},
        {"another client on the port", raw, ser2net.rawPort(),
         "serves another client on that port (it answered \"Port already in use\")",
         "ser2net takes one client at a time"},
        {"another client on the device", telnet, ser2net.rawPort(),
         "has the scanner's serial device open for a client of another of its ports",
         "end the client on ser2net's other port"},
        {"ser2net without its device", missing.rfc2217(), 0,
         "could not open the scanner's serial device (Value or file not found)",
         "check the device of ser2net's connector line"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one row only: its end at the bottom of the loop lets go of the port before the
        // next row.
        std::optional<Holder> holder;
        if (row.hold != 0) {
            holder.emplace(row.hold);
            ASSERT_TRUE(holder->connected());
            // A connected socket says only that the port accepted the client, not yet that the
            // device is open.
            QThread::msleep(200); // ser2net has opened the device for it
        }
        const std::size_t heard = sim.received().size();
        const CliResult r = home.run(Words({"read", "-o", file, "--device", row.device}));
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_TRUE(Holds(r.err, row.says)) << r.err;
        EXPECT_TRUE(Holds(r.err, row.next)) << r.err;
        // The output file must survive a read that never started, and with no channel read there
        // must be no partial file either.
        EXPECT_EQ(TempDir::read(file), "what the user had\r\n");
        EXPECT_FALSE(fs::exists(file + ".partial"));
        EXPECT_EQ(sim.received().size(), heard) << "nothing reached the scanner";
    }
    EXPECT_FALSE(fs::exists(home.home() + "/config/VELDRIX/veldrix-cli.conf"))
        << "nothing found, nothing kept";
}

// The configuration the README gives for the scanner's machine, as it stands there: only
// the adapter's name (the simulator's line here) and its port (a free one) differ.
TEST(Ser2netE2e, TheReadmesConfigurationServesTheScanner) {
    REQUIRE_SER2NET();
    const std::string readme = TempDir::read(VELDRIX_README);
    // The block is known by its indented first line. The newline in the search text ties it to the
    // start of a line, and from + 1 below steps over it.
    const std::size_t from = readme.find("\n    %YAML 1.1\n");
    ASSERT_NE(from, std::string::npos) << "no ser2net configuration in the README";
    std::string yaml;
    std::istringstream lines(readme.substr(from + 1));
    // The loop ends at the first line without four leading blanks, an empty one included. The
    // blanks are cut off because the README's indentation is not part of the YAML.
    for (std::string line; std::getline(lines, line) && line.rfind("    ", 0) == 0;) {
        yaml += line.substr(4) + "\n";
    }
    const std::string accepter = "accepter: telnet(rfc2217),tcp(nodelay),127.0.0.1,7000";
    const std::string adapter = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1XYZ-if00-port0";
    // Both texts must be there word for word, since the replacements below use the found positions
    // without checking them again.
    ASSERT_NE(yaml.find(accepter), std::string::npos) << yaml;
    ASSERT_NE(yaml.find(adapter), std::string::npos) << yaml;
    ASSERT_NE(readme.find("ssh -N -L 7000:127.0.0.1:7000 you@scanner-box &"), std::string::npos);

    SimProcess sim(2, 19200, kQuick, Memory({{1, 1465200}}));
    ASSERT_TRUE(sim.serving());
    const int port = FreeLocalPort();
    yaml.replace(yaml.find(adapter), adapter.size(), DeviceOf(sim, 2));
    // Points at the last four characters of the accepter text, the port 7000. It is worked out
    // only after the adapter has been replaced, because a device name of another length can shift
    // what follows it.
    const std::size_t at = yaml.find(accepter) + accepter.size() - 4;
    yaml.replace(at, 4, std::to_string(port));
    Ser2netProcess ser2net(sim.dir().path().string(), yaml, port);
    ASSERT_TRUE(ser2net.serving()) << yaml;
    CliHome home(sim);
    const std::string device = "rfc2217://127.0.0.1:" + std::to_string(port);
    // No speed is given, so the probe has to manage with what the README's configuration provides.
    const CliResult probe = home.run(Words({"probe", "--device", device}));
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.out, "VR1.00\n");
    const std::string file = home.home() + "/channels.txt";
    // No device here either: the read goes to the one that the successful probe kept.
    const CliResult read =
        home.run({"read", "--channels", "1", "-o", QString::fromStdString(file)});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(CrLfLines(TempDir::read(file)),
              std::vector<std::string>{"CH001 146.5200 >C001 F01465200 TF DF LF AF RF N000"});
}

TEST(Ser2netE2e, AHostNameIsEscapedInMessages) {
    // U+009B is a terminal's control sequence introducer; it passes as a UTF-8 name.
    SimProcess sim(4, 19200, kQuick);
    CliHome home(sim);
    // The literal is split after the escape on purpose: a hex escape takes in every hex digit that
    // follows, so "\x9b2" in one piece would be read as a single, larger number. This test needs
    // no ser2net, since the name fails to resolve before any connection is made.
    const CliResult r = home.run({"probe", "--device",
                                  "tcp://a\xc2\x9b"
                                  "2Jb.invalid:2000"});
    EXPECT_EQ(r.status, 3) << r.err;
    // The raw bytes must not appear anywhere in the output, or a terminal could act on them
    // instead of showing them.
    EXPECT_EQ(r.err.find("\xc2\x9b"), std::string::npos) << r.err;
    EXPECT_TRUE(Holds(r.err, "does not resolve")) << r.err;
}

TEST(Ser2netE2e, TheAnswerWaitAllowsForTheRoundTripItMeasured) {
    REQUIRE_SER2NET();
    // Only channel 2 holds a frequency. An answer taken for the wrong channel would therefore show
    // in the file as 146.5250 on the wrong line.
    SimProcess sim(3, 19200, kQuick, Memory({{2, 1465250}}));
    ASSERT_TRUE(sim.serving());
    Ser2netProcess ser2net(DeviceOf(sim, 3), 19200, sim.dir().path().string());
    ASSERT_TRUE(ser2net.serving());
    // 1.2 s there and back: longer than the wait for an answer on a local line.
    DelayRelay slow(ser2net.rfc2217Port(), 600);
    ASSERT_TRUE(slow.serving());
    CliHome home(sim);
    const std::string file = home.home() + "/far.txt";
    // The speed is given, so no search over speeds adds to the time, and three channels are enough
    // to show that each answer is waited for.
    const CliResult r =
        home.run(Words({"read", "-o", file, "--channels", "1-3", "--device",
                        "rfc2217://127.0.0.1:" + std::to_string(slow.port()), "--baud", "19200"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(CrLfLines(TempDir::read(file)),
              (std::vector<std::string>{"CH001 0.0000 >C001 F00000000 TF DF LF AF RF N000",
                                        "CH002 146.5250 >C002 F01465250 TF DF LF AF RF N000",
                                        "CH003 0.0000 >C003 F00000000 TF DF LF AF RF N000"}));
}

} // namespace
} // namespace veldrix::testing
