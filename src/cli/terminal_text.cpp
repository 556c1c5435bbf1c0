/*
 * Turns text into a form that cannot steer a terminal, one byte at a time. ControlEscaper::take()
 * is a small state machine: a byte whose meaning depends on its successor is held, and a counter
 * tracks the bytes still due of a UTF-8 character. feed() runs it over a piece and finish() lets
 * go of what is held, so finish() comes last. EscapedOutput puts such an escaper between a stream
 * and its own buffer, and its destructor does the finishing.
 */
#include "cli/terminal_text.h"

#include <array>

namespace veldrix::cli {

namespace {

void Escape(unsigned char byte, std::string& out) {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

bool Continuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// How many continuation bytes follow a lead byte; 0 for a byte that leads nothing.
int ContinuationsAfter(unsigned char lead) {
    // 0xC0, 0xC1 and 0xF5 upwards begin no valid UTF-8 character, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 3;
    }
    return 0;
}

} // namespace

void ControlEscaper::take(unsigned char byte, std::string& out) {
    // The held CR is settled first. If no LF follows, it is escaped and the present byte is still
    // judged below: CR CR LF gives \x0d, then CR LF.
    if (heldCr_) {
        heldCr_ = false;
        if (byte == '\n') {
            out += "\r\n";
            return;
        }
        Escape('\r', out);
    }
    // C2 9B is a C1 control, so both bytes are escaped; C2 A9 is printable and passes whole.
    if (heldC2_) {
        heldC2_ = false;
        continuations_ = 0;
        if (byte >= 0x80 && byte <= 0x9F) {
            Escape(0xC2, out);
            Escape(byte, out);
            return;
        }
        out += static_cast<char>(0xC2);
        if (Continuation(byte)) {
            out += static_cast<char>(byte);
            return;
        }
    }
    // This must precede the control test: the 0x82 in E2 82 AC would otherwise be escaped as a C1
    // control.
    if (continuations_ > 0) {
        if (Continuation(byte)) {
            --continuations_;
            out += static_cast<char>(byte);
            return;
        }
        continuations_ = 0; // a sequence cut short: this byte stands for itself
    }
    if (byte == '\t' || (lineEnds_ && byte == '\n')) {
        out += static_cast<char>(byte);
    } else if (lineEnds_ && byte == '\r') {
        heldCr_ = true;
    } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) {
        // A byte of 0x80..0x9F here is no part of a UTF-8 character: a C1 control.
        Escape(byte, out);
    } else if (byte == 0xC2) {
        heldC2_ = true;
    } else {
        continuations_ = ContinuationsAfter(byte);
        out += static_cast<char>(byte);
    }
}

std::string ControlEscaper::feed(std::string_view piece) {
    std::string out;
    out.reserve(piece.size());
    for (char c : piece) {
        take(static_cast<unsigned char>(c), out);
    }
    return out;
}

std::string ControlEscaper::finish() {
    std::string out;
    if (heldCr_) {
        Escape('\r', out);
    }
    if (heldC2_) {
        out += static_cast<char>(0xC2);
    }
    heldCr_ = false;
    heldC2_ = false;
    continuations_ = 0;
    return out;
}

std::string Escaped(std::string_view text) {
    ControlEscaper escaper;
    std::string escaped = escaper.feed(text);
    return escaped + escaper.finish();
}

EscapedOutput::EscapedOutput(std::ostream& out)
    : out_(out), original_(out.rdbuf()), buffer_(original_) {
    out_.rdbuf(&buffer_);
}

EscapedOutput::~EscapedOutput() {
    out_.flush();
    // The held byte goes straight to the original buffer, past the stream, so a failure here has
    // to be added to its state by hand.
    const bool finished = buffer_.finish();
    // Giving the stream its buffer back clears its state: what failed stays failed.
    const std::ios::iostate state = out_.rdstate();
    out_.rdbuf(original_);
    out_.setstate(finished ? state : state | std::ios::badbit);
}

bool EscapedOutput::Buffer::put(const std::string& text) {
    return inner_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
           static_cast<std::streamsize>(text.size());
}

bool EscapedOutput::Buffer::finish() {
    return put(escaper_.finish()) && inner_->pubsync() == 0;
}

// Success is also reported for a byte that is only held; its write can fail later.
EscapedOutput::Buffer::int_type EscapedOutput::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return put(escaper_.feed(std::string_view(&byte, 1))) ? c : traits_type::eof();
}

// Returns the count of bytes taken, not the longer escaped length, since the stream compares it
// with what it gave.
std::streamsize EscapedOutput::Buffer::xsputn(const char* bytes, std::streamsize count) {
    if (count <= 0) {
        return 0;
    }
    return put(escaper_.feed(std::string_view(bytes, static_cast<std::size_t>(count)))) ? count : 0;
}

// A held byte stays held through a flush, because the next write still decides it.
int EscapedOutput::Buffer::sync() {
    return inner_->pubsync();
}

} // namespace veldrix::cli
