#pragma once
// The lines the scanner sends without a command of their own, taken out of its input
// before anything reads them as answers: its squelch reports, "+" and "-", which it
// sends unasked until told "QUF". The same line answers "SQ", so a report is kept
// when the answer owed next is an "SQ"'s (the scanner answers in turn), and dropped
// otherwise.

#include "platform/serial_port.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace veldrix {

// The rule itself, on the bytes written and received. Pure.
class UnaskedFilter {
public:
    // `text` went out: each line in it owes an answer.
    void sent(std::string_view text);
    // `text` came in: what of it is kept, in order. A "+" or "-" that begins a line is
    // held back until the byte after it tells whether it is a report.
    std::string received(std::string_view text);
    // A fresh line: nothing owed, nothing held.
    void reset();
    // The input was dropped: what was held goes with it; what is owed stays owed.
    void dropInput();
    // Reports dropped so far.
    std::uint64_t dropped() const { return dropped_; }

private:
    void answered();

    std::deque<bool> owed_; // the lines owed an answer, oldest first: whether each is "SQ"
    std::string written_;   // a line being written, until its line end
    char held_ = 0;         // a "+" or "-" at the start of a line, not yet told
    bool lineStart_ = true;
    std::uint64_t dropped_ = 0;
};

// A port that hands on what it reads without the scanner's unasked reports.
class UnaskedLines : public SerialPort, private SerialListener {
public:
    explicit UnaskedLines(SerialPort& port);
    ~UnaskedLines() override;
    UnaskedLines(const UnaskedLines&) = delete;
    UnaskedLines& operator=(const UnaskedLines&) = delete;

    MaybeFailure open(int port, int baud) override;
    MaybeFailure close() override { return port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    bool deviceGone() const override { return port_.deviceGone(); }
    MaybeFailure write(std::string_view bytes) override;
    ReadResult readAll() override;
    MaybeFailure discardInput() override;
    void setListener(SerialListener* listener) override { listener_ = listener; }
    int roundTripMs() const override { return port_.roundTripMs(); }

    const UnaskedFilter& filter() const { return filter_; }
    // Nothing owed, nothing held, as on a fresh line: for a caller that spoke to the
    // port underneath meanwhile (the Desk's watch), whose lines this filter never saw.
    void forget() { filter_.reset(); }

private:
    void OnComm() override;
    void OnDeviceLost() override;

    SerialPort& port_;
    SerialListener* listener_ = nullptr;
    UnaskedFilter filter_;
};

} // namespace veldrix
