// Connecting, and the commands that need no transfer: ports, probe, send, clear.
#include "cli_rig.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

TEST(CliConnect, TheWindowsSavedPortAndSpeedAndNothingWritten) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> saved;
        std::vector<std::string> args;
        int port;
        int baud;
    };
    const std::vector<Case> cases = {
        {"empty store: the window's defaults", {}, {"probe"}, 1, 9600},
        {"saved port and 19200", {{"Port", " 7 "}, {"Bd", "0"}}, {"probe"}, 7, 19200},
        {"saved 9600 as the window reads it", {{"Port", "2"}, {"Bd", " 1.0"}}, {"probe"}, 2, 9600},
        {"arguments over the store",
         {{"Port", "2"}, {"Bd", "1"}},
         {"probe", "--port", "5", "--baud", "19200"},
         5,
         19200},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        rig.settings.values = row.saved;
        EXPECT_EQ(rig.run(row.args), 0) << rig.err.str();
        EXPECT_EQ(rig.port.openedPort, row.port);
        EXPECT_EQ(rig.port.openedBaud, row.baud);
        EXPECT_EQ(rig.out.str(), "VR1.00\n");
        EXPECT_TRUE(rig.settings.writes.empty());
        EXPECT_FALSE(rig.port.isOpen()) << "closed again at the end";
    }
}

TEST(CliConnect, FailuresInTheWindowsWordsWithTheirExitStatus) {
    struct Case {
        const char* name;
        std::function<void(CliRig&)> arrange;
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"port held by another program",
         [](CliRig& r) {
             r.port.openFailure = Failure{2, "Permission error while locking the device"};
         },
         {"probe"},
         3,
         "veldrix-cli: Com Port 3 Error: 2 Permission error while locking the device\n"},
        {"a device that is not there",
         [](CliRig& r) {
             r.port.openFailure = Failure{1, "No such file or directory"};
         },
         {"probe", "--device", "/dev/ttyUSB7"},
         3,
         "veldrix-cli: Com Port /dev/ttyUSB7 Error: 1 No such file or directory\n"},
        {"saved port the window cannot use",
         [](CliRig& r) { r.settings.values["Port"] = "abc"; },
         {"probe"},
         2,
         "veldrix-cli: Invalid Com Port\n"},
        {"scanner at the other speed",
         [](CliRig& r) { r.scannerBaud = 9600; },
         {"probe"},
         3,
         "veldrix-cli: RADIO NOT FOUND\nveldrix-cli: PRESS [E] FOR 2S, SPEED 19200BDS\n"},
        {"silent scanner, both speeds",
         [](CliRig& r) { r.scannerBaud = 4800; },
         {"send", "VR", "--baud", "auto"},
         3,
         "veldrix-cli: RADIO NOT FOUND\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        row.arrange(rig);
        EXPECT_EQ(rig.run(row.args), row.status);
        EXPECT_TRUE(Holds(rig.err.str(), row.says));
        EXPECT_EQ(rig.out.str(), "");
        EXPECT_FALSE(rig.port.isOpen());
        EXPECT_EQ(rig.sent("MA").size() + rig.sent("AC").size(), 0u);
    }
}

TEST(CliConnect, AutoTriesTheSavedSpeedThenTheOther) {
    CliRig rig; // saved: 19200
    rig.scannerBaud = 9600;
    EXPECT_EQ(rig.run({"probe", "--baud", "auto"}), 0) << rig.err.str();
    EXPECT_EQ(rig.out.str(), "VR1.00\n");
    EXPECT_EQ(rig.err.str(), "veldrix-cli: the scanner answered at 9600 baud\n");
    EXPECT_EQ(rig.port.openCount, 2);
    EXPECT_EQ(rig.port.openedBaud, 9600);
}

TEST(CliSend, OneLineAndTheScannersAnswer) {
    CliRig rig;
    rig.preload(12, 146.5125);
    EXPECT_EQ(rig.run({"send", "MA012"}), 0) << rig.err.str();
    EXPECT_EQ(rig.out.str(), "C012 F01465125 TF DF LF AF RF N000\n");
    EXPECT_TRUE(Holds(rig.port.written, "VR\r\nMA012\r\n"));

    EXPECT_EQ(rig.run({"send", "PM001 01465125"}), 0);
    EXPECT_EQ(rig.out.str(), "OK\n");
    EXPECT_EQ(rig.held(1), 1465125);
}

TEST(CliSend, NoAnswerIsAFailure) {
    CliRig rig;
    rig.onLine = [&rig](const std::string& line) {
        if (line == "KEY00") {
            rig.replyDelayMs = 5000; // far past the deadline
        }
    };
    EXPECT_EQ(rig.run({"send", "KEY00"}), 3);
    EXPECT_EQ(rig.err.str(), "veldrix-cli: RADIO NOT ANSWERING\n");
}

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
        rig.preload(9, 155.0);
        rig.terminal.input = row.terminal;
        rig.terminal.typed = row.typed;
        EXPECT_EQ(rig.run(row.args), row.status) << rig.err.str();
        EXPECT_EQ(rig.held(9) == 0, row.cleared);
        EXPECT_EQ(rig.port.openCount, row.opened);
        if (row.cleared) {
            EXPECT_TRUE(Holds(rig.port.written, "AC\r\n\r\n"));
            EXPECT_EQ(rig.out.str(), "OK\n");
        }
        if (row.terminal) {
            EXPECT_TRUE(Holds(rig.err.str(), "This will clear all the radio? [y/N]"));
        }
    }
}

#ifndef _WIN32 // the links of the window's ports are for POSIX systems
TEST(CliPorts, DevicesAndTheWindowsLinks) {
    CliRig rig;
    rig.env.serialDevices = [] {
        cli::SerialDevice usb{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K", 0x0403, 0x6001};
        cli::SerialDevice plain{"/dev/ttyS0", "", "", "", std::nullopt, std::nullopt};
        return std::vector<cli::SerialDevice>{usb, plain};
    };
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
    EXPECT_EQ(rig.run({"ports", "link", "4", rig.dir.file("nothing")}), 3);
    EXPECT_EQ(rig.run({"ports", "unlink", "2"}), 0);
    EXPECT_EQ(rig.run({"ports", "unlink", "2"}), 5);
    EXPECT_TRUE(Holds(rig.err.str(), "there is no link for port 2"));
    EXPECT_EQ(rig.port.openCount, 0) << "ports never opens a port";
}

#endif

TEST(CliRun, HelpVersionAndUsageErrors) {
    CliRig rig;
    EXPECT_EQ(rig.run({"--version"}), 0);
    EXPECT_EQ(rig.out.str(), "veldrix-cli test\n");
    EXPECT_EQ(rig.run({"read", "--help"}), 0);
    EXPECT_TRUE(Holds(rig.out.str(), "usage: veldrix-cli read"));
    EXPECT_EQ(rig.run({"read", "--channels", "0-9"}), 2);
    EXPECT_EQ(rig.out.str(), "");
    EXPECT_TRUE(Holds(rig.err.str(), "try 'veldrix-cli read --help'"));
    EXPECT_EQ(rig.port.openCount, 0);
}

} // namespace
} // namespace veldrix::testing
