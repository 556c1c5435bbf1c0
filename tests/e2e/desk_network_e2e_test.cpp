// VELDRIX Desk reaching the simulated scanner through Debian's ser2net on the loopback,
// as a scanner in another room is reached: chosen in the connection dialog as a user
// types it, raw TCP and RFC 2217, the face following over the network, the connection
// remembered where veldrix-cli remembers it; each trouble on the way in the Desk's own
// box with its next step; ser2net gone while the Desk watches.
#include "cli_process.h"
#include "desk/connection_actions.h"
#include "desk/connection_dialog.h"
#include "desk/connection_link.h"
#include "desk/face_panel.h"
#include "desk/face_side.h"
#include "fakes.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_alarm.h"
#include "platform/qt/qt_pacer.h"
#include "platform/qt/qt_program_settings_store.h"
#include "platform/std/std_files.h"
#include "ser2net_rig.h"
#include "sim_process.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;
using face::Key;

// Connects the Desk to a simulated scanner through a running ser2net process and checks what the
// user would then see and what is kept for the next time. Triggering the Connect action makes
// ConnectionActions ask TypingAsker, which returns a ConnectionWanted; DeskLink then opens a port
// through PortForDevice, and FaceSide follows the scanner over that link. The tests judge by the
// link's state, the status label, the scripted question boxes and the simulator's log of received
// bytes. The simulator has to run before ser2net, which is given its device, and both before a
// NetworkDesk connects.
const QStringList kQuick = {"--delay-ms", "2"};

// The connection dialog itself, filled in as a user does: the device's text typed, the
// speed chosen, Connect clicked.
class TypingAsker : public desk::ConnectionAsker {
public:
    // Works the dialog's widgets directly and never calls exec(), so no modal loop can block the
    // test. The initial connection is recorded before anything else, so a refused or failed
    // attempt still shows what was offered.
    std::optional<ConnectionWanted> askConnection(const ConnectionWanted& initial) override {
        offered.push_back(initial);
        desk::ConnectionDialog dialog(initial);
        dialog.deviceBox()->setText(QString::fromStdString(typed));
        dialog.speedBox()->setCurrentIndex(speed);
        // Qt ignores click() on a disabled button, so without this check a refused text would look
        // like a plain cancel and the dialog's reason would be lost.
        if (!dialog.connectButton()->isEnabled()) {
            refused.push_back(dialog.why().toStdString());
            return std::nullopt;
        }
        // click() runs its slots before it returns, so the result read next is already settled. A
        // dialog that nobody accepted has the result Rejected.
        dialog.connectButton()->click();
        return dialog.result() == QDialog::Accepted ? dialog.chosen() : std::nullopt;
    }
    std::string typed;
    int speed = 0; // Auto
    // One entry for each time the Desk asked, oldest first, so back() is the latest offer.
    std::vector<ConnectionWanted> offered;
    std::vector<std::string> refused;
};

// The Desk's connection, its face and its Connect action as main() makes them, keeping
// the connection in veldrix-cli's settings of `home`.
struct NetworkDesk {
    // Members are built in the order they are declared, not in the order of this list. The
    // remembered connection is read here, once, for the actions, so whatever a test wants
    // remembered must be in the settings before the NetworkDesk is built.
    explicit NetworkDesk(const CliHome& home, const SimProcess& sim)
        : portsFolder(sim.portsDir()), kept(Kept(home)),
          link({pacer,
                kept,
                window,
                portsFolder,
                [this](const std::optional<net::DeviceText>& device, std::function<bool()> stop) {
                    // Captures this to reach portsFolder, so a NetworkDesk must stay where it was
                    // built: a copy or a move would leave the link calling into the old object.
                    return PortForDevice(device, portsFolder, std::move(stop));
                },
                {}}),
          side(link,
               {pacer, alarm,
                [] {
                    // The time and the offset come from one reading of the clock, so they belong
                    // to the same instant even if the zone's offset changes around it.
                    const QDateTime now = QDateTime::currentDateTime();
                    return monitor::Stamp{now.toMSecsSinceEpoch(), now.offsetFromUtc()};
                },
                questions, files, fileDialog, home.home()},
               main, &menu),
          actions(link, asker, questions, &menu, &status, link.remembered()) {
        main.show();
    }
    // veldrix-cli's own settings file under `home`, as the Desk finds it there.
    static QtProgramSettingsStore Kept(const CliHome& home) {
        // This path holds for the whole process and only for QSettings objects made afterwards, so
        // it is set before the store exists. Building a NetworkDesk on another home redirects
        // later settings for everyone in the process.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(home.home() + "/config"));
        return QtProgramSettingsStore(kKeptProgram, kKeptSection);
    }
    // Waits by running the event loop in slices of 20 ms, since sockets and timers get no turn
    // during a plain sleep. The condition is tested before the first slice and once more at the
    // end, so one already true costs no wait and one that comes true in the last slice still
    // counts. 8000 ms is at most about 400 slices.
    bool waitFor(const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
    const face::Display& display() { return side.watch().display().display(); }
    // The tests take this icon as the sign that the watch is following the scanner, and wait for
    // it before they press keys or cut the line.
    bool remote() { return display().icon("RMT") == face::Mark::On; }

    // The order of these members matters: the link, the face and the actions keep using what
    // stands above them, and destruction runs the other way, so the actions and the face go before
    // the link, and the link before its pacer and settings.
    std::string portsFolder;
    QtPacer pacer;
    QtAlarm alarm{pacer};
    QtProgramSettingsStore kept;
    MemorySettings window;
    FakeQuestions questions;
    FakeFileDialog fileDialog;
    StdFiles files;
    desk::DeskLink link;
    QMainWindow main;
    QMenu menu;
    desk::FaceSide side;
    QLabel status;
    TypingAsker asker;
    desk::ConnectionActions actions;
};

// The order of the rows matters: raw comes last, so raw is what the dialog must offer after the
// loop.
TEST(DeskNetworkE2e, TheDialogsNetworkDeviceIsWatchedAndVeldrixCliGoesThereNext) {
    REQUIRE_SER2NET();
    SimProcess sim(6, 19200, kQuick, "C002 F01544300 TF DF LF AF RF N000\nTA C 002 FIRE\n");
    ASSERT_TRUE(sim.serving());
    Ser2netProcess ser2net(DeviceOf(sim, 6), 19200, sim.dir().path().string());
    ASSERT_TRUE(ser2net.serving());
    CliHome home(sim);
    NetworkDesk desk(home, sim);
    struct Row {
        const char* name;
        std::string typed;
        std::string status; // the status line once connected
    };
    // RFC 2217 at Auto: 9600 first (nothing kept), which ser2net sets and the scanner
    // at 19200 cannot hear; then 19200. Raw: ser2net's own speed.
    const std::vector<Row> rows = {
        {"RFC 2217", ser2net.rfc2217(),
         "Scanner: connected on " + ser2net.rfc2217() + " at 19200 baud"},
        {"raw", ser2net.raw(), "Scanner: connected on " + ser2net.raw()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        desk.asker.typed = row.typed;
        desk.actions.connectAction()->trigger();
        // trigger() returns only when the attempt is over, the tries at other speeds included, so
        // the state can be checked at once without a wait.
        ASSERT_EQ(desk.link.state(), desk::DeskLink::State::Connected) << desk.link.news().what;
        EXPECT_EQ(desk.status.text().toStdString(), row.status);
        // The message is evaluated only on failure, when the list has an entry, so its index 0 is
        // in range.
        EXPECT_TRUE(desk.questions.asked.empty()) << desk.questions.asked[0].text;
        // The face follows the scanner over the network, and the keypad reaches it.
        ASSERT_TRUE(desk.waitFor([&] { return desk.remote(); }, 8000));
        // The channel number is typed first and Manual then goes to it. Nothing waits between the
        // two presses; the wait below covers both.
        desk.side.face()->keypad()->button({Key::Digit, 2})->click();
        desk.side.face()->keypad()->button({Key::Manual})->click();
        EXPECT_TRUE(desk.waitFor(
            [&] {
                const face::Display& d = desk.display();
                return d.channel == 2 && d.line1 && d.line1->text == "FIRE            ";
            },
            8000))
            << "channel 2 typed on the keypad";
        // The line must be free before veldrix-cli runs, because ser2net serves one client at a
        // time and would turn the probe away.
        desk.actions.disconnectAction()->trigger();
        EXPECT_EQ(desk.link.state(), desk::DeskLink::State::Closed);

        // veldrix-cli, given no device, goes where the Desk found the scanner.
        const CliResult probe = home.run({"probe"});
        // The version alone goes to standard output, and the note of where the scanner was found
        // goes to the error stream, so a script can use the output as it is.
        EXPECT_EQ(probe.status, 0) << probe.err;
        EXPECT_EQ(probe.out, "VR1.00\n");
        EXPECT_TRUE(Holds(probe.err, "the scanner answered on " + row.typed)) << probe.err;
    }
    // And the dialog offers it first the next time.
    desk.asker.typed = ser2net.rfc2217();
    desk.actions.connectAction()->trigger();
    // The offer was recorded before this attempt connected, so it names the raw device of the last
    // row and not the RFC 2217 text typed now.
    EXPECT_EQ(desk.asker.offered.back().device, std::optional<std::string>(ser2net.raw()));
    desk.actions.disconnectAction()->trigger();

    // What veldrix-cli found is what the Desk's dialog offers.
    ASSERT_EQ(home.run({"probe", "--device", QString::fromStdString(ser2net.rfc2217()), "--baud",
                        "19200"})
                  .status,
              0);
    // A second Desk on the same home, built after the probe, so that it reads what veldrix-cli has
    // just stored and not what the first Desk holds in memory.
    NetworkDesk again(home, sim);
    EXPECT_EQ(again.link.remembered().device, std::optional<std::string>(ser2net.rfc2217()));
    again.asker.typed = ser2net.rfc2217();
    again.actions.connectAction()->trigger();
    ASSERT_EQ(again.asker.offered.size(), 1u);
    EXPECT_EQ(again.asker.offered[0].device, std::optional<std::string>(ser2net.rfc2217()));
    EXPECT_EQ(again.asker.offered[0].baud, std::optional<int>(19200));
}

// One Desk goes through all the rows, so each failed attempt must also leave it able to start the
// next.
TEST(DeskNetworkE2e, EachTroubleOnTheWayIsToldInTheDesksBoxWithItsNextStep) {
    REQUIRE_SER2NET();
    SimProcess sim(5, 19200, kQuick);
    ASSERT_TRUE(sim.serving());
    Ser2netProcess ser2net(DeviceOf(sim, 5), 19200, sim.dir().path().string());
    ASSERT_TRUE(ser2net.serving());
    TempDir elsewhere;
    // This ser2net listens although its device does not exist: it opens the device only when a
    // client comes, so the trouble shows at the connection and not at the start.
    Ser2netProcess missing("/dev/veldrix-no-such-device", 19200, elsewhere.path().string());
    ASSERT_TRUE(missing.serving());
    CliHome home(sim);
    NetworkDesk desk(home, sim);
    const std::string nobody = "tcp://127.0.0.1:" + std::to_string(FreeLocalPort());
    const std::string telnetPort = std::to_string(ser2net.rfc2217Port());
    const std::string rawPort = std::to_string(ser2net.rawPort());
    struct Row {
        const char* name;
        std::string typed;
        int hold; // a port another client holds meanwhile; 0: none
        std::string says;
        std::string next;
    };
    // The same words as veldrix-cli's for each: the network port says them for both.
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
        {"another client on the port", ser2net.raw(), ser2net.rawPort(),
         "serves another client on that port (it answered \"Port already in use\")",
         "ser2net takes one client at a time"},
        {"another client on the device", ser2net.rfc2217(), ser2net.rawPort(),
         "has the scanner's serial device open for a client of another of its ports",
         "end the client on ser2net's other port"},
        {"ser2net without its device", missing.rfc2217(), 0,
         "could not open the scanner's serial device (Value or file not found)",
         "check the device of ser2net's connector line"},
    };
    // Both rows with a holder occupy the raw port. Dialling that same port meets a port in use;
    // dialling the RFC 2217 port gets through to ser2net, which then finds the serial device
    // already open for the other client.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one pass of the loop, so the held port is let go before the next row connects.
        std::optional<Holder> holder;
        if (row.hold != 0) {
            holder.emplace(row.hold);
            ASSERT_TRUE(holder->connected());
            QThread::msleep(200); // ser2net has opened the device for it
        }
        // Taken after the holder has connected, so the comparison below covers this row's attempt
        // alone.
        const std::size_t heard = sim.received().size();
        desk.questions.asked.clear();
        desk.asker.typed = row.typed;
        desk.actions.connectAction()->trigger();
        EXPECT_EQ(desk.link.state(), desk::DeskLink::State::Closed);
        // Stops the test here if no box came, since the next line takes the first entry.
        ASSERT_EQ(desk.questions.asked.size(), 1u) << "told once, in a box";
        const auto& box = desk.questions.asked[0];
        EXPECT_TRUE(Holds(box.text, row.says)) << box.text;
        EXPECT_TRUE(Holds(box.detail, row.next)) << box.detail;
        EXPECT_TRUE(Holds(desk.status.text().toStdString(), "Scanner: not connected: "))
            << desk.status.text().toStdString();
        EXPECT_EQ(sim.received().size(), heard) << "nothing reached the scanner";
    }
    // Each row has failed by now, and a device that never answered must not become the one
    // veldrix-cli tries next. QSettings puts the file under the user path as organization, then
    // program name with .conf.
    EXPECT_FALSE(fs::exists(home.home() + "/config/VELDRIX/veldrix-cli.conf"))
        << "nothing found, nothing kept";
}

TEST(DeskNetworkE2e, Ser2netGoneWhileTheDeskWatchesIsSaidWithTheNextStep) {
    REQUIRE_SER2NET();
    SimProcess sim(7, 19200, kQuick);
    ASSERT_TRUE(sim.serving());
    std::optional<Ser2netProcess> ser2net;
    ser2net.emplace(DeviceOf(sim, 7), 19200, sim.dir().path().string());
    ASSERT_TRUE(ser2net->serving());
    CliHome home(sim);
    NetworkDesk desk(home, sim);
    desk.asker.typed = ser2net->rfc2217();
    desk.actions.connectAction()->trigger();
    ASSERT_EQ(desk.link.state(), desk::DeskLink::State::Connected) << desk.link.news().what;
    // The watch must be running before ser2net is killed, or the test would meet a failing
    // connection instead of a lost one.
    ASSERT_TRUE(desk.waitFor([&] { return desk.remote(); }, 8000));

    ser2net->kill();
    // The loss is noticed only while the event loop runs, so this wait is what lets the Desk find
    // out.
    ASSERT_TRUE(
        desk.waitFor([&] { return desk.link.state() == desk::DeskLink::State::Closed; }, 15000))
        << "the watch never noticed";
    const desk::LinkNews& news = desk.link.news();
    EXPECT_TRUE(news.failure);
    // rfind with position 0 tests for a prefix; the words after it depend on how the loss was
    // noticed.
    EXPECT_EQ(news.what.rfind("RADIO DISCONNECTED: ", 0), 0u) << news.what;
    EXPECT_FALSE(news.nextStep.empty()) << news.what;
    EXPECT_TRUE(
        Holds(desk.status.text().toStdString(), "Scanner: not connected: RADIO DISCONNECTED"))
        << desk.status.text().toStdString();
    EXPECT_FALSE(desk.side.face()->keypad()->isEnabled()) << "no key sent to nothing";
}

} // namespace
} // namespace veldrix::testing
