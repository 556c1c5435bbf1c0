/*
 * Builds the keypad from one table and turns mouse, keyboard and menu input into KeyPress signals.
 * PadKeys() supplies each key's press, label, name and shortcut; FaceKeypad makes a KeyButton and
 * its shortcuts from every entry. A KeyButton decides between a short and a long press by racing
 * its release against a single-shot timer, while a shortcut skips that and states `held` outright.
 * Both ways end in FaceKeypad::pressedKey, the one signal a listener needs.
 */
#include "desk/face_keypad.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

namespace veldrix::desk {

namespace {

using face::Key;

// The label comes from the key's facts and is passed with its size, so nothing relies on a
// terminating null.
PadKey Function(Key key, const char* name, QKeySequence shortcut) {
    const face::KeyFacts& facts = face::FactsOf(key);
    return {{key, 0, false},
            QString::fromUtf8(facts.label.data(), static_cast<qsizetype>(facts.label.size())),
            QString::fromUtf8(name),
            shortcut};
}

// Qt numbers its digit keys in sequence, so Qt::Key_0 + 5 is Qt::Key_5; `digit` must stay within 0
// to 9.
PadKey DigitKey(int digit) {
    return {{Key::Digit, digit, false},
            QString::number(digit),
            QStringLiteral("Digit %1").arg(digit),
            QKeySequence(Qt::Key_0 + digit)};
}

QString ShortcutText(const QKeySequence& key) {
    return key.toString(QKeySequence::NativeText);
}

} // namespace

// Built on the first call and then shared, so the reference stays valid. The order matters:
// FaceKeypad fills its grid by counting through this list.
const std::vector<PadKey>& PadKeys() {
    static const std::vector<PadKey> keys = [] {
        std::vector<PadKey> made = {
            Function(Key::Scan, "Scan", QKeySequence(Qt::Key_S)),
            Function(Key::Manual, "Manual", QKeySequence(Qt::Key_M)),
            Function(Key::Priority, "Priority", QKeySequence(Qt::Key_P)),
            Function(Key::HoldUp, "Hold, up", QKeySequence(Qt::Key_Up)),
            Function(Key::LimitDown, "Limit, down", QKeySequence(Qt::Key_Down)),
            Function(Key::Lockout, "Lockout", QKeySequence(Qt::Key_L)),
            Function(Key::Search, "Search", QKeySequence(Qt::Key_R)),
            Function(Key::Weather, "Weather", QKeySequence(Qt::Key_W)),
            Function(Key::Trunk, "Trunk", QKeySequence(Qt::Key_T)),
            Function(Key::Menu, "Menu", QKeySequence(Qt::Key_N)),
            Function(Key::Select, "Select", QKeySequence(Qt::Key_C)),
            Function(Key::Knob, "Knob push", QKeySequence(Qt::Key_K)),
        };
        for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            made.push_back(DigitKey(digit));
        }
        // The point, 0 and E follow 9 so that they land in the bottom row of the digit block.
        made.push_back(Function(Key::Dot, "Point", QKeySequence(Qt::Key_Period)));
        made.push_back(DigitKey(0));
        made.push_back(Function(Key::Enter, "E, enter", QKeySequence(Qt::Key_Return)));
        return made;
    }();
    return keys;
}

KeyButton::KeyButton(const PadKey& key, QWidget* parent)
    : QPushButton(key.label, parent), key_(key) {
    const bool longPress = face::FactsOf(key.press.key).longPress;
    setAccessibleName(key.name);
    QString tip = QStringLiteral("%1 (%2)").arg(key.name, ShortcutText(key.key));
    if (longPress) {
        // Adds Shift to the first key of the sequence, S becoming Shift+S; FaceKeypad builds its
        // long-press shortcut the same way, and the two must agree for the tooltip to be true.
        QKeySequence shifted(static_cast<int>(key.key[0].toCombined()) | Qt::SHIFT);
        tip +=
            QStringLiteral("; held for a second, or %1, its long press").arg(ShortcutText(shifted));
    }
    setToolTip(tip);
    setAccessibleDescription(tip);
    // With auto-repeat a button held down would emit released again and again, and up() would send
    // a short press each time.
    setAutoRepeat(false);
    // A click leaves the keyboard focus where it was; Tab still reaches the key.
    setFocusPolicy(Qt::TabFocus);
    setMinimumSize(44, 30);
    hold_ = new QTimer(this);
    hold_->setSingleShot(true);
    hold_->setInterval(kLongPressMs);
    connect(this, &QPushButton::pressed, this, &KeyButton::down);
    connect(this, &QPushButton::released, this, &KeyButton::up);
    if (longPress) {
        connect(hold_, &QTimer::timeout, this, [this] {
            // Set before the signal goes out, so that the release which follows sends no short
            // press.
            heldSent_ = true;
            face::KeyPress held = key_.press;
            held.held = true;
            emit pressedKey(held);
        });
        // The long press from a menu, for a pointer that cannot be held.
        setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* hold = new QAction(QStringLiteral("Hold %1 (long press)").arg(key.label), this);
        connect(hold, &QAction::triggered, this, [this] {
            face::KeyPress held = key_.press;
            held.held = true;
            emit pressedKey(held);
        });
        addAction(hold);
    }
}

// Starts the race only for a key with a long press. Released after 300 ms, such a key sends a
// short press from up(); held for 900 ms, it sends the long one at 800 ms and nothing on release.
// Other keys send their short press on release, however long they were held.
void KeyButton::down() {
    heldSent_ = false;
    if (face::FactsOf(key_.press.key).longPress) {
        hold_->start();
    }
}

void KeyButton::up() {
    // Stopped first, or a quick press would be followed by a long one when the timer ran out.
    hold_->stop();
    if (!heldSent_) {
        emit pressedKey(key_.press);
    }
    heldSent_ = false;
}

FaceKeypad::FaceKeypad(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scannerKeypad"));
    setAccessibleName(QStringLiteral("Scanner keypad"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const std::vector<PadKey>& keys = PadKeys();
    // Function keys in three columns on the left, the digits in three on the right.
    int function = 0;
    int digit = 0;
    for (const PadKey& key : keys) {
        auto* button = new KeyButton(key, this);
        const bool number =
            key.press.key == Key::Digit || key.press.key == Key::Dot || key.press.key == Key::Enter;
        // Each block counts its own keys, row by row. The digit 5 is the fifth number key, so
        // `digit` is 4: row 1, column 5. E is the twelfth: row 3, column 6.
        if (number) {
            grid->addWidget(button, digit / 3, 4 + digit % 3);
            ++digit;
        } else {
            grid->addWidget(button, function / 3, function % 3);
            ++function;
        }
        // Column 3 holds no button; its width is the gap between the two blocks.
        grid->setColumnMinimumWidth(3, 10);
        connect(button, &KeyButton::pressedKey, this, &FaceKeypad::pressedKey);
        buttons_.push_back(button);

        // The shortcuts work wherever the focus is within the scanner's side, so that
        // digits typed into the grid stay the grid's.
        auto add = [this, button](const QKeySequence& sequence, bool held) {
            // Owned by the parent the keypad has now, so focus anywhere in that parent sets the
            // shortcut off, not just focus in the keypad.
            auto* shortcut = new QShortcut(sequence, parentWidget() ? parentWidget() : this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            shortcut->setAutoRepeat(false);
            // `this` as the context ends the connection with the keypad, even though the shortcut
            // may belong to its parent and live longer.
            connect(shortcut, &QShortcut::activated, this, [this, button, held] {
                face::KeyPress press = button->key().press;
                press.held = held;
                emit pressedKey(press);
            });
        };
        add(key.key, false);
        if (face::FactsOf(key.press.key).longPress) {
            add(QKeySequence(static_cast<int>(key.key[0].toCombined()) | Qt::SHIFT), true);
        }
        // Further keys for the same button. Return and the number pad's Enter are different keys
        // to Qt, so Enter needs its own Shift form for the long press.
        if (key.press.key == Key::Enter) {
            add(QKeySequence(Qt::Key_Enter), false); // the number pad's
            add(QKeySequence(Qt::Key_E), false);
            add(QKeySequence(Qt::SHIFT | Qt::Key_Enter), true);
        }
        if (key.press.key == Key::HoldUp) {
            add(QKeySequence(Qt::Key_H), false);
        }
        if (key.press.key == Key::Dot) {
            add(QKeySequence(Qt::Key_Comma), false); // some number pads' decimal key
        }
    }
}

// `digit` is compared for digit keys alone; for the others the key decides.
KeyButton* FaceKeypad::button(const face::KeyPress& press) const {
    for (KeyButton* b : buttons_) {
        const face::KeyPress& own = b->key().press;
        if (own.key == press.key && (own.key != Key::Digit || own.digit == press.digit)) {
            return b;
        }
    }
    return nullptr;
}

} // namespace veldrix::desk
