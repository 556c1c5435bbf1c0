#include "shell/console_box.h"

#include <QScrollBar>
#include <QTextCursor>

namespace veldrix {

QString ConsoleBox::displayText(std::string_view text, bool afterCr) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    bool pendingCr = afterCr;
    for (char ch : text) {
        if (pendingCr) {
            // Only CR LF ends a line; a CR without its LF is a blank.
            out += QChar(ch == '\n' ? '\n' : ' ');
            pendingCr = false;
            if (ch == '\n') {
                continue;
            }
        }
        if (ch == '\r') {
            pendingCr = true; // shown once the next character tells which it is
        } else if (ch == '\n') {
            out += QChar(' '); // a LF without its CR ends nothing either
        } else {
            out += QChar(static_cast<uchar>(ch)); // one byte, one Latin-1 character
        }
    }
    return out;
}

std::size_t ConsoleBox::lastBreaksStart(std::string_view text, std::size_t breaks) {
    std::size_t found = 0;
    std::size_t run = 0; // characters since the last break, counted from the end
    for (std::size_t i = text.size(); i > 0; --i) {
        const bool lineEnd = text[i - 1] == '\n' && i >= 2 && text[i - 2] == '\r';
        if (lineEnd || ++run > kLongestShownLine) {
            if (++found > breaks) {
                return i;
            }
            run = lineEnd ? 0 : 1;
        }
        if (lineEnd) {
            --i; // the CR of the pair
        }
    }
    return 0;
}

ConsoleBox::ConsoleBox(QPlainTextEdit* box) {
    refresh_.setSingleShot(true);
    QObject::connect(&refresh_, &QTimer::timeout, &refresh_, [this] { refreshEnded(); });
    attach(box);
}

void ConsoleBox::attach(QPlainTextEdit* box) {
    box_ = box;
    if (box_ != nullptr) {
        box_->setMaximumBlockCount(kShownLines);
    }
    replaced_ = true;
    flush();
}

void ConsoleBox::SetConsole(std::string_view text) {
    BufferConsole::SetConsole(text);
    replaced_ = true;
    changedSinceShown();
}

void ConsoleBox::ClearConsole() {
    BufferConsole::ClearConsole();
    replaced_ = true;
    changedSinceShown();
}

void ConsoleBox::AppendConsole(std::string_view text) {
    BufferConsole::AppendConsole(text);
    if (!text.empty()) {
        changedSinceShown();
    }
}

void ConsoleBox::changedSinceShown() {
    if (refreshMs_ <= 0) {
        flush();
        return;
    }
    if (refresh_.isActive()) {
        pending_ = true; // shown when the refresh ends
        return;
    }
    flush();
    refresh_.start(refreshMs_);
}

void ConsoleBox::refreshEnded() {
    if (!pending_) {
        return; // quiet again: nothing runs until the next change
    }
    flush();
    refresh_.start(refreshMs_);
}

void ConsoleBox::flush() {
    pending_ = false;
    const std::string& text = ConsoleText();
    if (replaced_ || shownBytes_ > text.size()) {
        replaced_ = false;
        shownBytes_ = 0;
        shownEndsWithCr_ = false;
        shownLineLength_ = 0;
        if (box_ != nullptr) {
            box_->clear();
        }
    }
    if (shownBytes_ == text.size()) {
        return;
    }
    std::string_view added = std::string_view(text).substr(shownBytes_);
    bool afterCr = shownEndsWithCr_;
    // What came since the last refresh may fill the box on its own: then only
    // its last lines are shown, and nothing older would stay anyway.
    if (const std::size_t start = lastBreaksStart(added, kShownLines); start > 0) {
        afterCr = added[start - 1] == '\r';
        added.remove_prefix(start);
        shownLineLength_ = 0;
        if (box_ != nullptr) {
            box_->clear();
        }
    }
    const QString shown = displayText(added, afterCr);
    shownBytes_ = text.size();
    shownEndsWithCr_ = text.back() == '\r';
    if (box_ != nullptr) {
        appendShown(shown);
    }
}

void ConsoleBox::appendShown(const QString& shown) {
    // Breaks a line that has grown too long, for the box only.
    QString pieces;
    pieces.reserve(shown.size());
    for (QChar c : shown) {
        if (c == QChar('\n')) {
            shownLineLength_ = 0;
        } else if (++shownLineLength_ > kLongestShownLine) {
            pieces += QChar('\n');
            shownLineLength_ = 1;
        }
        pieces += c;
    }
    QScrollBar* bar = box_->verticalScrollBar();
    const int scroll = bar->value();
    QTextCursor end(box_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(pieces);
    bar->setValue(scroll);
}

} // namespace veldrix
