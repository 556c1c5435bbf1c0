// The Desk's one connection on a scripted port and the simulated scanner's core, on the
// virtual clock: the plan veldrix-cli follows, the quiet connect, each failure in words
// with its next step, a device gone, and the port lent to one user at a time.
#include "desk/connection_link.h"
#include "fakes.h"
#include "port_on.h"
#include "simulated_scanner.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace veldrix::desk {
namespace {

using testing::Delivery;
using testing::FakeSerialPort;
using testing::PortOn;

// A user of the port that listens to it, as the Desk's watch does, and says what it was
// told.
class Watcher : public PortUser, private SerialListener {
public:
    // The callback is stored before the listener is set, because OnDeviceLost() calls it without a
    // test and an empty std::function would throw.
    void takePort(UnaskedLines& port, std::function<void()> deviceLost, int) override {
        ++taken;
        held = &port;
        lost = std::move(deviceLost);
        port.setListener(this);
    }
    // Keeps the reasons in order, so that a test can compare them with the words it passed to
    // lend(). The pointer is cleared because the port is now another's to use.
    void yieldPort(const std::string& why) override {
        yielded.push_back(why);
        held = nullptr;
    }
    // Counted apart from yieldPort(): a loan ends in a later takePort(), while a drop means that
    // the device is gone.
    void dropPort() override {
        ++dropped;
        held = nullptr;
    }
    void OnComm() override {}
    // Passes the news to the link through the callback from takePort(). The link then closes and
    // comes back with dropPort(), so this object must not clear its own state first.
    void OnDeviceLost() override { lost(); }
    int taken = 0;
    int dropped = 0;
    std::vector<std::string> yielded;
    UnaskedLines* held = nullptr;
    std::function<void()> lost;
};

ConnectionWanted OnPort(int port, std::optional<int> baud = std::nullopt) {
    ConnectionWanted wanted;
    wanted.port = port;
    wanted.baud = baud;
    return wanted;
}

ConnectionWanted OnDevice(const std::string& device, std::optional<int> baud = std::nullopt) {
    ConnectionWanted wanted;
    wanted.device = device;
    wanted.baud = baud;
    return wanted;
}

// The order of the members matters. The link is last because it refers to the pacer, the settings
// and the watcher, and its callbacks use the port, the list of devices and the holder; it is
// destroyed before them.
struct Rig {
    testing::TempDir dir;
    FakeSerialPort port;
    testing::VirtualPacer pacer{&port};
    testing::SimulatedScanner scanner{port};
    testing::MemorySettings kept;
    testing::MemorySettings window;
    std::vector<std::optional<net::DeviceText>> made; // the devices a port was made for
    std::optional<PortHolder> holder;
    std::vector<std::string> holderAsked;
    int scannerBaud = 9600; // the scanner answers only a program at its speed
    Watcher watcher;        // outlives the link, as a user must
    // Whatever device is asked for, the maker wraps the same fake port, so a test can follow it
    // over several openings. The second callback answers who holds a device with whatever the test
    // put in holder, and notes that it was asked.
    DeskLink link{
        LinkServices{pacer, kept, window, dir.path().string(),
                     [this](const std::optional<net::DeviceText>& device, std::function<bool()>) {
                         made.push_back(device);
                         return std::make_unique<PortOn>(port);
                     },
                     [this](const std::string& device) {
                         holderAsked.push_back(device);
                         return holder;
                     }}};

    Rig() {
        // Makes the scanner silent at the wrong speed. With scannerBaud at 4800, neither 9600 nor
        // 19200 gets an answer; at a matching speed the empty result leaves the reply to the
        // simulated scanner. The speed is read at each line, so a test may set it after the Rig is
        // built.
        scanner.fault = [this](std::size_t, const std::string&) -> std::optional<Delivery> {
            if (port.openedBaud != scannerBaud) {
                return Delivery::Never();
            }
            return std::nullopt;
        };
    }
    bool connect(ConnectionWanted wanted = {}) { return link.connectTo(wanted); }
    // The lines written since the port was last opened, from the probe on.
    std::vector<std::string> lines() const { return port.lines; }
};

TEST(DeskLink, ConnectsQuietlyAndKeepsWhereTheScannerWasFoundAsVeldrixCliDoes) {
    Rig rig;
    ASSERT_TRUE(rig.connect(OnPort(3)));
    EXPECT_EQ(rig.link.state(), DeskLink::State::Connected);
    // The whole list is compared, so one command more or less on connecting fails the test. The
    // outer parentheses keep the macro from splitting its argument at the commas in the braces.
    EXPECT_EQ(rig.lines(), (std::vector<std::string>{"VR", "QUF", "RIF", "IDF"}));
    EXPECT_EQ(rig.port.openedPort, 3);
    EXPECT_EQ(rig.port.openedBaud, 9600);
    // Speed auto was asked for, yet the speed that answered is what is kept, so the next
    // connection can begin with it.
    EXPECT_EQ(rig.kept.values["Port"], "3");
    EXPECT_EQ(rig.kept.values["Baud"], "9600");
    EXPECT_EQ(rig.link.facts().baud, 9600);
    // A result of 0 means that the text begins with "VR"; the rest of the version is left open.
    EXPECT_EQ(rig.link.facts().version.rfind("VR", 0), 0u);
    EXPECT_EQ(rig.link.facts().place.where, "port 3 (/dev/ttyS2)");
    EXPECT_FALSE(rig.link.news().failure);
    EXPECT_NE(rig.link.news().what.find("Connected to the scanner"), std::string::npos);
    EXPECT_NE(rig.link.news().what.find("port 3 (/dev/ttyS2) at 9600 baud"), std::string::npos);
}

TEST(DeskLink, FollowsThePlanOfTheRememberedConnectionAndTheWindowsPort) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> kept;
        std::string windowPort;
        ConnectionWanted wanted;
        int scannerBaud;
        int port;                 // opened
        std::vector<int> bauds;   // tried, in order
        std::string keptBaud;     // afterwards
        ConnectionWanted offered; // what the dialog offers first, before connecting
    };
    // A port given outright comes before the kept one, and the kept one before the window's. In
    // the last case the connection goes to port 2 while the dialog would still offer the window's
    // port 1, since what is wanted is no part of what is remembered.
    const std::vector<Case> cases = {
        {"the window's saved port when nothing is kept",
         {},
         "7",
         {},
         9600,
         7,
         {9600},
         "9600",
         OnPort(7)},
        {"the kept port and speed first",
         {{"Port", "5"}, {"Baud", "19200"}},
         "7",
         {},
         19200,
         5,
         {19200},
         "19200",
         OnPort(5, 19200)},
        {"auto tries the other speed",
         {{"Port", "5"}, {"Baud", "9600"}},
         "7",
         {},
         19200,
         5,
         {9600, 19200},
         "19200",
         OnPort(5, 9600)},
        {"--baud tries that speed alone",
         {},
         "1",
         OnPort(2, 19200),
         19200,
         2,
         {19200},
         "19200",
         OnPort(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // The link was built with the Rig, before these values are set, so it must read its
        // settings when it is asked and not when it is made.
        rig.kept.values = c.kept;
        rig.window.values["Port"] = c.windowPort;
        rig.scannerBaud = c.scannerBaud;
        // Asked before connecting, because a connection that succeeds writes the kept settings and
        // would change the answer.
        EXPECT_EQ(rig.link.remembered(), c.offered);
        std::vector<int> bauds;
        rig.scanner.onLine = [&](const std::string& line) {
            // VR opens the probe at each speed, so noting the speed at that line gives the speeds
            // in the order tried. A scanner at 19200 with 9600 kept gives {9600, 19200}.
            if (line == "VR") {
                bauds.push_back(rig.port.openedBaud);
            }
        };
        ASSERT_TRUE(rig.connect(c.wanted));
        EXPECT_EQ(rig.port.openedPort, c.port);
        EXPECT_EQ(bauds, c.bauds);
        EXPECT_EQ(rig.kept.values["Baud"], c.keptBaud);
    }
}

TEST(DeskLink, SaysEveryFailureWithWhatWasDoneAndTheNextStep) {
    struct Case {
        const char* name;
        ConnectionWanted wanted;
        MaybeFailure openFailure;
        std::optional<PortHolder> holder;
        int scannerBaud;
        std::string what;     // found in the news
        std::string nextStep; // found in its next step
        bool holderAsked;
    };
    // The first three cases all fail with code 2, and the words of the failure tell a locked port
    // from one the user may not open. Where the open failure is empty, the trouble comes later
    // from a silent scanner, or from a device text that is refused.
    const std::vector<Case> cases = {
        {"held by a program the lock names", OnPort(3),
         Failure{2, "Permission error while locking the device"},
         PortHolder{4242, "minicom", "minicom"}, 9600,
         "Port 3 (/dev/ttyS2) is in use by another program: minicom (process 4242)",
         "Close minicom (or end it: kill 4242), then connect again.", true},
        {"held by a program nobody names", OnPort(3),
         Failure{2, "Permission error while locking the device"}, std::nullopt, 9600,
         "Port 3 (/dev/ttyS2) is in use by another program", "fuser -v /dev/ttyS2", true},
        {"not the user's to open", OnPort(3), Failure{2, "Permission denied"}, std::nullopt, 9600,
         "Port 3 (/dev/ttyS2) may not be opened by you (Error 2: Permission denied)",
         "usermod -a -G dialout", false},
        {"no device there", OnPort(3), Failure{1, "No such file or directory"}, std::nullopt, 9600,
         "No device is there for port 3 (/dev/ttyS2) (Error 1: No such file or directory)",
         "Plug the adapter in", false},
        {"nobody answers at either speed", OnPort(3), std::nullopt, std::nullopt, 4800,
         "RADIO NOT FOUND on port 3 (/dev/ttyS2) at 9600 or 19200 baud",
         "hold E for 2 s until RMT shows", false},
        {"nobody answers at the one speed given", OnPort(3, 19200), std::nullopt, std::nullopt,
         9600, "RADIO NOT FOUND on port 3 (/dev/ttyS2) at 19200 baud",
         "The speed Auto tries both speeds", false},
        {"a network text without a port", OnDevice("tcp://scanner-box"), std::nullopt, std::nullopt,
         9600, "\"tcp://scanner-box\" names no device", "rfc2217://HOST:PORT", false},
        {"a network port's own words", OnDevice("rfc2217://scanner-box:2001"),
         Failure{68, "scanner-box:2001 refused the connection", "Start ser2net on scanner-box"},
         std::nullopt, 9600, "scanner-box:2001 refused the connection",
         "Start ser2net on scanner-box", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Set after the link is made and before it connects; the fake port hands this failure out
        // when it is opened.
        rig.port.openFailure = c.openFailure;
        rig.holder = c.holder;
        rig.scannerBaud = c.scannerBaud;
        EXPECT_FALSE(rig.connect(c.wanted));
        // Whether the open failed or nobody answered, the link must end closed and the port must
        // not stay open, or a later attempt would find it taken.
        EXPECT_EQ(rig.link.state(), DeskLink::State::Closed);
        EXPECT_FALSE(rig.port.isOpen());
        EXPECT_TRUE(rig.link.news().failure);
        // A part of the text is enough here, and the full wording is printed when it is not found.
        EXPECT_NE(rig.link.news().what.find(c.what), std::string::npos) << rig.link.news().what;
        EXPECT_NE(rig.link.news().nextStep.find(c.nextStep), std::string::npos)
            << rig.link.news().nextStep;
        // Who holds the port is looked up just for the locking failure; "Permission denied" has
        // the same code but must not lead to the question.
        EXPECT_EQ(!rig.holderAsked.empty(), c.holderAsked);
        EXPECT_TRUE(rig.kept.writes.empty()) << "a failure keeps nothing";
    }
}

TEST(DeskLink, ADeviceGoneWhileConnectedIsSaidAndTheWatchLetsGo) {
    Rig rig;
    Watcher& watcher = rig.watcher;
    // The user is set before connecting, so the link hands it the port as part of the connection
    // and taken is already 1 afterwards.
    rig.link.setUser(&watcher);
    ASSERT_TRUE(rig.connect(OnPort(3)));
    ASSERT_EQ(watcher.taken, 1);
    ASSERT_NE(watcher.held, nullptr);
    // This alone tells nobody. The loss reaches the link on the next turn of the event loop,
    // through the watcher's listener and its callback.
    rig.port.vanish();
    rig.pacer.yieldOnce(); // the port tells its listener, the watch, from the event loop
    EXPECT_EQ(rig.link.state(), DeskLink::State::Closed);
    EXPECT_EQ(watcher.dropped, 1);
    EXPECT_TRUE(rig.link.news().failure);
    EXPECT_EQ(rig.link.news().what,
              "RADIO DISCONNECTED: the device of port 3 (/dev/ttyS2) is gone (unplugged or "
              "switched off)");
    EXPECT_NE(rig.link.news().nextStep.find("connect again"), std::string::npos);
    // A closed link has no port to lend, so the answer is a null lease and a caller has to test
    // for it.
    EXPECT_EQ(rig.link.lend("reading"), nullptr);
}

TEST(DeskLink, LendsThePortToOneTransferAtATimeAndGivesItBackToTheWatch) {
    Rig rig;
    Watcher& watcher = rig.watcher;
    rig.link.setUser(&watcher);
    ASSERT_TRUE(rig.connect(OnPort(3)));
    // The watch must let go before the lease is given out, because two users on one port would
    // read each other's replies.
    std::unique_ptr<PortLease> lease = rig.link.lend("reading the scanner's channels");
    ASSERT_NE(lease, nullptr);
    EXPECT_EQ(watcher.yielded, (std::vector<std::string>{"reading the scanner's channels"}));
    EXPECT_EQ(rig.link.state(), DeskLink::State::Lent);
    // Refused with null and not queued. The watcher is not told a second time, and the first lease
    // goes on working, as the command below shows.
    EXPECT_EQ(rig.link.lend("writing"), nullptr) << "one user at a time";
    // The frequency is in units of 100 Hz: 1465250 is 146.5250 MHz, and the reply carries it as
    // F01465250.
    rig.scanner.hold(12, 1465250, "WX NOAA");
    lease->channel().SendCommand("PM012");
    // The wait takes a point in time and not a length, hence the present time plus 200 ms. The
    // clock is virtual, so the test does not really wait.
    rig.pacer.waitForEvents(rig.pacer.nowMs() + 200);
    EXPECT_EQ(lease->console().ConsoleText().rfind("C012 F01465250", 0), 0u)
        << lease->console().ConsoleText();
    EXPECT_FALSE(lease->deviceGone());
    // Destroying the lease is what gives the port back. The link then calls takePort() again,
    // which brings the watcher's count from 1 to 2.
    lease.reset();
    EXPECT_EQ(rig.link.state(), DeskLink::State::Connected);
    EXPECT_EQ(watcher.taken, 2);
}

TEST(DeskLink, ADisconnectDuringTheProbeStopsItAndClosesThePort) {
    Rig rig;
    rig.scanner.delayMs = 400;
    // The answer would come after 400 ms, so at 100 ms the probe is still waiting. The disconnect
    // runs inside connectTo(), from the pacer's wait, and connectTo() must notice it when the wait
    // returns.
    rig.pacer.atMs(100, [&] { rig.link.disconnect(); });
    EXPECT_FALSE(rig.connect(OnPort(3)));
    EXPECT_EQ(rig.link.state(), DeskLink::State::Closed);
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_FALSE(rig.link.news().failure) << "the user's own stop is no failure";
    // With speed auto a silent probe would go on to 19200; after a disconnect a second opening
    // would take the port back against the user's wish.
    EXPECT_EQ(rig.port.openCount, 1) << "the other speed is not tried";
}

TEST(DeskLink, ANetworkDeviceIsMadeForItsTextAndKept) {
    Rig rig;
    // The speed is given, so there is one attempt and the single entry in made belongs to it.
    ASSERT_TRUE(rig.connect(OnDevice("rfc2217://scanner-box:2001", 9600)));
    ASSERT_EQ(rig.made.size(), 1u);
    ASSERT_TRUE(rig.made[0]);
    // The text has been read into a kind before the port maker sees it, so the maker can choose
    // the sort of port without reading the prefix itself.
    EXPECT_EQ(rig.made[0]->kind, net::DeviceKind::Rfc2217);
    EXPECT_EQ(rig.link.facts().place.where, "rfc2217://scanner-box:2001");
    EXPECT_EQ(rig.kept.values["Device"], "rfc2217://scanner-box:2001");
    // Without options the next connection goes there again, as veldrix-cli's does.
    EXPECT_EQ(rig.link.remembered().device,
              std::optional<std::string>("rfc2217://scanner-box:2001"));
}

} // namespace
} // namespace veldrix::desk
