#pragma once
// The scanner's display drawn as the scanner shows it: a fixed LCD-like face with its
// icons (lit, dark, flashing), the six signal bars, the ten banks (on, off, the one
// scanned), the channel and the frequency, and the two lines of 16 characters with their
// cursor. A screen reader reads it as text: its description is the display in words,
// changed with it.

#include "face/display.h"

#include <QTimer>
#include <QWidget>
#include <functional>

namespace veldrix::desk {

class FaceDisplay : public QWidget {
    Q_OBJECT

public:
    explicit FaceDisplay(QWidget* parent = nullptr);

    // Shows `display`; `dimmed` when it is not followed now (paused, not connected).
    void show(const face::Display& display, bool dimmed);
    const face::Display& shown() const { return display_; }
    // The display in words, as the screen reader has it.
    QString spoken() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Called each time the face has been drawn: when a change reached the screen.
    std::function<void()> onPainted;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool flashing() const;

    face::Display display_;
    bool dimmed_ = true;
    bool blinkOn_ = true; // the flashing marks' phase
    QTimer blink_;
};

} // namespace veldrix::desk
