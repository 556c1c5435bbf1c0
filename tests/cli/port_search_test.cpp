// Where the scanner is: the ports tried, the words for a port that would not open, and
// ports --find against the scripted port in virtual time.
#include "cli/port_search.h"
#include "cli/port_words.h"
#include "cli_rig.h"

#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

using cli::CandidateResult;
using cli::PortCandidate;
using cli::ProbeAnswer;
using cli::ProbeTry;

// Given to PortCandidates as its path function. It returns each path unchanged, so two names count
// as one device only when they are spelled the same.
std::string Same(const std::string& path) {
    return path;
}
// Gives a port number to /dev/ttyS0 alone, so that one device has a port without having a link.
std::optional<int> NoTty(const std::string& device) {
    return device == "/dev/ttyS0" ? std::optional<int>(1) : std::nullopt;
}

// Three links and three devices make four candidates, because /dev/ttyUSB0 is named three times
// and kept once. Linked devices come first in order of port, then the others by name, which puts
// ttyS0 ahead of ttyUSB1 although the device list has them the other way round.
TEST(PortSearch, EachDeviceOnceLinkedOnesFirstAndTheFreePortForALink) {
    const std::vector<cli::PortLink> links = {
        {3, "/dev/ttyUSB0", true}, {5, "/dev/ttyUSB0", true}, {7, "/dev/gone", false}};
    std::vector<cli::SerialDevice> devices(3);
    devices[0].device = "/dev/ttyUSB1";
    devices[1].device = "/dev/ttyUSB0";
    devices[2].device = "/dev/ttyS0";
    const std::vector<PortCandidate> candidates = cli::PortCandidates(links, devices, Same, NoTty);
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0].device, "/dev/ttyUSB0");
    EXPECT_EQ(candidates[0].port, 3) << "two links to one device: the first port";
    EXPECT_TRUE(candidates[0].linked);
    EXPECT_EQ(candidates[1].device, "/dev/gone");
    // A link whose target is gone stays in the list, so that the search can report it, but it is
    // marked as missing.
    EXPECT_TRUE(candidates[1].missing);
    EXPECT_EQ(candidates[2].device, "/dev/ttyS0");
    EXPECT_EQ(candidates[2].port, 1);
    EXPECT_FALSE(candidates[2].linked);
    EXPECT_EQ(candidates[3].device, "/dev/ttyUSB1");
    EXPECT_EQ(candidates[3].port, std::nullopt);
    EXPECT_EQ(cli::FreePort(links, candidates), 2) << "1 is ttyS0's, 3 a link's";

    // Silent at 9600, found at 19200; one in use is not tried again; a missing one not at all.
    std::vector<std::pair<std::string, int>> tried;
    // The probe notes each call before it answers, so `tried` shows the order of the attempts and
    // also which devices were never touched.
    const auto probe = [&tried](const PortCandidate& c, int baud) {
        tried.emplace_back(c.device, baud);
        // Only the pair of this device and 19200 answers. At 9600 the same device falls through to
        // Silent, which must not end the attempts on it.
        if (c.device == "/dev/ttyUSB1" && baud == 19200) {
            return ProbeTry{ProbeAnswer::Answered, "VR1.00", {}};
        }
        if (c.device == "/dev/ttyS0") {
            return ProbeTry{ProbeAnswer::InUse, {}, "minicom holds it"};
        }
        return ProbeTry{ProbeAnswer::Silent, {}, {}};
    };
    // The last function returns false throughout, which lets the search go through all candidates.
    const std::vector<CandidateResult> results =
        cli::SearchPorts(candidates, {9600, 19200}, probe, [] { return false; });
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].baud, std::nullopt);
    // The missing device has a result like the others, yet it does not appear in `tried`: the
    // search settles it without calling the probe.
    EXPECT_EQ(results[1].last.answer, ProbeAnswer::NotOpened);
    EXPECT_EQ(results[2].last.answer, ProbeAnswer::InUse);
    EXPECT_EQ(results[3].baud, 19200);
    // Both speeds are tried on one device before the next one is taken. ttyS0 appears once,
    // because a port in use would be no freer at another speed.
    const std::vector<std::pair<std::string, int>> expected = {{"/dev/ttyUSB0", 9600},
                                                               {"/dev/ttyUSB0", 19200},
                                                               {"/dev/ttyS0", 9600},
                                                               {"/dev/ttyUSB1", 9600},
                                                               {"/dev/ttyUSB1", 19200}};
    EXPECT_EQ(tried, expected);
}

// The most certain source gives the words: a known holder first, then a lock file left by a
// program that has ended, and last the hint to use fuser. A device that is not there has words of
// its own, and any other failure gives no lines at all.
TEST(PortWords, APortInUseNamesItsHolderAndAMissingDeviceWhereToLook) {
    struct Row {
        const char* name;
        Failure failure;
        std::optional<PortHolder> holder;
        std::vector<std::string> lines;
        // The default lets the rows that have no left lock leave this field out.
        std::optional<LeftLock> left = std::nullopt;
    };
    // The code of a failure does not settle its kind: "Device or resource busy" and "Input/output
    // error" both carry 3 in the rows below, but only the first counts as a port in use.
    const Failure locked{2, "Permission error while locking the device"};
    const std::string in = "port 3 (/dev/ttyUSB0) is in use by another program: ";
    const std::vector<Row> rows = {
        {"the window",
         locked,
         PortHolder{11, "VELDRIX", "veldrix"},
         {in + "the VELDRIX window holds it (process 11); press CLOSE there, or close the "
               "window, and run this again"}},
        {"the window, seen by its lock alone",
         locked,
         PortHolder{11, "VELDRIX", ""},
         {in + "the VELDRIX window holds it (process 11); press CLOSE there, or close the "
               "window, and run this again"}},
        {"another veldrix-cli",
         locked,
         PortHolder{12, "VELDRIX", "veldrix-cli"},
         {in + "another veldrix-cli holds it (process 12); let it end, or stop it, and run "
               "this again"}},
        {"VELDRIX Desk",
         locked,
         PortHolder{13, "VELDRIX", "veldrix-desk"},
         {in + "VELDRIX Desk holds it (process 13); close its connection, and run this again"}},
        {"a terminal program",
         locked,
         PortHolder{14, "", "minicom"},
         {in + "process 14 (minicom) holds it; close that program, and run this again"}},
        {"no lock names it",
         Failure{3, "Device or resource busy"},
         std::nullopt,
         {in + "'fuser -v /dev/ttyUSB0' (package psmisc) names it; close it and run this again"}},
        {"a lock left by a program that ended, another user's",
         locked,
         std::nullopt,
         {in + "by its lock file alone, left by process 99 (veldrix-cli), which has ended; it "
               "is another user's: 'sudo rm /run/lock/LCK..ttyUSB0' removes it, then run "
               "this again"},
         LeftLock{"/run/lock/LCK..ttyUSB0", 99, "veldrix-cli", true}},
        {"a lock left, the user's own",
         locked,
         std::nullopt,
         {in + "by its lock file alone, left by process 98, which has ended; 'rm "
               "/var/lock/LCK..ttyUSB0' removes it, then run this again"},
         LeftLock{"/var/lock/LCK..ttyUSB0", 98, "", false}},
        {"a program holds it: a left lock elsewhere says nothing",
         locked,
         PortHolder{14, "", "minicom"},
         {in + "process 14 (minicom) holds it; close that program, and run this again"},
         LeftLock{"/run/lock/LCK..ttyUSB0", 99, "veldrix-cli", true}},
        {"not there",
         Failure{1, "No such file or directory"},
         std::nullopt,
         {"port 3 (/dev/ttyUSB0): there is no such device; is the adapter plugged in?",
          "'veldrix-cli ports --find' looks for the scanner on every serial device and COMn "
          "link, at both speeds"}},
        {"anything else: the window's line", Failure{3, "Input/output error"}, std::nullopt, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The path is passed beside the port's full name because the fuser command in the advice
        // needs the device alone.
        EXPECT_EQ(cli::PortNotOpenedWords(row.failure, "port 3 (/dev/ttyUSB0)", "/dev/ttyUSB0",
                                          row.holder, row.left),
                  row.lines);
    }
}

// A port of the rig's own for each device ports --find tries: the rig's scripted port,
// answering as the device it stands for.
class DevicePort : public SerialPort {
public:
    // The port and the current name are held by reference and shared by the DevicePorts of a run,
    // so both must outlive them. The device's name is its own copy.
    DevicePort(FakeSerialPort& port, std::string& current, std::string device)
        : port_(port), current_(current), device_(std::move(device)) {}
    MaybeFailure open(int port, int baud) override {
        // Noted before the open and whatever comes of it, so the responder knows which device the
        // shared port stands for when the first line arrives.
        current_ = device_;
        return port_.open(port, baud);
    }
    MaybeFailure close() override { return port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    bool deviceGone() const override { return port_.deviceGone(); }
    MaybeFailure write(std::string_view bytes) override { return port_.write(bytes); }
    ReadResult readAll() override { return port_.readAll(); }
    MaybeFailure discardInput() override { return port_.discardInput(); }
    void setListener(SerialListener* listener) override { port_.setListener(listener); }
    int roundTripMs() const override { return 0; }

private:
    FakeSerialPort& port_;
    std::string& current_;
    std::string device_;
};

// One scripted port plays all three devices. portFor decides whether the open fails, DevicePort
// notes which device is meant, and the responder answers only for the right device at the right
// speed.
TEST(CliPortsFind, EveryDeviceAtBothSpeedsAndWhereTheScannerAnswered) {
    struct Row {
        const char* name;
        // An empty name equals none of the devices, so in that row nothing answers anywhere.
        std::string scanner; // the device the scanner is on
        int baud;
        int status;
        std::vector<std::string> shows;
        std::string says;
    };
    const std::vector<Row> rows = {
        {"on a device without a link: the link to make",
         "/dev/ttyUSB1",
         19200,
         0,
         {"/dev/ttyUSB0 (no port): nothing answered at 9600 or 19200 baud\n",
          "/dev/ttyUSB1 (no port): the scanner answered at 19200 baud (VR1.00)\n",
          "/dev/ttyUSB2 (no port): in use by another program, not tried: process 77 (minicom) "
          "holds it; close that program, and run this again\n"},
         "found on /dev/ttyUSB1 at 19200 baud, which is no port yet: 'veldrix-cli ports link 1 "
         "/dev/ttyUSB1' makes it port 1, for veldrix-cli and the window\n"},
        {"nowhere",
         "",
         9600,
         3,
         {"/dev/ttyUSB1 (no port): nothing answered at 9600 or 19200 baud\n"},
         "RADIO NOT FOUND on any of them"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        std::string current;
        rig.env.serialDevices = [] {
            std::vector<cli::SerialDevice> devices(3);
            devices[0].device = "/dev/ttyUSB0";
            devices[1].device = "/dev/ttyUSB1";
            devices[2].device = "/dev/ttyUSB2";
            return devices;
        };
        rig.env.portFor = [&rig, &current](const std::string& device) {
            // Set anew for each device, and to no failure for the others. The devices share one
            // port, so a failure left from ttyUSB2 would also stop the next device from opening.
            rig.port.openFailure = device == "/dev/ttyUSB2"
                                       ? MaybeFailure(Failure{2, "Permission error while locking "
                                                                 "the device"})
                                       : std::nullopt;
            return std::make_unique<DevicePort>(rig.port, current, device);
        };
        rig.env.portHolder = [](const std::string& device) {
            return device == "/dev/ttyUSB2" ? std::optional<PortHolder>({77, "", "minicom"})
                                            : std::nullopt;
        };
        // The rig's own responder is copied before it is replaced, and the new one captures that
        // copy. If it called rig.port.responder instead, it would call itself without end.
        const FakeSerialPort::Responder own = rig.port.responder;
        rig.port.responder = [&, own](FakeSerialPort& p, const std::string& line) {
            // At the wrong device or speed nothing is sent back, which is the silence the search
            // has to wait out before it goes on.
            if (current == row.scanner && p.openedBaud == row.baud) {
                own(p, line);
            }
        };
        EXPECT_EQ(rig.run({"ports", "--find"}), row.status) << rig.err.str();
        for (const std::string& line : row.shows) {
            EXPECT_TRUE(Holds(rig.out.str(), line));
        }
        EXPECT_TRUE(Holds(rig.err.str(), row.says));
        // The port that was found is only reported: the user makes the link with the command
        // shown, and the search stores no setting.
        EXPECT_TRUE(rig.own.values.empty()) << "nothing kept";
        // The search speaks to devices that may not be the scanner, so it is held to these four
        // lines. Any other line sent fails the test.
        for (const std::string& line : rig.port.lines) {
            EXPECT_TRUE(line == "VR" || line == "QUF" || line == "RIF" || line == "IDF") << line;
        }
    }
}

} // namespace
} // namespace veldrix::testing
