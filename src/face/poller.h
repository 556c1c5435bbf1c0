#pragma once
// What to ask the scanner next to keep a copy of its display, and what its answers
// make of that copy. Pure: the caller owns the port, tells the time, sends what next()
// gives and hands back what came; the poller never waits.
//
// One question at a time, each sent once the answer before it is in (or given up):
// - the whole display ("LCD", 41 lines) at the start, after a key, after a pause,
//   after an answer that was not understood, when the scanner has settled on another
//   channel (the icons of that channel), and every kWholeEveryMs;
// - otherwise the fields that change, one at a time in turn: the squelch ("SQ"), the
//   signal bars, the channel, the frequency, the two lines, and one of kPolledIcons;
// - a key pressed goes before the next field, and is sent once: a key whose answer
//   never came is not sent again, since the scanner may have taken it.
// Holding E ("KEY04H") answers nothing and takes the scanner out of remote mode: the
// poller stops there until resume(). Three questions in a row without an answer: it
// says the scanner does not answer, and asks the whole display once a second until
// one comes. Three "LCD" questions in a row answered ERR or NG: the scanner has no
// such command, and the poller stops, saying so.

#include "face/display.h"
#include "face/keys.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace veldrix::face {

inline constexpr double kWholeEveryMs = 30000;
// Icons that follow the channel or the mode, asked one in each round of the fields.
inline constexpr std::array<std::string_view, 11> kPolledIcons = {
    "SCAN", "HOLD", "DLY", "LOUT", "ATT", "PRI", "SRCH", "TRUNK", "AM", "FM", "WFM"};
// While the scanner does not answer, the whole display is asked this often.
inline constexpr double kSilentRetryMs = 1000;

struct PollTiming {
    int baud = 9600;
    // How long an answer may take beyond its bytes' time on the line.
    double answerWaitMs = 1000;
    // A rest after each answer before the next question: 0 asks at once.
    double restMs = 0;
    // "SQ" in the round of the fields; false where another asks it and hands the
    // answer on (heardSquelch).
    bool askSquelch = true;
};

struct Request {
    enum class Kind { Whole, Field, Squelch, Key };
    Kind kind = Kind::Whole;
    std::string line;              // without its line end: the sender adds CR LF
    std::optional<FieldId> field;  // Kind::Field
    std::optional<KeyPress> press; // Kind::Key
    bool answered = true;          // false: nothing comes back
    std::size_t answerBytes = 0;   // the longest answer, with its CRs
};

// Milliseconds `bytes` characters take on the line at `baud`: 10 bits each.
double LineMs(std::size_t bytes, int baud);
// The least a request and its answer take: the request up to its CR and the answer on
// the line, and `replyDelayMs` (the LF crosses the line while the scanner works).
double FloorMs(const Request& request, std::size_t answerBytes, int baud, double replyDelayMs);

enum class PollState {
    Polling,
    Paused,       // pause(): another user has the port
    LeftRemote,   // E was held: the scanner no longer takes remote commands
    NotAnswering, // questions in a row without an answer
    NoDisplay,    // the scanner does not take "LCD"
};

struct PollCounts {
    std::uint64_t sent = 0;
    std::uint64_t answered = 0;
    std::uint64_t notUnderstood = 0; // answers that were not the question's own
    std::uint64_t timedOut = 0;
};

class Poller {
public:
    explicit Poller(PollTiming timing = {});

    // What to send at `nowMs`, now out; nullopt while an answer is awaited, while
    // paused or stopped, or during a rest (see nextAtMs).
    std::optional<Request> next(double nowMs);
    // Whether `received`, everything that came since the request went out, holds its
    // whole answer. Leading CRs are the end of an earlier answer and count for nothing.
    bool complete(std::string_view received) const;
    // The whole answer to the request out came at `nowMs`.
    void answered(double nowMs, std::string_view answer);
    // No whole answer came by deadlineMs(); `received` is what came of it. A part of
    // the whole display is read for what it holds.
    void timedOut(double nowMs, std::string_view received = {});
    // When the request out is given up; infinity when none is out.
    double deadlineMs() const { return deadlineMs_; }
    // When next() may give a request; infinity while waiting, paused or stopped.
    double nextAtMs() const;
    bool awaiting() const { return out_.has_value(); }

    // Queues a press, sent before the next field. False for a press without a line.
    bool press(const KeyPress& press);
    // What another question on the same line found: the squelch ("SQ"), and a line of
    // the display ("CHN [009]"), taken into the copy as the poller's own would be.
    void heardSquelch(bool open);
    void heard(std::string_view line);
    // Another user needs the port: nothing more is sent until resume(). An answer
    // still owed is taken when it comes.
    void pause(std::string reason);
    // Polling again (also after E held, or after "does not answer"), the whole display first.
    void resume();

    const Display& display() const { return display_; }
    PollState state() const { return state_; }
    // Why it is paused or stopped, in words; empty while polling.
    const std::string& reason() const { return reason_; }
    // The last answer that was not understood, and why; empty when none.
    const std::string& lastProblem() const { return lastProblem_; }
    const PollCounts& counts() const { return counts_; }
    // Grows whenever the display, the state or the reason changes: a front-end redraws.
    std::uint64_t revision() const { return revision_; }

private:
    Request nextField();
    void take(const Request& request, std::string_view answer);
    void notUnderstood(const Request& request, std::string_view answer, const std::string& why);
    void setState(PollState state, std::string reason);

    PollTiming timing_;
    Display display_;
    PollState state_ = PollState::Polling;
    std::string reason_;
    std::string lastProblem_;
    PollCounts counts_;
    std::uint64_t revision_ = 0;

    std::optional<Request> out_;
    double deadlineMs_ = std::numeric_limits<double>::infinity();
    double restUntilMs_ = 0;
    std::deque<KeyPress> keys_;
    bool wholeWanted_ = true;
    double lastWholeMs_ = 0;
    int wholeChannel_ = -1; // the channel of the last whole display; -1 once it moved
    std::size_t turn_ = 0;  // the next field in the round
    std::size_t icon_ = 0;  // the next of kPolledIcons
    int silent_ = 0;        // questions in a row without an answer
    int refusedLcd_ = 0;    // "LCD" questions in a row answered ERR or NG
};

} // namespace veldrix::face
