/*
 * Asks where the scanner is and at what speed. The constructor builds the form and fills it from
 * the initial wish, and each later edit runs refresh, which shows what is wrong with the device
 * text and disables Connect until it is mended. chosen() reads the widgets into a ConnectionWanted
 * that holds either a device or a port, and a speed only if one was picked. QtConnectionAsker runs
 * the dialog and returns that result.
 */
#include "desk/connection_dialog.h"

#include "channels/scanner.h"
#include "platform/net/device_text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veldrix::desk {

namespace {

// The speeds offered, in the combo box's order; 0 is Auto.
constexpr int kSpeeds[] = {0, scanner::kSlowBaud, scanner::kFastBaud};

// Device paths are file names, so they are converted by Qt's file name encoding; Bytes is the way
// back.
QString Local(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string Bytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace

// An empty result means the text can be used. Only its form is checked here: no device is opened.
std::string DeviceProblem(const std::string& text) {
    if (text.empty()) {
        return "give a device's path, tcp://HOST:PORT or rfc2217://HOST:PORT";
    }
    const net::ParsedDevice parsed = net::ParseDeviceText(text);
    return parsed.device ? std::string() : parsed.problem;
}

ConnectionDialog::ConnectionDialog(const ConnectionWanted& initial, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Connect to the Scanner"));
    setObjectName(QStringLiteral("connectionDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    byPort_ = new QRadioButton(QStringLiteral("&Port number:"), this);
    byPort_->setAccessibleName(QStringLiteral("By port number"));
    port_ = new QSpinBox(this);
    port_->setRange(scanner::kMinPort, scanner::kMaxPort);
    port_->setAccessibleName(QStringLiteral("Port number"));
    port_->setToolTip(QStringLiteral("As the window numbers ports: 1-32, the COMn links of "
                                     "~/.config/VELDRIX/ports, else /dev/ttyS(n-1)"));
    byDevice_ = new QRadioButton(QStringLiteral("&Device:"), this);
    byDevice_->setAccessibleName(QStringLiteral("By device"));
    device_ = new QLineEdit(this);
    device_->setAccessibleName(QStringLiteral("Device path or network address"));
    device_->setPlaceholderText(
        QStringLiteral("/dev/ttyUSB0, tcp://HOST:PORT, rfc2217://HOST:PORT"));
    auto* choice = new QButtonGroup(this);
    choice->addButton(byPort_);
    choice->addButton(byDevice_);
    form->addRow(byPort_, port_);
    form->addRow(byDevice_, device_);
    auto* speedLabel = new QLabel(QStringLiteral("&Speed:"), this);
    speed_ = new QComboBox(this);
    // The items must stay in the order of kSpeeds, because chosen() uses the item's index to look
    // up the speed.
    speed_->addItem(QStringLiteral("Auto (the speed found last, then the other)"));
    speed_->addItem(QStringLiteral("9600 baud"));
    speed_->addItem(QStringLiteral("19200 baud"));
    speed_->setAccessibleName(QStringLiteral("Speed"));
    speedLabel->setBuddy(speed_);
    form->addRow(speedLabel, speed_);
    layout->addLayout(form);
    problem_ = new QLabel(this);
    problem_->setTextFormat(Qt::PlainText); // the user's own text is quoted in it
    problem_->setWordWrap(true);
    problem_->setAccessibleName(QStringLiteral("Problem"));
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(this);
    connect_ = buttons->addButton(QStringLiteral("&Connect"), QDialogButtonBox::AcceptRole);
    connect_->setAccessibleName(QStringLiteral("Connect"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    if (initial.device) {
        byDevice_->setChecked(true);
        device_->setText(Local(*initial.device));
    } else {
        byPort_->setChecked(true);
    }
    // Set before the signals are connected: the port's valueChanged handler checks byPort_, which
    // would undo a device chosen just above.
    port_->setValue(initial.port.value_or(scanner::kMinPort));
    // The bound is the number of entries in kSpeeds. An unset speed counts as 0 and selects Auto;
    // a speed not in the table also leaves Auto, the first item, selected.
    for (int i = 0; i < 3; ++i) {
        if (initial.baud.value_or(0) == kSpeeds[i]) {
            speed_->setCurrentIndex(i);
        }
    }
    // One button's signal is enough: the two are exclusive, so choosing the device also toggles
    // this one.
    connect(byPort_, &QRadioButton::toggled, this, &ConnectionDialog::refresh);
    // Typing a device chooses it, while clearing the line leaves the choice as it is. refresh is
    // called directly because toggled does not fire when the device was already chosen, and the
    // problem must follow each keystroke.
    connect(device_, &QLineEdit::textChanged, this, [this] {
        if (!device_->text().isEmpty()) {
            byDevice_->setChecked(true);
        }
        refresh();
    });
    connect(port_, &QSpinBox::valueChanged, this, [this] { byPort_->setChecked(true); });
    refresh();
}

// Gives nullopt for a device text that cannot be used, by the same trimmed check that why() makes.
// For Auto, baud is left unset instead of being 0.
std::optional<ConnectionWanted> ConnectionDialog::chosen() const {
    ConnectionWanted wanted;
    if (byDevice_->isChecked()) {
        const std::string text = Bytes(device_->text().trimmed());
        if (!DeviceProblem(text).empty()) {
            return std::nullopt;
        }
        wanted.device = text;
    } else {
        wanted.port = port_->value();
    }
    // currentIndex() is -1 when no item is selected; that counts as Auto.
    const int speed = kSpeeds[std::max(0, speed_->currentIndex())];
    if (speed != 0) {
        wanted.baud = speed;
    }
    return wanted;
}

QString ConnectionDialog::why() const {
    // A port number needs no check, since the spin box keeps it within its range.
    if (!byDevice_->isChecked()) {
        return {};
    }
    const std::string problem = DeviceProblem(Bytes(device_->text().trimmed()));
    return problem.empty() ? QString() : QString::fromStdString(problem);
}

// The device line is never disabled, so that typing in it can switch the choice from port to
// device.
void ConnectionDialog::refresh() {
    port_->setEnabled(byPort_->isChecked());
    const QString problem = why();
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    connect_->setEnabled(problem.isEmpty());
}

std::optional<ConnectionWanted> QtConnectionAsker::askConnection(const ConnectionWanted& initial) {
    ConnectionDialog dialog(initial, parent_);
    // Cancel and closing the window both end here, without a connection being asked for.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosen();
}

} // namespace veldrix::desk
