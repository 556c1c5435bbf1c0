// The display read from arbitrary answers, and the poller fed them.
//
// Input: the bytes a scanner might answer "LCD" with. The whole answer is read, each
// of its lines is read alone, and a poller takes the pieces as the answers to what it
// asked, in turn.

#include "face/display.h"
#include "face/display_text.h"
#include "face/poller.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace veldrix::face;

// Cuts the input at each CR and reads every piece alone; a last piece without a CR is read too,
// and two CRs in a row give an empty line.
void CheckLines(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\r');
        const std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        // A fresh display for each line lets the refusal check below compare with a default one:
        // any field set before the refusal would show.
        Display display;
        const LineRead read = ReadLine(line, display);
        if (read.kind == LineRead::Kind::Refused) {
            FUZZ_CHECK(display == Display{}, "a refused line changes nothing");
            FUZZ_CHECK(!read.why.empty(), "a refused line says why");
            continue;
        }
        if (display.line1) {
            FUZZ_CHECK(display.line1->text.size() == kLineWidth &&
                           line.find(display.line1->text) != std::string_view::npos,
                       "a line's text is 16 bytes of the answer, as they came");
        }
        if (display.channel) {
            FUZZ_CHECK(*display.channel >= 0 && *display.channel <= 500, "a channel in 0..500");
        }
        // Frequencies count in 100 Hz steps, so 250000 is 25 MHz and 13000000 is 1300 MHz; 0 is
        // let through as well.
        if (display.frequency && *display.frequency != 0) {
            FUZZ_CHECK(*display.frequency >= 250000 && *display.frequency <= 13000000,
                       "a frequency within 25-1300 MHz");
        }
        FUZZ_CHECK(!SpokenText(display).empty(), "there are words for any display");
    }
}

void CheckWhole(std::string_view bytes) {
    const WholeRead read = ReadWhole(bytes);
    FUZZ_CHECK(read.whole() == read.problems.empty(), "whole when nothing is wrong");
    if (read.whole()) {
        for (std::size_t i = 0; i < kIconCount; ++i) {
            FUZZ_CHECK(read.display.icons[i].has_value(), "a whole display has every icon");
        }
        // These test that the fields are present, not their values: channel 0 or frequency 0 still
        // passes.
        FUZZ_CHECK(read.display.channel && read.display.frequency && read.display.line1 &&
                       read.display.line2 && read.display.signalBars(),
                   "a whole display has every field");
    }
    (void)WholeAnswerComplete(bytes);
    (void)SpokenText(read.display);
    // The text is converted even when the answer as a whole was not accepted, so partly read
    // displays are exercised too.
    for (const std::optional<TextLine>& line : {read.display.line1, read.display.line2}) {
        if (line) {
            (void)FaceCharacters(line->text);
        }
    }
}

// The poller asks; the input answers, a CR-ended piece to each question in turn.
void CheckPoller(std::string_view bytes) {
    // Time is simulated: the clock moves only by the steps below, so no turn waits. Turns that ask
    // nothing count towards the 64 as well, which bounds the loop when no input is consumed.
    Poller poller;
    double now = 0;
    for (int turn = 0; turn < 64 && !bytes.empty(); ++turn) {
        const std::optional<Request> request = poller.next(now);
        if (!request) {
            // With nothing to ask, the clock jumps to the poller's next due time; a time of 1e300
            // or more counts as none, and one second is added instead.
            now = poller.nextAtMs() < 1e300 ? poller.nextAtMs() : now + 1000;
            if (poller.state() != PollState::Polling && poller.state() != PollState::NotAnswering) {
                poller.resume();
            }
            continue;
        }
        FUZZ_CHECK(!request->line.empty(), "a question is a line");
        FUZZ_CHECK(request->line.find_first_of("\r\n") == std::string::npos,
                   "a question is one line");
        if (!request->answered) {
            continue;
        }
        const std::size_t end = bytes.find('\r');
        // The CR stays with its piece: "AB\rCD" gives "AB\r", then "CD". Without a CR, npos is
        // passed as it is, since npos + 1 wraps to 0 and would take nothing.
        const std::string_view piece =
            bytes.substr(0, end == std::string_view::npos ? end : end + 1);
        bytes.remove_prefix(piece.size());
        now += 10;
        if (poller.complete(piece)) {
            poller.answered(now, piece);
        } else {
            // An incomplete piece is handed over as what had arrived by the deadline, so the clock
            // moves there first.
            now = poller.deadlineMs();
            poller.timedOut(now, piece);
        }
        FUZZ_CHECK(!poller.awaiting(), "an answer or a deadline ends the wait");
        const PollCounts& counts = poller.counts();
        FUZZ_CHECK(counts.answered + counts.timedOut <= counts.sent, "no more answers than asked");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Each check gets its own copy of the view, so cutting pieces off in one leaves the whole
    // input for the next.
    CheckLines(bytes);
    CheckWhole(bytes);
    CheckPoller(bytes);
    return 0;
}
