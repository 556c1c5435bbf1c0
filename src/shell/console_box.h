#pragma once
// The console: the program's own text buffer, shown in a read-only text box.
// The box only displays it (CR, LF and CR LF each as a line break); what
// ConsoleText() returns is never touched by the widget.

#include "channels/console.h"

#include <QPlainTextEdit>

namespace veldrix {

class ConsoleBox : public BufferConsole {
public:
    explicit ConsoleBox(QPlainTextEdit* box = nullptr) : box_(box) {}
    void attach(QPlainTextEdit* box) {
        box_ = box;
        showAll();
    }

    void SetConsole(std::string_view text) override;
    void ClearConsole() override;
    void AppendConsole(std::string_view text) override;

    // What the box shows for a buffer text: every line end becomes one '\n'.
    static QString displayText(std::string_view text, bool afterCr);

private:
    void showAll();
    QPlainTextEdit* box_;
    bool endsWithCr_ = false;
};

} // namespace veldrix
