#pragma once
// Text from outside (a tag, the scanner's answer, a file name, a line of a list) shown
// so that it cannot steer a terminal: every control character as \xNN ("\x1b"), so
// that an escape sequence in a tag neither retitles nor clears the terminal. TAB and
// everything printable stay as they are, UTF-8 included; the C1 controls (U+0080 to
// U+009F, and such bytes outside a UTF-8 sequence) are escaped too.

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace veldrix::cli {

// Escapes as it goes, for text that comes in pieces: a UTF-8 sequence cut between two
// pieces is told whole. With `lineEnds`, LF and CR LF stay as they are (a lone CR is
// escaped): the line ends of results on a terminal.
class ControlEscaper {
public:
    explicit ControlEscaper(bool lineEnds = false) : lineEnds_(lineEnds) {}
    // The next piece, escaped; a byte whose meaning the next piece decides is held.
    std::string feed(std::string_view piece);
    // What is held, at the end of the text.
    std::string finish();

private:
    void take(unsigned char byte, std::string& out);

    bool lineEnds_;
    bool heldCr_ = false;   // a CR, which a LF may follow
    bool heldC2_ = false;   // a 0xC2, which may begin a C1 control
    int continuations_ = 0; // bytes still to come of a UTF-8 sequence
};

// `text` with every control character escaped, line ends too: for messages.
std::string Escaped(std::string_view text);

// Installs, while it lives, a buffer over `out` that escapes what is written to it as
// ControlEscaper(true) does: results shown on a terminal. At its end what is held goes
// out and `out` has its own buffer back. Failures of the buffer underneath fail `out`.
class EscapedOutput {
public:
    explicit EscapedOutput(std::ostream& out);
    ~EscapedOutput();
    EscapedOutput(const EscapedOutput&) = delete;
    EscapedOutput& operator=(const EscapedOutput&) = delete;

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(std::streambuf* inner) : inner_(inner), escaper_(true) {}
        bool finish();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;
        int sync() override;

    private:
        bool put(const std::string& text);
        std::streambuf* inner_;
        ControlEscaper escaper_;
    };

    std::ostream& out_;
    std::streambuf* original_;
    Buffer buffer_;
};

} // namespace veldrix::cli
