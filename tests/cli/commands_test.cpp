// Connecting, and the commands that need no transfer: ports, probe, send, clear.
#include "cli_rig.h"
#include "platform/net/network_trouble.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// Runs each row twice. The first run starts from the row's two stores and checks where the scanner
// was looked for and what was kept; the second, after a success, uses the same arguments and must
// find the scanner at once and write nothing.
TEST(CliConnect, WhereItLooksAndWhatItKeepsOfWhereItFoundTheScanner) {
    using Values = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Values window; // the window's settings, read only
        Values own;    // what veldrix-cli kept
        std::vector<std::string> args;
        std::optional<int> scannerBaud; // none: it answers at any speed
        int status;
        // The number the port was opened with. Rows that reach a device by --device or by a kept
        // network device expect 1 here, whatever number is kept.
        int port;
        // One entry for each try, silent ones included. With 9600 kept and the scanner at 19200
        // this is {9600, 19200}; a try limited by --baud 9600 gives {9600} and ends with status 3.
        std::vector<int> bauds; // opened at, in turn
        Values kept;            // veldrix-cli's settings afterwards
    };
    // The order of sources shows in the rows: arguments first, then what veldrix-cli kept, then
    // the window's port, then port 1. The window's Bd never decides the speed: the row with Bd 1
    // beside a kept 19200 opens at 19200 because of the kept value, and a first run with nothing
    // kept starts at 9600.
    const std::vector<Case> cases = {
        {"empty stores: port 1, 9600 first",
         {},
         {},
         {"probe"},
         {},
         0,
         1,
         {9600},
         {{"Port", "1"}, {"Baud", "9600"}}},
        {"first run: the window's port, never its speed",
         {{"Port", " 7 "}, {"Bd", "0"}, {"Sort", "1"}},
         {},
         {"probe"},
         {},
         0,
         7,
         {9600},
         {{"Port", "7"}, {"Baud", "9600"}}},
        {"a scanner at 19200 is found at the second try",
         {{"Port", "2"}},
         {},
         {"probe"},
         19200,
         0,
         2,
         {9600, 19200},
         {{"Port", "2"}, {"Baud", "19200"}}},
        {"the kept port and speed over the window's",
         {{"Port", "7"}, {"Bd", "1"}},
         {{"Port", "5"}, {"Baud", "19200"}},
         {"probe"},
         {},
         0,
         5,
         {19200},
         {{"Port", "5"}, {"Baud", "19200"}}},
        {"the scanner set to the other speed since",
         {},
         {{"Port", "5"}, {"Baud", "19200"}},
         {"read", "--channels", "1"},
         9600,
         0,
         5,
         {19200, 9600},
         {{"Port", "5"}, {"Baud", "9600"}}},
        {"--baud auto is the same",
         {},
         {{"Port", "5"}, {"Baud", "19200"}},
         {"probe", "--baud", "auto"},
         9600,
         0,
         5,
         {19200, 9600},
         {{"Port", "5"}, {"Baud", "9600"}}},
        {"the arguments over both, and kept",
         {{"Port", "2"}},
         {{"Port", "5"}, {"Baud", "19200"}},
         {"probe", "--port", "4", "--baud", "9600"},
         {},
         0,
         4,
         {9600},
         {{"Port", "4"}, {"Baud", "9600"}}},
        {"--baud tries that speed alone, and nothing is kept",
         {},
         {{"Port", "5"}, {"Baud", "19200"}},
         {"probe", "--baud", "9600"},
         19200,
         3,
         5,
         {9600},
         {{"Port", "5"}, {"Baud", "19200"}}},
        {"a device is not kept as the port",
         {},
         {{"Port", "5"}, {"Baud", "9600"}},
         {"probe", "--device", "/dev/ttyUSB1"},
         19200,
         0,
         1,
         {9600, 19200},
         {{"Port", "5"}, {"Baud", "19200"}}},
        {"a network device is kept as where the scanner is",
         {},
         {{"Port", "5"}, {"Baud", "9600"}},
         {"probe", "--device", "RFC2217://box:2001"},
         19200,
         0,
         1,
         {9600, 19200},
         {{"Port", "5"}, {"Baud", "19200"}, {"Device", "rfc2217://box:2001"}}},
        {"a plain run goes to the network device kept",
         {{"Port", "2"}},
         {{"Port", "5"}, {"Baud", "19200"}, {"Device", "rfc2217://box:2001"}},
         {"probe"},
         {},
         0,
         1,
         {19200},
         {{"Port", "5"}, {"Baud", "19200"}, {"Device", "rfc2217://box:2001"}}},
        {"a raw network port is tried once, and its speed is not this side's",
         {},
         {{"Port", "5"}, {"Baud", "19200"}},
         {"probe", "--device", "tcp://box:2000", "--baud", "auto"},
         {},
         0,
         1,
         {19200},
         {{"Port", "5"}, {"Baud", "19200"}, {"Device", "tcp://box:2000"}}},
        {"a port given by number forgets the network device",
         {},
         {{"Port", "5"}, {"Baud", "9600"}, {"Device", "tcp://box:2000"}},
         {"probe", "--port", "4"},
         {},
         0,
         4,
         {9600},
         {{"Port", "4"}, {"Baud", "9600"}, {"Device", ""}}},
        {"a kept device that is not a network one reads as none",
         {},
         {{"Port", "5"}, {"Baud", "9600"}, {"Device", "/dev/ttyUSB0"}},
         {"probe"},
         {},
         0,
         5,
         {9600},
         {{"Port", "5"}, {"Baud", "9600"}, {"Device", "/dev/ttyUSB0"}}},
        {"kept values that are none read as none",
         {{"Port", "2"}},
         {{"Port", "99"}, {"Baud", "4800"}},
         {"probe"},
         {},
         0,
         2,
         {9600},
         {{"Port", "2"}, {"Baud", "9600"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        // Replaces the Port 3 the rig starts with, so a row with an empty store really has no port
        // to take from the window and falls to port 1.
        rig.settings.values = row.window;
        rig.own.values = row.own;
        rig.scannerBaud = row.scannerBaud;
        std::vector<int> bauds;
        // This is the rig's responder, with its speed check inside. Wrapping it from outside lets
        // the lines of a try at the wrong speed be counted before the rig drops them.
        const FakeSerialPort::Responder scanner = rig.port.responder;
        rig.port.responder = [&bauds, scanner](FakeSerialPort& p, const std::string& line) {
            // VR opens the exchange at each speed, so recording the speed on that line alone gives
            // one entry a try, however many lines follow.
            if (line == "VR") {
                bauds.push_back(p.openedBaud);
            }
            scanner(p, line);
        };
        EXPECT_EQ(rig.run(row.args), row.status) << rig.err.str();
        EXPECT_EQ(rig.port.openedPort, row.port);
        EXPECT_EQ(bauds, row.bauds);
        // The whole map is compared, so a key added or dropped by mistake fails the row as well as
        // a wrong value.
        EXPECT_EQ(rig.own.values, row.kept);
        // Looks at the writes themselves: putting back a value that was already there would leave
        // the map equal and still fail here.
        EXPECT_TRUE(rig.settings.writes.empty()) << "the window's settings are never written";
        EXPECT_FALSE(rig.port.isOpen()) << "closed again at the end";
        // Found where it was kept: nothing to write again.
        if (row.status == 0) {
            rig.own.writes.clear();
            // Pins the scanner to the speed that worked, also in rows where it answered at any. A
            // second run that began at the other speed would then need two tries and fail the
            // count below.
            rig.scannerBaud = row.bauds.back();
            // The responder holds this vector by reference, so emptying it starts the count again
            // without arming the port anew.
            bauds.clear();
            EXPECT_EQ(rig.run(row.args), 0);
            EXPECT_EQ(bauds.size(), 1u) << "the kept speed first";
            EXPECT_TRUE(rig.own.writes.empty());
        }
    }
}

// What the settings hold that cannot be used is said, not taken for something else:
// Port=abc is not port 1, a settings file that is no file of settings is passed over.
TEST(CliConnect, SettingsThatCannotBeUsedAreSaidAndPassedOver) {
    struct Case {
        const char* name;
        // Changes the fresh rig before the run; what it leaves alone keeps the rig's defaults,
        // among them the window's port 3 and an empty store of veldrix-cli's own.
        std::function<void(CliRig&)> arrange;
        int port; // the port tried
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"a kept port that is no number",
         [](CliRig& rig) {
             // 4 is neither the rig's usual 3 nor the last resort 1, so opening it proves that the
             // bad kept port gave way to the window's.
             rig.settings.values = {{"Port", "4"}};
             // Both values are bad at once: each must get its own message, and the first must not
             // hide the second.
             rig.own.values = {{"Port", "abc"}, {"Baud", "fast"}};
         },
         4,
         {"veldrix-cli: veldrix-cli's settings hold Port=abc, which is no port number from 1 to "
          "32: it is passed over\n",
          "veldrix-cli: veldrix-cli's settings hold Baud=fast, which is neither 9600 nor 19200: "
          "it is passed over\n"}},
        {"veldrix-cli's own file passed over",
         [](CliRig& rig) {
             // The store does hold a usable port, yet 3 is expected: once the file is passed over,
             // even a good value in it must not count.
             rig.own.values = {{"Port", "5"}};
             rig.own.passedOverText = "/c/veldrix-cli.conf is a named pipe, not a regular file";
         },
         3, // the window's
         {"veldrix-cli: /c/veldrix-cli.conf is a named pipe, not a regular file: nothing is read "
          "from it or kept in it\n"}},
        {"the window's file passed over",
         [](CliRig& rig) {
             // With the window's file passed over and nothing kept by veldrix-cli, no source is
             // left, so the port tried is 1 and not this 4.
             rig.settings.values = {{"Port", "4"}};
             rig.settings.passedOverText = "/c/VELDRIX.conf is a folder, not a regular file";
         },
         1,
         {"veldrix-cli: /c/VELDRIX.conf is a folder, not a regular file: the window's port is not "
          "read from it\n"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        row.arrange(rig);
        // Unusable settings are a warning: the probe goes on with the next source and still ends
        // with 0.
        EXPECT_EQ(rig.run({"probe"}), 0) << rig.err.str();
        EXPECT_EQ(rig.port.openedPort, row.port);
        // Each text is looked for separately, so a row does not fix the order of its messages.
        for (const std::string& says : row.says) {
            EXPECT_TRUE(Holds(rig.err.str(), says)) << rig.err.str();
        }
    }
}

// Each row brings about one trouble and expects the message together with the status a script
// would act on: 2 when a setting or an argument cannot be used, 3 when the port does not open or
// the scanner does not answer.
TEST(CliConnect, FailuresInTheWindowsWordsWithTheirExitStatus) {
    struct Case {
        const char* name;
        std::function<void(CliRig&)> arrange;
        std::vector<std::string> args;
        int status;
        // A part of the error stream, not all of it, so a row may give just the lines it is about.
        std::string says;
    };
    const std::vector<Case> cases = {
        {"port held by another program: in use, not a matter of permissions",
         [](CliRig& r) {
             // Code 2 also comes with "Permission denied" further down, where the advice is to
             // join a group. Only the text tells the two apart, so the code alone cannot choose
             // the message.
             r.port.openFailure = Failure{2, "Permission error while locking the device"};
         },
         {"probe"},
         3,
         "veldrix-cli: port 3 (" + kRigPortDevice + ") is in use by another program: 'fuser -v " +
             kRigPortDevice + "' (package psmisc) names it; close it and run this again\n"},
        {"port held by the VELDRIX window, as its lock says",
         [](CliRig& r) {
             r.port.openFailure = Failure{2, "Permission error while locking the device"};
             // Set on the environment after the rig is built, because the rig leaves it unset; the
             // row above shows the message when no holder is known.
             r.env.portHolder = [](const std::string& device) {
                 // A check inside the hook would pass unnoticed if the hook were never called; the
                 // process number 4242 in the expected message shows that it was.
                 EXPECT_EQ(device, kRigPortDevice);
                 return std::optional<PortHolder>(PortHolder{4242, "VELDRIX", "veldrix"});
             };
         },
         {"probe"},
         3,
         "is in use by another program: the VELDRIX window holds it (process 4242); press CLOSE "
         "there, or close the window, and run this again\n"},
        {"a device that is not there: its path, and where to look",
         [](CliRig& r) {
             // A device given by path is named by that path alone, without a port number, and the
             // advice turns to finding the device instead of the program that holds it.
             r.port.openFailure = Failure{1, "No such file or directory"};
         },
         {"probe", "--device", "/dev/ttyUSB7"},
         3,
         "veldrix-cli: /dev/ttyUSB7: there is no such device; is the adapter plugged in?\n"
         "veldrix-cli: 'veldrix-cli ports --find' looks for the scanner on every serial device "
         "and COMn link, at both speeds\n"},
        {"a device its user may not open",
         [](CliRig& r) {
             r.port.openFailure = Failure{2, "Permission denied"};
         },
         {"probe"},
         3,
         "you may not open the device; join the group that may (dialout: usermod -a -G dialout "
         "YOUR_NAME, as root), then log out and in again\n"},
        {"saved port the window cannot use",
         [](CliRig& r) { r.settings.values["Port"] = "abc"; },
         {"probe"},
         2,
         "veldrix-cli: Invalid Com Port\n"},
        {"scanner at the other speed than --baud",
         [](CliRig& r) { r.scannerBaud = 9600; },
         {"probe", "--baud", "19200"},
         3,
         "veldrix-cli: RADIO NOT FOUND on port 3 (" + kRigPortDevice +
             ") at 19200 baud\n"
             "veldrix-cli: --baud auto tries both speeds; on the scanner, hold E for 2 s until RMT "
             "shows\n"},
        {"silent scanner, both speeds",
         [](CliRig& r) { r.scannerBaud = 4800; },
         {"send", "VR"},
         3,
         "veldrix-cli: RADIO NOT FOUND on port 3 (" + kRigPortDevice +
             ") at 9600 or 19200 baud\n"
             "veldrix-cli: on the scanner, hold E for 2 s until RMT shows, and check the cable and "
             "the port\n"},
        {"silent device",
         [](CliRig& r) { r.scannerBaud = 4800; },
         {"probe", "--device", "/dev/ttyUSB7"},
         3,
         "veldrix-cli: RADIO NOT FOUND on /dev/ttyUSB7 at 9600 or 19200 baud\n"},
        {"a network port that will not open says its own words and what to do",
         [](CliRig& r) {
             // Host and port repeat those of the --device argument below. The failure text is made
             // by the network code itself from this struct, so the row checks the words a real
             // refusal would bring, with the advice for port 2000 after them.
             net::DeviceText box;
             box.kind = net::DeviceKind::RawTcp;
             box.host = "box";
             box.port = 2000;
             r.port.openFailure = net::TroubleFailure(net::Trouble::Refused, box);
         },
         {"probe", "--device", "tcp://box:2000"},
         3,
         "veldrix-cli: box refused the connection: nothing listens on its port 2000\n"
         "veldrix-cli: on the scanner's machine, check that ser2net runs (systemctl status "
         "ser2net) and that an accepter of its configuration has port 2000; through an SSH "
         "tunnel, check that the tunnel is up\n"},
        {"a silent scanner behind a raw port: ser2net's speed, tried once",
         [](CliRig& r) { r.scannerBaud = 4800; },
         {"probe", "--device", "tcp://box:2000"},
         3,
         "veldrix-cli: RADIO NOT FOUND on tcp://box:2000 (at the speed of ser2net's connector "
         "line)\n"
         "veldrix-cli: ser2net answered, the scanner did not: on the scanner, hold E for 2 s until "
         "RMT shows; on the scanner's machine, check the device and the speed (9600 or 19200, "
         "8N1) of ser2net's connector line, and the cable\n"},
        {"a silent scanner behind RFC 2217, both speeds",
         [](CliRig& r) { r.scannerBaud = 4800; },
         {"probe", "--device", "rfc2217://box:2001"},
         3,
         "veldrix-cli: RADIO NOT FOUND on rfc2217://box:2001 at 9600 or 19200 baud\n"
         "veldrix-cli: ser2net answered, the scanner did not: on the scanner, hold E for 2 s until "
         "RMT shows; on the scanner's machine, check the device of ser2net's connector line, and "
         "the cable\n"},
        {"a device text that names no network port",
         [](CliRig&) {},
         {"probe", "--device", "tcp://box"},
         2,
         "veldrix-cli: --device 'tcp://box': a port must follow the host"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        row.arrange(rig);
        EXPECT_EQ(rig.run(row.args), row.status);
        EXPECT_TRUE(Holds(rig.err.str(), row.says));
        // Failures speak on the error stream alone, so a script that reads standard output gets
        // nothing it could take for an answer.
        EXPECT_EQ(rig.out.str(), "");
        EXPECT_FALSE(rig.port.isOpen());
        // MA reads a channel and AC clears the memory. Neither may have gone out, since a failed
        // connection has to end the run before the command's own work.
        EXPECT_EQ(rig.sent("MA").size() + rig.sent("AC").size(), 0u);
    }
}

// Each port between the session and the line passes the network's round trip on: a
// scanner 1.5 s away is found and read, where a local line would have given up.
TEST(CliConnect, TheWaitsAllowForTheNetworksRoundTrip) {
    // 0 is the control: it shows that a reply after 1.5 s is too late for a local line, and so
    // that the second pass succeeds because of the stated round trip.
    for (int roundTripMs : {0, 1500}) {
        SCOPED_TRACE(roundTripMs);
        CliRig rig;
        // Just what the port says of its line. The real lateness is the reply delay below, the
        // same in both passes, so the claim is the sole difference between them.
        rig.port.roundTripMsToSay = roundTripMs;
        rig.replyDelayMs = 1500;
        rig.preload(2, 146.525);
        const int status = rig.run({"read", "--channels", "1-2", "--device", "rfc2217://box:2001"});
        if (roundTripMs == 0) {
            EXPECT_EQ(status, 3);
            EXPECT_TRUE(Holds(rig.err.str(), "RADIO NOT FOUND")) << rig.err.str();
        } else {
            EXPECT_EQ(status, 0) << rig.err.str();
            // 146.525 MHz is stored as 1465250 units of 100 Hz and comes back in the C002 answer
            // padded to eight digits, F01465250.
            EXPECT_TRUE(Holds(rig.out.str(), "CH002 146.5250 >C002 F01465250")) << rig.out.str();
        }
    }
}

TEST(CliConnect, AutoSaysAtWhichSpeedTheScannerAnswered) {
    CliRig rig;
    // A speed is kept but no port, so the port is still the window's 3, and the first try is made
    // at 19200, where this scanner stays silent.
    rig.own.values = {{"Baud", "19200"}};
    rig.scannerBaud = 9600;
    EXPECT_EQ(rig.run({"probe", "--baud", "auto"}), 0) << rig.err.str();
    // The answer goes to standard output and the speed found to the error stream, so the output
    // can be piped on without the remark.
    EXPECT_EQ(rig.out.str(), "VR1.00\n");
    EXPECT_EQ(rig.err.str(), "veldrix-cli: the scanner answered on port 3 (" + kRigPortDevice +
                                 ") at 9600 baud\n");
    // Opened at 19200 in vain, then at 9600: the speed is changed by opening the port again.
    EXPECT_EQ(rig.port.openCount, 2);
    EXPECT_EQ(rig.port.openedBaud, 9600);
}

TEST(CliSend, OneLineAndTheScannersAnswer) {
    CliRig rig;
    rig.preload(12, 146.5125);
    EXPECT_EQ(rig.run({"send", "MA012"}), 0) << rig.err.str();
    EXPECT_EQ(rig.out.str(), "C012 F01465125 TF DF LF AF RF N000\n");
    // The lines before MA012 are those of connecting. The command's line must follow them
    // directly, with nothing sent in between.
    EXPECT_TRUE(Holds(rig.port.written, "VR\r\nQUF\r\nRIF\r\nIDF\r\nMA012\r\n"));

    // A line that writes is sent just as given. Channel 1 is in none of the rig's fault sets, so
    // the simulator stores the value.
    EXPECT_EQ(rig.run({"send", "PM001 01465125"}), 0);
    EXPECT_EQ(rig.out.str(), "OK\n");
    // The eight digits 01465125 are read back as the number 1465125, which is 146.5125 MHz.
    EXPECT_EQ(rig.held(1), 1465125);
}

// The whole display is 41 lines, the last without its CR, and may come in pieces: all
// of it is shown, not its first line.
TEST(CliSend, TheWholeDisplayIsShownWhole) {
    CliRig rig;
    rig.preload(12, 146.5125);
    // The reply arrives in three pieces with gaps between them, the last carrying whatever is
    // left. A reader that stopped at the first pause or the first CR would lose most of it.
    rig.simulated.fault =
        ForLine("LCD", Delivery::InPieces({{20, 20}, {100, 200}, {Delivery::kRest, 400}}));
    // Given to the scanner core directly, not over the port, so that channel 12 is on the display
    // before the run begins; the CHN and FRQ lines below depend on it.
    rig.scanner.execute("MA012");
    EXPECT_EQ(rig.run({"send", "LCD"}), 0) << rig.err.str();
    const std::string out = rig.out.str();
    // 41 line ends for 41 lines means that the last one, which comes without its CR, is ended as
    // well.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 41) << out;
    EXPECT_EQ(out.rfind("P -\nE -\n", 0), 0u) << out;
    EXPECT_TRUE(Holds(out, "\nCHN [012]\nFRQ [ 146.5125]\n"));
    EXPECT_TRUE(Holds(out, "\nLINE2 ["));
    EXPECT_EQ(rig.err.str(), "");

    // Takes the place of the fault above. An ERR is still an answer: it is shown on standard
    // output like any other, but the status is 1, where silence gives 3.
    rig.simulated.fault = ForLine("LCD", Delivery::Instead("ERR\r", 20));
    EXPECT_EQ(rig.run({"send", "LCD"}), 1);
    EXPECT_EQ(rig.out.str(), "ERR\n");
}

TEST(CliSend, NoAnswerIsAFailure) {
    CliRig rig;
    // Slows this one line. The lines of connecting keep the usual 20 ms, so the run gets past the
    // search for the scanner and the failure belongs to the command; a delay set beforehand would
    // end in RADIO NOT FOUND instead.
    rig.onLine = [&rig](const std::string& line) {
        if (line == "KEY00") {
            rig.replyDelayMs = 5000; // far past the deadline
        }
    };
    EXPECT_EQ(rig.run({"send", "KEY00"}), 3);
    EXPECT_EQ(rig.err.str(), "veldrix-cli: RADIO NOT ANSWERING\n");
}

// Consent comes from --yes or from a y typed at a terminal. The rows also fix when it is asked
// for: a script without --yes is turned away with 2 before the port is opened, while a user is
// asked once the port has been opened, and a no then ends with 1.
TEST(CliClear, OnlyWithConsent) {
    struct Case {
        const char* name;
        bool terminal;
        std::deque<std::string> typed;
        std::vector<std::string> args;
        int status;
        bool cleared;
        int opened;
    };
    const std::vector<Case> cases = {
        {"a script without --yes", false, {}, {"clear"}, 2, false, 0},
        {"a script with --yes", false, {}, {"clear", "--yes"}, 0, true, 1},
        {"the user says no", true, {"n"}, {"clear"}, 1, false, 1},
        {"the user says yes", true, {"y"}, {"clear"}, 0, true, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        // Channel 9 is the witness: its frequency is 0 afterwards if the memory was cleared, and
        // still 1550000 if it was not.
        rig.preload(9, 155.0);
        rig.terminal.input = row.terminal;
        rig.terminal.typed = row.typed;
        EXPECT_EQ(rig.run(row.args), row.status) << rig.err.str();
        // Compares two truth values, so a row fails both when the memory outlives a yes and when
        // it is lost without one.
        EXPECT_EQ(rig.held(9) == 0, row.cleared);
        EXPECT_EQ(rig.port.openCount, row.opened);
        if (row.cleared) {
            // An empty line follows AC on the wire, and the clear counts as sent only with both.
            EXPECT_TRUE(Holds(rig.port.written, "AC\r\n\r\n"));
            EXPECT_EQ(rig.out.str(), "OK\n");
        }
        if (row.terminal) {
            // The question goes to the error stream, which leaves OK as the whole of standard
            // output when the user agrees.
            EXPECT_TRUE(Holds(rig.err.str(), "This will clear all the radio? [y/N]"));
        }
    }
}

#ifndef _WIN32 // the links of the window's ports are for POSIX systems
TEST(CliPorts, DevicesAndTheWindowsLinks) {
    CliRig rig;
    rig.env.serialDevices = [] {
        // The two ids are printed as four hex digits with their leading zero, 0403:6001.
        cli::SerialDevice usb{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K", 0x0403, 0x6001};
        // Nothing is known of this device beyond its path, so one remark stands in for the
        // description, and the maker, serial and USB parts are left out altogether.
        cli::SerialDevice plain{"/dev/ttyS0", "", "", "", std::nullopt, std::nullopt};
        return std::vector<cli::SerialDevice>{usb, plain};
    };
    // create_symlink does not make missing parent folders, so the folder has to be there first.
    std::filesystem::create_directories(rig.env.portsFolder);
    std::filesystem::create_symlink("/dev/null", rig.env.portsFolder + "/COM2");
    EXPECT_EQ(rig.run({"ports"}), 0);
    EXPECT_EQ(rig.out.str(),
              "Serial devices:\n"
              "  /dev/ttyUSB0: FT232R USB UART, maker FTDI, serial A10K, USB 0403:6001\n"
              "  /dev/ttyS0: (no description)\n"
              "Ports of the window (" +
                  rig.env.portsFolder +
                  "):\n"
                  "  COM2 -> /dev/null\n");

    EXPECT_EQ(rig.run({"ports", "link", "4", "/dev/zero"}), 0);
    EXPECT_EQ(rig.out.str(), "COM4 -> /dev/zero\n");
    // The path is in the rig's private folder and nothing was created there, so the link is
    // refused for want of a target, with 3.
    EXPECT_EQ(rig.run({"ports", "link", "4", rig.dir.file("nothing")}), 3);
    EXPECT_EQ(rig.run({"ports", "unlink", "2"}), 0);
    // The same call as before, now with no link left: the first removes COM2 and gives 0, the
    // repeat gives 5. The order of the two is what is tested.
    EXPECT_EQ(rig.run({"ports", "unlink", "2"}), 5);
    EXPECT_TRUE(Holds(rig.err.str(), "there is no link for port 2"));
    // The count runs over all the calls above, since a new run empties the streams but not the
    // port's record.
    EXPECT_EQ(rig.port.openCount, 0) << "ports never opens a port";
}

#endif

TEST(CliRun, HelpVersionAndUsageErrors) {
    CliRig rig;
    // The word "test" in the answer is the version the rig hands to cli::Run.
    EXPECT_EQ(rig.run({"--version"}), 0);
    EXPECT_EQ(rig.out.str(), "veldrix-cli test\n");
    EXPECT_EQ(rig.run({"read", "--help"}), 0);
    EXPECT_TRUE(Holds(rig.out.str(), "usage: veldrix-cli read"));
    // Channel 0 is outside the scanner's range, so the arguments are refused with 2 and a pointer
    // to the help of the command in question.
    EXPECT_EQ(rig.run({"read", "--channels", "0-9"}), 2);
    // The usage text of the run before is gone because each run starts with empty streams, so this
    // checks the refused one alone.
    EXPECT_EQ(rig.out.str(), "");
    EXPECT_TRUE(Holds(rig.err.str(), "try 'veldrix-cli read --help'"));
    EXPECT_EQ(rig.port.openCount, 0);
}

} // namespace
} // namespace veldrix::testing
