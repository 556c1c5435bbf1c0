// The connection dialog offscreen and the Scanner menu's Connect: what it offers first,
// what it refuses and why, what it gives; a failure told in a box with its next step.
#include "desk/connection_actions.h"
#include "desk/connection_dialog.h"
#include "fakes.h"
#include "port_on.h"
#include "temp_dir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace veldrix::desk {
namespace {

// The device stays unset, so the choice is by port number. A baud left out means auto: the first
// case below expects entry 0 of the speed box for it.
ConnectionWanted OnPort(int port, std::optional<int> baud = std::nullopt) {
    ConnectionWanted wanted;
    wanted.port = port;
    wanted.baud = baud;
    return wanted;
}

// Sets the device and leaves the port unset, the mirror of OnPort(), so that comparing whole
// values also shows that the other choice was not filled in.
ConnectionWanted OnDevice(const std::string& device, std::optional<int> baud = std::nullopt) {
    ConnectionWanted wanted;
    wanted.device = device;
    wanted.baud = baud;
    return wanted;
}

TEST(ConnectionDialog, OffersWhatItIsGivenAndGivesWhatIsChosen) {
    struct Case {
        const char* name;
        ConnectionWanted initial;
        bool byDevice;
        int speedIndex;
    };
    // The speed box counts auto as 0, 9600 as 1 and 19200 as 2, so a device at 19200 must open the
    // dialog on entry 2.
    const std::vector<Case> cases = {
        {"a port at auto", OnPort(3), false, 0},
        {"a device at 19200", OnDevice("/dev/ttyUSB0", 19200), true, 2},
        {"a network device at 9600", OnDevice("tcp://box:2000", 9600), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionDialog dialog(c.initial);
        EXPECT_EQ(dialog.deviceChoice()->isChecked(), c.byDevice);
        EXPECT_EQ(dialog.speedBox()->currentIndex(), c.speedIndex);
        // Nothing is touched between building the dialog and asking it, so what was offered must
        // come back unchanged, with an unset speed still unset.
        EXPECT_EQ(dialog.chosen(), std::optional<ConnectionWanted>(c.initial));
        EXPECT_TRUE(dialog.connectButton()->isEnabled());
    }
}

TEST(ConnectionDialog, RefusesADeviceTextThatNamesNothingAndSaysWhy) {
    ConnectionDialog dialog(OnPort(3));
    // The keys are added one by one to the empty box. The finished text has a host but no port
    // number, so it names no device yet.
    QTest::keyClicks(dialog.deviceBox(), QStringLiteral("tcp://box"));
    EXPECT_TRUE(dialog.deviceChoice()->isChecked()) << "typing a device chooses it";
    EXPECT_FALSE(dialog.connectButton()->isEnabled());
    EXPECT_FALSE(dialog.chosen());
    EXPECT_FALSE(dialog.why().isEmpty());
    QTest::keyClicks(dialog.deviceBox(), QStringLiteral(":2000"));
    EXPECT_TRUE(dialog.connectButton()->isEnabled());
    EXPECT_EQ(dialog.chosen()->device, std::optional<std::string>("tcp://box:2000"));
    // The number has to differ from the 3 offered, since a spin box signals a change only when its
    // value really changes. The device text is still in its box, yet the comparison with
    // OnPort(12) shows it no longer counts.
    dialog.portBox()->setValue(12);
    EXPECT_TRUE(dialog.portChoice()->isChecked()) << "a port chosen by its number";
    EXPECT_EQ(dialog.chosen(), std::optional<ConnectionWanted>(OnPort(12)));
}

TEST(ConnectionDialog, EveryControlHasANameAScreenReaderSays) {
    ConnectionDialog dialog(OnPort(3));
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QSpinBox*>(control) ||
            qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)) {
            if (qobject_cast<QLineEdit*>(control) && qobject_cast<QSpinBox*>(control->parent())) {
                continue; // the spin box's own editor: the box has the name
            }
            EXPECT_FALSE(control->accessibleName().isEmpty())
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    }
}

// Stands in for the dialog: it notes what it was offered and returns the answer set beforehand. An
// empty answer is a dialog given up.
class ScriptedAsker : public ConnectionAsker {
public:
    std::optional<ConnectionWanted> askConnection(const ConnectionWanted& initial) override {
        offered.push_back(initial);
        return answer;
    }
    std::optional<ConnectionWanted> answer;
    std::vector<ConnectionWanted> offered;
};

TEST(ConnectionActions, AFailureIsToldInABoxWithItsNextStepAndTheStatusLineSaysIt) {
    testing::TempDir dir;
    testing::FakeSerialPort port;
    testing::VirtualPacer pacer{&port};
    testing::MemorySettings kept;
    testing::MemorySettings window;
    // Stays set for the whole test, so the second Connect would fail to open as well.
    port.openFailure = Failure{1, "No such file or directory"};
    // The fakes are declared before the link that refers to them, so they are destroyed after it.
    // The port maker ignores the device and wraps the one fake, which lets the test look at the
    // port afterwards.
    DeskLink link({pacer,
                   kept,
                   window,
                   dir.path().string(),
                   [&port](const std::optional<net::DeviceText>&, std::function<bool()>) {
                       return std::make_unique<testing::PortOn>(port);
                   },
                   {}});
    ScriptedAsker asker;
    asker.answer = OnPort(4, 9600);
    testing::FakeQuestions questions;
    QMenu menu;
    // An action is in the menu beforehand, so that the check below can tell putting Connect in
    // front from adding it at the end.
    menu.addAction(QStringLiteral("&Read"));
    QLabel label;
    ConnectionActions actions(link, asker, questions, &menu, &label, OnPort(3));
    EXPECT_EQ(menu.actions().front(), actions.connectAction()) << "Connect comes first";
    EXPECT_EQ(label.text(), QStringLiteral("Scanner: not connected"));
    EXPECT_FALSE(actions.disconnectAction()->isEnabled());

    // The trigger runs the question, the attempt and the failure box before it returns, so the
    // results can be read at once.
    actions.connectAction()->trigger();
    ASSERT_EQ(asker.offered.size(), 1u);
    EXPECT_EQ(asker.offered[0], (OnPort(3)));
    EXPECT_EQ(port.openedPort, 0) << "it never opened";
    ASSERT_EQ(questions.asked.size(), 1u);
    // The device name counts from 0 and the port from 1, so port 4 is /dev/ttyS3.
    EXPECT_EQ(questions.asked[0].text,
              "No device is there for port 4 (/dev/ttyS3) (Error 1: No such file or directory)");
    EXPECT_NE(questions.asked[0].detail.find("Plug the adapter in"), std::string::npos);
    EXPECT_EQ(questions.asked[0].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("Scanner: not connected: No device")));
    // The dialog offers what was chosen last the next time.
    asker.answer.reset();
    actions.connectAction()->trigger();
    // The attempt on port 4 failed, and still it replaces the OnPort(3) offered the first time:
    // the choice is remembered for the dialog whether or not it connected.
    EXPECT_EQ(asker.offered.back(), (OnPort(4, 9600)));
}

} // namespace
} // namespace veldrix::desk
