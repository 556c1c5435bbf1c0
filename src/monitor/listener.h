#pragma once
// The monitor's questions, one poll at a time, and what it makes of their answers.
// Pure: the caller asks each question on the line and hands back its answer with the
// time it went out; the listener never waits.
//
// A poll asks "SQ"; while the squelch is open "SG" (the level and the frequency); and,
// where no channel table names the channels, while a frequency heard (found by two
// polls) is not yet named, the display's channel ("LCD CHN"), then once per channel
// heard its tag, the display's first line ("LCD LINE1"). So the monitor listens from its first
// poll: nothing is read of the scanner's memory before it.
//
// An answer that is not its question's own (ERR, garbage, a frequency the scanner cannot
// be on) is counted, and changes nothing. An answer ERR or NG to "LCD" means the
// scanner has no display to ask: it is not asked again, and what is heard is recorded
// without its channel.

#include "monitor/tracker.h"

#include <cstdint>
#include <optional>
#include <string>

namespace veldrix::monitor {

struct Question {
    enum class Kind { Squelch, Signal, Channel, Tag };
    Kind kind = Kind::Squelch;
    std::string line; // without its line end
};

// How well the scanner's answers were understood, so far.
struct Understanding {
    std::uint64_t understood = 0;
    std::uint64_t notUnderstood = 0;
    std::uint64_t notUnderstoodInARow = 0;
    std::string firstNotUnderstood; // "\"ERR\" to SQ": the first, as it may be shown
    // The answer that said the scanner has no display ("ERR" to "LCD CHN"); empty: none.
    std::string displayRefused;
};

class Listener {
public:
    // `nameByDisplay`: ask the display for the channels (no table names them).
    Listener(Tracker& tracker, bool nameByDisplay)
        : tracker_(tracker), nameByDisplay_(nameByDisplay) {}

    // The next question of the poll under way; nullopt once the poll is complete.
    std::optional<Question> next() const;
    // The answer to that question (nullopt: none came), asked at `ms` (`wall`).
    void answer(std::int64_t ms, Stamp wall, const std::optional<std::string>& text);
    // The poll is complete: the transmissions it ended. The next one starts with "SQ".
    std::vector<Transmission> endPoll();

    const Understanding& understanding() const { return understanding_; }

private:
    enum class Step { Squelch, Signal, Channel, Tag, Done };

    void understood(bool yes, const Question& question, const std::optional<std::string>& text);
    Step afterSignal() const;

    Tracker& tracker_;
    bool nameByDisplay_;
    Poll poll_;
    Step step_ = Step::Squelch;
    Understanding understanding_;
};

} // namespace veldrix::monitor
