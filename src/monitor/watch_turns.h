#pragma once
// The display's poller and the monitor's listener taking turns on one line, for a
// program that keeps a copy of the display and records what the scanner hears at once
// (VELDRIX Desk). Pure: the caller owns the port and the clock, sends what next()
// gives, and hands back what came; nothing here waits.
//
// One question at a time, each sent once the answer before it is in or given up. A
// poll of the listener (SQ; SG while the squelch is open; the display's channel and tag
// where a frequency heard is not yet named) alternates with one question of the
// display's poller (a field, the whole display, or a key pressed, which so goes out
// within one poll). The poller does not ask SQ itself: the listener's answer is its
// squelch, and the display's lines the listener asks (LCD CHN, LCD LINE1) go into the
// copy too. While the display's poller is paused, or the scanner has left remote mode
// (E held), nothing is asked; while the scanner does not answer, only the poller's
// question once a second. A pause ends the transmission under way at its last
// sighting: what the scanner hears meanwhile is not watched.

#include "face/poller.h"
#include "monitor/listener.h"
#include "monitor/tracker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::monitor {

struct WatchQuestion {
    enum class Asker { Display, Listener };
    Asker asker = Asker::Display;
    std::string line;     // without its line end
    bool answered = true; // false: nothing comes back (E held)
};

class WatchTurns {
public:
    // `timing` for both; `tracker` takes the listener's polls (nameByDisplay: no table
    // names the channels, the display does).
    WatchTurns(face::PollTiming timing, Tracker& tracker, bool nameByDisplay);

    // What to send at `nowMs` (the wall clock then: `wall`); nullopt while an answer is
    // awaited, while paused or stopped, or while resting (nextAtMs()).
    std::optional<WatchQuestion> next(double nowMs, Stamp wall);
    // Whether `received`, all that came since the question went out, is its whole answer.
    bool complete(std::string_view received) const;
    void answered(double nowMs, std::string_view answer);
    // No whole answer by deadlineMs(); `received` is what came of it.
    void timedOut(double nowMs, std::string_view received);
    bool awaiting() const { return out_.has_value(); }
    // When the question out is given up; infinity when none is out.
    double deadlineMs() const;
    // When next() may give a question; infinity when it will not until told.
    double nextAtMs() const;

    // Another needs the line: nothing more is asked until resume(), and the
    // transmission under way ends.
    void pause(std::string reason);
    void resume();

    // The transmissions ended since the last call, in order.
    std::vector<Transmission> takeEnded();

    face::Poller& display() { return poller_; }
    const face::Poller& display() const { return poller_; }
    const Listener& listener() const { return listener_; }

private:
    enum class Turn { Listener, Display };
    struct Out {
        WatchQuestion question;
        std::optional<Question::Kind> kind; // the listener's
        double sentMs = 0;
        Stamp wall;
        double deadlineMs = 0;
    };

    // Whether the listener may ask now: the scanner is there and in remote mode.
    bool listenerMayAsk() const;
    std::optional<WatchQuestion> send(WatchQuestion question, double nowMs, Stamp wall,
                                      double deadlineMs);
    void endListenerPoll();
    // A poll cut off by a pause ends with what it has, and so does what is on the air.
    void stopListening();
    void tookListenerAnswer(const Out& out, const std::optional<std::string>& answer);

    double answerWaitMs_;
    int baud_;
    face::Poller poller_;
    Tracker& tracker_;
    Listener listener_;
    Turn turn_ = Turn::Display; // the whole display first
    bool paused_ = false;
    std::optional<Out> out_;
    std::vector<Transmission> ended_;
};

} // namespace veldrix::monitor
