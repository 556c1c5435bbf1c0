#pragma once
// The console: the program's own text buffer, shown in a read-only text box.
// The box only displays it: a line ends at CR LF, and a CR or LF alone shows as
// a blank, so that the answers of one channel (each ended by a lone CR) share the
// line that the upload ends with CR LF. What ConsoleText() returns is never
// touched by the widget.
//
// Showing is throttled: a change made while the box is quiet shows at once;
// changes that follow within kRefreshMs are shown together when it ends, so a
// scanner that sends a character at a time costs one repaint per refresh, not
// one per character. Each refresh costs what the new text costs, whatever the
// console already holds: the box keeps the last kShownLines lines for the user
// to scroll back through (the text itself keeps everything), and breaks a line
// that grows past kLongestShownLine characters, so that no paragraph has to be
// laid out again and again as it grows.

#include "channels/console.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <cstddef>

namespace veldrix {

class ConsoleBox : public BufferConsole {
public:
    // Ten refreshes a second: as fast as anyone reads scrolling text, and a repaint
    // of the box and its scroll bar is not cheap.
    static constexpr int kRefreshMs = 100;
    // Some forty uploads' worth of lines.
    static constexpr int kShownLines = 20000;
    static constexpr std::size_t kLongestShownLine = 1024;

    explicit ConsoleBox(QPlainTextEdit* box = nullptr);
    void attach(QPlainTextEdit* box);

    void SetConsole(std::string_view text) override;
    void ClearConsole() override;
    void AppendConsole(std::string_view text) override;

    // Shows every change not shown yet, now.
    void flush();
    // How long changes are gathered; 0 shows every change at once, as the box
    // did before it was throttled (the benchmark's comparison).
    void setRefreshMs(int ms) { refreshMs_ = ms; }

    // What the box shows for a buffer text: each CR LF becomes one '\n', a CR or LF
    // alone a blank. A CR at the end is not shown: the next text tells which it is.
    // `afterCr`: the text before it ended with such a CR (whose LF this may be).
    static QString displayText(std::string_view text, bool afterCr);
    // Where the part of `text` that holds its last `breaks` line breaks begins (0
    // when it holds no more), breaking as the box does: at CR LF, and every
    // kLongestShownLine characters of a line without an end.
    static std::size_t lastBreaksStart(std::string_view text, std::size_t breaks);

private:
    void changedSinceShown();
    void refreshEnded();
    // Appends `shown` to the box, without moving the caret, the selection or the view.
    void appendShown(const QString& shown);

    QPlainTextEdit* box_ = nullptr;
    QTimer refresh_;
    int refreshMs_ = kRefreshMs;
    bool pending_ = false;            // changes not shown yet
    bool replaced_ = false;           // the whole text changed: the box starts anew
    std::size_t shownBytes_ = 0;      // how much of the text the box shows
    bool shownEndsWithCr_ = false;    // that CR is not shown yet
    std::size_t shownLineLength_ = 0; // characters in the box's last line
};

} // namespace veldrix
