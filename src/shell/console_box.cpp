#include "shell/console_box.h"

#include <QScrollBar>
#include <QTextCursor>

namespace veldrix {

QString ConsoleBox::displayText(std::string_view text, bool afterCr) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    bool prevCr = afterCr;
    for (char ch : text) {
        if (ch == '\n') {
            if (!prevCr) // the LF of a CR LF was already shown by its CR
                out += QChar('\n');
            prevCr = false;
        } else if (ch == '\r') {
            out += QChar('\n');
            prevCr = true;
        } else {
            out += QChar(static_cast<uchar>(ch)); // one byte, one Latin-1 character
            prevCr = false;
        }
    }
    return out;
}

void ConsoleBox::SetConsole(std::string_view text) {
    BufferConsole::SetConsole(text);
    showAll();
}

void ConsoleBox::ClearConsole() {
    BufferConsole::ClearConsole();
    showAll();
}

void ConsoleBox::AppendConsole(std::string_view text) {
    BufferConsole::AppendConsole(text);
    if (text.empty() || box_ == nullptr)
        return;
    // Append at the end without moving the caret, the selection or the view.
    QScrollBar* bar = box_->verticalScrollBar();
    const int scroll = bar->value();
    QTextCursor end(box_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(displayText(text, endsWithCr_));
    bar->setValue(scroll);
    endsWithCr_ = text.back() == '\r';
}

void ConsoleBox::showAll() {
    const std::string& text = ConsoleText();
    endsWithCr_ = !text.empty() && text.back() == '\r';
    if (box_ == nullptr)
        return;
    box_->setPlainText(displayText(text, false));
}

} // namespace veldrix
