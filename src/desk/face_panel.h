#pragma once
// The scanner's face in the Desk: the display as the scanner shows it, what its watch
// is doing (following it, paused for a transfer and why, the scanner out of remote
// mode, not answering, not connected), what is on the air, and the keypad. A key press
// goes to the scanner through the watch; holding E asks first.

#include "desk/face_display.h"
#include "desk/face_keypad.h"
#include "desk/face_watch.h"
#include "platform/questions.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace veldrix::desk {

class FacePanel : public QWidget {
    Q_OBJECT

public:
    FacePanel(ScannerWatch& watch, DeskLink& link, Questions& questions, QWidget* parent = nullptr);

    FaceDisplay* display() const { return display_; }
    FaceKeypad* keypad() const { return keypad_; }
    QLabel* state() const { return state_; }
    QLabel* onAir() const { return onAir_; }
    QPushButton* resumeButton() const { return resume_; }
    QPushButton* connectButton() const { return connect_; }

    // A key pressed on the keypad: sent, after asking where the press asks first.
    void press(const face::KeyPress& press);
    // Shows the watch and the connection as they are now.
    void refresh();

signals:
    // The user asked to connect (the button shown while not connected).
    void connectWanted();

private:
    ScannerWatch& watch_;
    DeskLink& link_;
    Questions& questions_;
    FaceDisplay* display_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* onAir_ = nullptr;
    QPushButton* resume_ = nullptr;
    QPushButton* connect_ = nullptr;
    FaceKeypad* keypad_ = nullptr;
};

// What the watch is doing, in words: "Following the scanner", "Paused: reading the
// scanner's channels", ...
std::string WatchWords(const ScannerWatch& watch, const DeskLink& link);
// "On the air: 9 FIRE, 155.0000 MHz, level 200" or "Nothing on the air".
std::string OnAirWords(const std::optional<monitor::Transmission>& now);

} // namespace veldrix::desk
