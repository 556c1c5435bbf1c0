#pragma once
// The scanner's keypad on the screen: every key the scanner takes from the line, with
// its long press where the scanner has one (held for a second, or its shortcut with
// Shift), and keyboard shortcuts a user would guess (digits, ".", Enter for E, S for
// SCAN, M for MAN, ...), each named in the key's tooltip. One press sends one key: a key
// held down is not repeated, and a long press is not also a short one.

#include "face/keys.h"

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

class QTimer;

namespace veldrix::desk {

// A key of the keypad, as the scanner's keypad shows it, and its shortcut.
struct PadKey {
    face::KeyPress press;
    QString label;    // on the key
    QString name;     // what a screen reader says: "Scan", "Digit 5"
    QKeySequence key; // the shortcut; with Shift, its long press
};
// The keys in the keypad's order: the function keys, then 1-9, ".", 0 and E.
const std::vector<PadKey>& PadKeys();

// One key: a press on release, a long press once it has been held kLongPressMs.
class KeyButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kLongPressMs = 800;
    KeyButton(const PadKey& key, QWidget* parent);
    const PadKey& key() const { return key_; }

signals:
    void pressedKey(const face::KeyPress& press);

private:
    void down();
    void up();

    PadKey key_;
    QTimer* hold_ = nullptr;
    bool heldSent_ = false;
};

class FaceKeypad : public QWidget {
    Q_OBJECT

public:
    explicit FaceKeypad(QWidget* parent = nullptr);

    // The button of a key press (its `held` does not matter); nullptr when none.
    KeyButton* button(const face::KeyPress& press) const;
    const std::vector<KeyButton*>& buttons() const { return buttons_; }

signals:
    // A key pressed, by the mouse, the keyboard or a shortcut: once per press.
    void pressedKey(const face::KeyPress& press);

private:
    std::vector<KeyButton*> buttons_;
};

} // namespace veldrix::desk
