/*
 * Shows the scanner's display, the state of its watch and what is on the air, and passes key
 * presses on. The keypad's signal goes to press(), which may ask the user before handing the key
 * to the watch. refresh() reads the link and the watch afresh and sets every changing widget from
 * them, keeping no state of its own.
 */
#include "desk/face_panel.h"

#include "monitor/records.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veldrix::desk {

// The link is asked first: without a connection the poller's state says nothing useful. The
// poller's reason is a phrase that fits after "Paused while".
std::string WatchWords(const ScannerWatch& watch, const DeskLink& link) {
    switch (link.state()) {
    case DeskLink::State::Closed:
        return "Not connected: the display is not followed";
    case DeskLink::State::Connecting:
        return "Connecting...";
    case DeskLink::State::Lent:
    case DeskLink::State::Connected:
        break;
    }
    const face::Poller& poller = watch.display();
    switch (poller.state()) {
    case face::PollState::Polling:
        return "Following the scanner on " + link.facts().place.where;
    case face::PollState::Paused:
        return "Paused while " + poller.reason() + ": the display shows what it showed before";
    case face::PollState::LeftRemote:
    case face::PollState::NotAnswering:
    case face::PollState::NoDisplay:
        break;
    }
    std::string words = poller.reason();
    if (!words.empty()) {
        // The reason stands alone here, so it gets a capital. The cast to unsigned char is needed
        // because std::toupper is undefined for negative values.
        words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    }
    return words;
}

// Empty parts are left out with their commas. Channels "9", tag "FIRE" and level 200 at 155 MHz
// give "On the air: channel 9, FIRE, 155.0000 MHz, level 200"; without channels and tag the
// frequency comes first.
std::string OnAirWords(const std::optional<monitor::Transmission>& now) {
    if (!now) {
        return "Nothing on the air";
    }
    std::string words = "On the air: ";
    if (!now->channels.empty()) {
        words += "channel " + now->channels + ", ";
    }
    if (!now->tag.empty()) {
        words += now->tag + ", ";
    }
    return words + monitor::FrequencyText(now->units) + " MHz, level " + std::to_string(now->level);
}

// The watch, the link and the questions are held by reference and must outlive the panel.
FacePanel::FacePanel(ScannerWatch& watch, DeskLink& link, Questions& questions, QWidget* parent)
    : QWidget(parent), watch_(watch), link_(link), questions_(questions) {
    setObjectName(QStringLiteral("scannerFace"));
    auto* layout = new QVBoxLayout(this);
    display_ = new FaceDisplay(this);
    layout->addWidget(display_, 0, Qt::AlignHCenter);
    state_ = new QLabel(this);
    state_->setTextFormat(Qt::PlainText); // a device's name and a reason are outside text
    state_->setWordWrap(true);
    state_->setAccessibleName(QStringLiteral("Watch"));
    layout->addWidget(state_);
    onAir_ = new QLabel(this);
    onAir_->setTextFormat(Qt::PlainText); // a tag is the scanner's text
    onAir_->setAccessibleName(QStringLiteral("On the air"));
    layout->addWidget(onAir_);
    auto* buttons = new QHBoxLayout;
    resume_ = new QPushButton(QStringLiteral("&Resume"), this);
    resume_->setAccessibleName(QStringLiteral("Resume following the scanner"));
    resume_->setToolTip(QStringLiteral("Asks the scanner's whole display again"));
    connect_ = new QPushButton(QStringLiteral("C&onnect..."), this);
    connect_->setAccessibleName(QStringLiteral("Connect to the scanner"));
    buttons->addWidget(resume_);
    buttons->addWidget(connect_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    keypad_ = new FaceKeypad(this);
    layout->addWidget(keypad_);

    connect(keypad_, &FaceKeypad::pressedKey, this, &FacePanel::press);
    connect(resume_, &QPushButton::clicked, this, [this] { watch_.resume(); });
    connect(connect_, &QPushButton::clicked, this, &FacePanel::connectWanted);
    // Only the link's changes are wired up here; a change in the watch alone shows once refresh()
    // is called.
    connect(&link_, &DeskLink::changed, this, &FacePanel::refresh);
    // Must come last, as it uses all the widgets made above.
    refresh();
}

void FacePanel::press(const face::KeyPress& press) {
    if (face::AsksFirst(press)) {
        Question question;
        question.icon = Question::Icon::Warning;
        question.text = std::string(face::Question(press));
        question.buttons = {"Hold E", "Cancel"};
        question.escape = 1;
        // The answer is an index into `buttons`: 0 is "Hold E", and anything else drops the press.
        // Escape counts as 1, "Cancel".
        if (questions_.ask(question) != 0) {
            return;
        }
    }
    watch_.press(press);
}

void FacePanel::refresh() {
    const bool connected = link_.connected();
    const face::PollState state = watch_.display().state();
    // The flag is true when the picture may be out of date: no connection, the watch off, or the
    // poller in any state but Polling.
    display_->show(watch_.display().display(),
                   !connected || !watch_.watching() || state != face::PollState::Polling);
    state_->setText(QString::fromStdString(WatchWords(watch_, link_)));
    onAir_->setText(QString::fromStdString(OnAirWords(watch_.onAir())));
    // Offered only where asking again can help: a pause is not the user's to end here, and
    // NoDisplay gets no button either.
    resume_->setVisible(
        connected && watch_.watching() &&
        (state == face::PollState::LeftRemote || state == face::PollState::NotAnswering));
    connect_->setVisible(link_.state() == DeskLink::State::Closed);
    keypad_->setEnabled(connected && watch_.watching());
}

} // namespace veldrix::desk
