/*
 * Paints a fixed-size LCD face from the last display it was given and offers the same content as
 * words. show() stores the display, updates the accessible text, runs the blink timer while
 * something flashes and schedules a repaint. paintEvent() then draws from the stored display, the
 * dimmed flag and the blink phase alone, so a blink needs no new data. Before the first show() the
 * face is a default display, dimmed.
 */
#include "desk/face_display.h"

#include "channels/text_forms.h"
#include "face/display_text.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace veldrix::desk {

namespace {

// The face's colours: a backlit LCD, its segments dark, the unlit ones a shadow.
const QColor kGlass(0xB8, 0xD0, 0x8C);
const QColor kGlassDim(0x9A, 0xA8, 0x88);
const QColor kLit(0x16, 0x22, 0x10);
// The ink of kLit at alpha 36 of 255, about 14 percent: the glass shows through, so one value
// suits both glass colours.
const QColor kUnlit(0x16, 0x22, 0x10, 36);
const QColor kFrame(0x2B, 0x2E, 0x2A);

constexpr int kWidth = 360;
constexpr int kHeight = 222;
constexpr int kIconsPerRow = 11;
// The length of one phase: a flashing mark is lit for 500 ms, then dark for 500 ms.
constexpr int kBlinkMs = 500;

QFont Mono(int pixels, bool bold = false) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    // The hint lets Qt pick another monospaced family where the named one is not installed. Sizes
    // are in pixels because the whole layout is.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Characters(const std::string& bytes) {
    return QString::fromStdString(face::FaceCharacters(bytes));
}

} // namespace

FaceDisplay::FaceDisplay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scannerDisplay"));
    setAccessibleName(QStringLiteral("Scanner display"));
    // Set here as well, because show() returns early when the first display equals the default
    // one.
    setAccessibleDescription(spoken());
    // Reached with Tab, so that a screen reader reads it on its own.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    blink_.setInterval(kBlinkMs);
    connect(&blink_, &QTimer::timeout, this, [this] {
        blinkOn_ = !blinkOn_;
        update();
    });
}

QSize FaceDisplay::sizeHint() const {
    return {kWidth, kHeight};
}

QString FaceDisplay::spoken() const {
    QString text = QString::fromStdString(face::SpokenText(display_));
    if (dimmed_) {
        text += QStringLiteral(" (not followed now)");
    }
    return text;
}

void FaceDisplay::show(const face::Display& display, bool dimmed) {
    if (display == display_ && dimmed == dimmed_) {
        return;
    }
    display_ = display;
    dimmed_ = dimmed;
    const QString words = spoken();
    if (words != accessibleDescription()) {
        setAccessibleDescription(words);
    }
    setToolTip(words);
    // A running timer is left alone: start() would begin its interval anew, and displays arriving
    // faster than every 500 ms would hold the flash in one phase.
    if (flashing() && !blink_.isActive()) {
        blink_.start();
    } else if (!flashing()) {
        blink_.stop();
        // Back to the lit phase, so the next flash starts visible.
        blinkOn_ = true;
    }
    update();
}

bool FaceDisplay::flashing() const {
    for (const std::optional<face::Mark>& mark : display_.icons) {
        if (mark == face::Mark::Flashing) {
            return true;
        }
    }
    // A '*' in the banks text counts as flashing too, so the timer runs for a scanned bank when no
    // icon flashes.
    return display_.banks && display_.banks->find('*') != std::string::npos;
}

void FaceDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kFrame);
    const QRectF glass = QRectF(rect()).adjusted(6, 6, -6, -6);
    QPainterPath rounded;
    rounded.addRoundedRect(glass, 8, 8);
    p.fillPath(rounded, dimmed_ ? kGlassDim : kGlass);
    auto ink = [](bool lit) { return lit ? kLit : kUnlit; };

    // The icons, in three rows in the order the scanner names them.
    p.setFont(Mono(9, true));
    // The glass is 360 - 12 = 348 wide, so a cell is (348 - 12) / 11, about 30.5 pixels. Icon 12
    // has 12 % 11 = 1 and 12 / 11 = 1: second cell, second row.
    const double iconWidth = (glass.width() - 12) / kIconsPerRow;
    for (std::size_t i = 0; i < face::kIconCount; ++i) {
        const std::optional<face::Mark> mark = display_.icons[i];
        // An icon without a mark equals neither value and is drawn unlit.
        const bool lit = mark == face::Mark::On || (mark == face::Mark::Flashing && blinkOn_);
        const double x = glass.left() + 6 + static_cast<double>(i % kIconsPerRow) * iconWidth;
        const double y = glass.top() + 4 + static_cast<double>(i / kIconsPerRow) * 12;
        p.setPen(ink(lit));
        p.drawText(QRectF(x, y, iconWidth, 12), Qt::AlignCenter,
                   QString::fromLatin1(face::kIconNames[i].data(),
                                       static_cast<qsizetype>(face::kIconNames[i].size())));
    }

    // The six signal bars, rising, and the ten banks.
    const double barsTop = glass.top() + 42;
    const int bars = display_.signalBars().value_or(0);
    for (int b = 0; b < static_cast<int>(face::kSignalBars); ++b) {
        // Heights run 4, 7, 10 and so on; the top moves up by the height, so the bars share one
        // bottom edge at barsTop + 22.
        const double height = 4.0 + 3.0 * b;
        p.fillRect(QRectF(glass.left() + 10 + b * 8, barsTop + 22 - height, 6, height),
                   ink(b < bars));
    }
    p.setFont(Mono(11, true));
    for (int bank = 1; bank <= static_cast<int>(face::kBanks); ++bank) {
        const std::optional<face::Mark> mark = display_.bank(bank);
        const QRectF cell(glass.left() + 70 + (bank - 1) * 16, barsTop + 6, 14, 16);
        const QString letter(QChar(static_cast<char16_t>('A' + bank - 1)));
        if (mark == face::Mark::Flashing && blinkOn_) {
            p.fillRect(cell, kLit); // the bank scanned, shown inverted
            p.setPen(dimmed_ ? kGlassDim : kGlass);
        } else {
            // In the dark phase the scanned bank is drawn like one that is on, so it swaps between
            // inverted and plain and its letter never vanishes.
            p.setPen(ink(mark == face::Mark::On || mark == face::Mark::Flashing));
        }
        p.drawText(cell, Qt::AlignCenter, letter);
    }

    // The channel and the frequency.
    const double bigTop = barsTop + 30;
    p.setPen(kLit);
    p.setFont(Mono(13, true));
    // A missing channel and 0 both give dashes; channel 7 gives "CH 007".
    const int channel = display_.channel.value_or(0);
    p.drawText(QRectF(glass.left() + 10, bigTop, 80, 30), Qt::AlignLeft | Qt::AlignVCenter,
               channel > 0 ? QStringLiteral("CH %1").arg(channel, 3, 10, QChar('0'))
                           : QStringLiteral("CH ---"));
    p.setFont(Mono(26, true));
    const long units = display_.frequency.value_or(0);
    p.drawText(QRectF(glass.left() + 90, bigTop, glass.width() - 100, 30),
               Qt::AlignRight | Qt::AlignVCenter,
               units > 0 ? QString::fromStdString(FourDecimalUnits(units))
                         : QStringLiteral("---.----"));

    // The two lines of 16 characters, each cell in its place, the cursor under it.
    const QFont textFont = Mono(19, true);
    p.setFont(textFont);
    const double cell = (glass.width() - 20) / static_cast<double>(face::kLineWidth);
    const std::optional<face::TextLine> lines[] = {display_.line1, display_.line2};
    for (int row = 0; row < 2; ++row) {
        const double top = bigTop + 36 + row * 30;
        // A missing line becomes blanks, so its cells are still drawn. The loop below cuts a
        // longer text at the line's width and draws no cells past the end of a shorter one.
        const QString text =
            lines[row] ? Characters(lines[row]->text) : QString(face::kLineWidth, QChar(' '));
        for (int i = 0; i < static_cast<int>(face::kLineWidth) && i < text.size(); ++i) {
            const QRectF box(glass.left() + 10 + i * cell, top, cell, 24);
            p.fillRect(box.adjusted(1, 1, -1, -1), kUnlit);
            p.setPen(kLit);
            p.drawText(box, Qt::AlignCenter, text.mid(i, 1));
            // The cursor text has its own length, checked before it is indexed; any character but
            // a space marks a cursor cell.
            const bool cursor = lines[row] && i < static_cast<int>(lines[row]->cursor.size()) &&
                                lines[row]->cursor[static_cast<std::size_t>(i)] != ' ';
            if (cursor) {
                p.fillRect(QRectF(box.left() + 2, box.bottom() - 2, cell - 4, 2), kLit);
            }
        }
    }
    // Runs for blink repaints too, and while the painter is still open on this widget, so the
    // callback must not call repaint() on the face.
    if (onPainted) {
        onPainted();
    }
}

} // namespace veldrix::desk
