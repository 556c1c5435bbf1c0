/*
 * Wraps a serial port so that squelch reports nobody asked for disappear from what is read. Each
 * successful write tells the filter which lines now await an answer, and each read passes through
 * the filter, which takes one entry off that queue for every line it keeps. The queue matches
 * answers by order alone, so commands have to go out through this object or the two fall out of
 * step. Port events are handed on to the listener unchanged.
 */
#include "link/unasked_lines.h"

#include "link/commands.h"

namespace veldrix {

namespace {

// More lines owed than any transfer leaves unanswered: the oldest were given up.
constexpr std::size_t kMostOwed = 4096;

bool IsReport(char c) {
    return c == '+' || c == '-';
}

} // namespace

void UnaskedFilter::sent(std::string_view text) {
    for (char c : text) {
        if (c != '\r' && c != '\n') {
            written_.push_back(c);
            continue;
        }
        // An empty line (after "AC", or the LF of a CR LF) owes nothing.
        if (!written_.empty()) {
            // Only an exact match marks the entry as one that a lone "+" or "-" may answer.
            owed_.push_back(written_ == commands::Squelch());
            if (owed_.size() > kMostOwed) {
                owed_.pop_front();
            }
            written_.clear();
        }
    }
}

void UnaskedFilter::answered() {
    if (!owed_.empty()) {
        owed_.pop_front();
    }
}

std::string UnaskedFilter::received(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (held_ != 0) {
            const char report = held_;
            held_ = 0;
            // The held sign was a whole line. After one "SQ" is sent, the first "+" line is kept
            // and empties the queue; a second finds nothing owed and is dropped. A dropped report
            // takes no entry, so the answer still owed keeps its place.
            if (c == '\r') {
                // The scanner answers in turn: only the answer owed next may be SQ's.
                if (!owed_.empty() && owed_.front()) {
                    owed_.pop_front();
                    kept += report;
                    kept += '\r';
                } else {
                    ++dropped_;
                }
                lineStart_ = true;
                continue;
            }
            // More text follows the sign, so it was the start of an ordinary line and goes out
            // ahead of `c` to keep the order.
            kept += report;
            lineStart_ = false;
        }
        if (lineStart_ && IsReport(c)) {
            held_ = c;
            continue;
        }
        kept += c;
        lineStart_ = c == '\r';
        if (lineStart_) {
            answered();
        }
    }
    return kept;
}

void UnaskedFilter::reset() {
    owed_.clear();
    written_.clear();
    dropInput();
}

void UnaskedFilter::dropInput() {
    held_ = 0;
    lineStart_ = true;
}

UnaskedLines::UnaskedLines(SerialPort& port) : port_(port) {
    // The port holds a pointer to this object until the destructor clears it, so the port has to
    // outlive the wrapper.
    port_.setListener(this);
}

UnaskedLines::~UnaskedLines() {
    port_.setListener(nullptr);
}

MaybeFailure UnaskedLines::open(int port, int baud) {
    filter_.reset();
    return port_.open(port, baud);
}

MaybeFailure UnaskedLines::write(std::string_view bytes) {
    MaybeFailure failure = port_.write(bytes);
    // A failed write adds nothing to the queue; otherwise a later answer would be matched to a
    // line that was not sent.
    if (!failure) {
        filter_.sent(bytes);
    }
    return failure;
}

ReadResult UnaskedLines::readAll() {
    ReadResult read = port_.readAll();
    // The text can come out empty although bytes arrived: a lone "+" waits in the filter for the
    // next read.
    read.text = filter_.received(read.text);
    return read;
}

MaybeFailure UnaskedLines::discardInput() {
    filter_.dropInput();
    return port_.discardInput();
}

void UnaskedLines::OnComm() {
    if (listener_ != nullptr) {
        listener_->OnComm();
    }
}

void UnaskedLines::OnDeviceLost() {
    if (listener_ != nullptr) {
        listener_->OnDeviceLost();
    }
}

} // namespace veldrix
