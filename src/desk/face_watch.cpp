/*
 * Runs the questions and answers with the scanner on a port that comes and goes, and keeps the
 * day's transmissions. Port events, the alarm and key presses lead to pump(), which sends, takes
 * an answer or gives up as turns_ says, then passes on what ended, reports changes and sets the
 * next alarm. Nothing is sent before takePort(); yieldPort() lends the port away and keeps the
 * state, while dropPort() ends the connection. received_ gathers the text for the one question
 * outstanding.
 */
#include "desk/face_watch.h"

#include "channels/scanner.h"
#include "platform/net/network_timing.h"

#include <cmath>
#include <limits>

namespace veldrix::desk {

namespace {

// The local date of a moment, as one number: 20270105.
int DayOf(const monitor::Stamp& stamp) {
    const monitor::LocalTime local = monitor::ToLocal(stamp);
    return local.year * 10000 + local.month * 100 + local.day;
}

bool SameOnAir(const std::optional<monitor::Transmission>& a,
               const std::optional<monitor::Transmission>& b) {
    // Past this test both are present or both absent, so !a below means two absences, which count
    // as equal. A difference in other fields, such as the start, is not reported.
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || (a->units == b->units && a->level == b->level && a->channels == b->channels);
}

} // namespace

ScannerWatch::ScannerWatch(WatchServices services)
    : services_(std::move(services)), tracker_(monitor::ChannelIndex()),
      turns_(std::make_unique<monitor::WatchTurns>(face::PollTiming{}, tracker_, true)) {
    services_.alarm.setHandler([this] { pump(); });
    // turns_ is never null, so display() can be asked before a port has come.
    turns_->pause("not connected");
}

ScannerWatch::~ScannerWatch() {
    services_.alarm.cancel();
    services_.alarm.setHandler({});
    if (port_ != nullptr) {
        port_->setListener(nullptr);
    }
}

void ScannerWatch::takePort(UnaskedLines& port, std::function<void()> deviceLost, int baud) {
    // connected_ stays true while the port is lent, so its return resumes the old turns; after
    // dropPort() the next port starts new ones.
    const bool fresh = !connected_;
    connected_ = true;
    port_ = &port;
    deviceLost_ = std::move(deviceLost);
    port.setListener(this);
    port.forget();
    received_.clear();
    if (fresh) {
        // A new connection: a new copy of the display, at the line's own pace.
        face::PollTiming timing;
        timing.baud = baud > 0 ? baud : scanner::kSlowBaud;
        // The wait grows with the line's delay: a round trip of 50 ms adds 50 times
        // kRoundTripsAllowed to the plain deadline.
        timing.answerWaitMs =
            scanner::kAnswerDeadlineMs + net::kRoundTripsAllowed * port.roundTripMs();
        turns_ = std::make_unique<monitor::WatchTurns>(timing, tracker_, true);
        shownRevision_ = std::numeric_limits<std::uint64_t>::max(); // a new copy is news
    } else {
        turns_->resume();
    }
    told();
    changedHands();
    pump();
}

void ScannerWatch::yieldPort(const std::string& why) {
    if (port_ == nullptr) {
        return;
    }
    turns_->pause(why);
    passOnEnded();
    told();
    // An answer still owed is let in, so that nothing of it is read as a transfer's.
    while (port_ != nullptr && turns_->awaiting()) {
        // Rounded up so that the wait does not end just short of the deadline: 1200.4 becomes
        // 1201. The cap keeps an infinite deadline convertible to an integer. The port may be
        // dropped during the wait, hence the repeated tests of port_.
        services_.pacer.waitForEvents(
            static_cast<std::int64_t>(std::ceil(std::min(turns_->deadlineMs(), 1e15))));
        pump();
    }
    services_.alarm.cancel();
    if (port_ != nullptr) {
        port_->setListener(nullptr);
    }
    port_ = nullptr;
    changedHands();
}

void ScannerWatch::dropPort() {
    connected_ = false;
    services_.alarm.cancel();
    if (port_ != nullptr) {
        port_->setListener(nullptr);
    }
    port_ = nullptr;
    turns_->pause("not connected");
    passOnEnded();
    told();
    changedHands();
}

void ScannerWatch::changedHands() {
    // Called even if the display's revision is the same, because watching() has changed.
    if (onDisplay) {
        onDisplay();
    }
}

bool ScannerWatch::press(const face::KeyPress& press) {
    // True means the key was accepted, not that it was sent: with an answer outstanding it waits
    // its turn.
    if (port_ == nullptr || !turns_->display().press(press)) {
        return false;
    }
    pump();
    return true;
}

void ScannerWatch::resume() {
    if (port_ == nullptr) {
        return;
    }
    turns_->resume();
    told();
    pump();
}

void ScannerWatch::OnComm() {
    if (port_ == nullptr) {
        return;
    }
    ReadResult read = port_->readAll();
    // An answer may come in pieces, so they are joined and pump() judges the whole.
    received_ += read.text;
    pump();
}

void ScannerWatch::OnDeviceLost() {
    if (deviceLost_) {
        // The connection says so, and takes the port back (dropPort).
        const std::function<void()> lost = deviceLost_;
        lost();
    }
}

void ScannerWatch::pump() {
    // A call from within the loop returns at once; text that OnComm() added meanwhile is seen on
    // the outer loop's next round.
    if (pumping_ || port_ == nullptr) {
        return;
    }
    pumping_ = true;
    newDay(services_.wallNow());
    for (;;) {
        const double now = static_cast<double>(services_.pacer.nowMs());
        if (turns_->awaiting()) {
            // Tested before the deadline, so an answer that is whole counts even if the program
            // got round to it late.
            if (turns_->complete(received_)) {
                turns_->answered(now, received_);
                received_.clear();
                continue;
            }
            if (now >= turns_->deadlineMs()) {
                turns_->timedOut(now, received_);
                received_.clear();
                // What the filter was owed for that line will not come.
                port_->forget();
                continue;
            }
            break;
        }
        const std::optional<monitor::WatchQuestion> question =
            turns_->next(now, services_.wallNow());
        if (!question) {
            break;
        }
        // Cleared before the write, so that text arriving during it is kept for the new question.
        received_.clear();
        if (port_->write(question->line + "\r\n")) {
            break; // the port is closed: the connection hears of it
        }
        if (!question->answered) {
            port_->forget(); // nothing comes back (E held)
        }
    }
    pumping_ = false;
    passOnEnded();
    told();
    // With neither a deadline nor a next time the minimum is infinite, and the alarm is cancelled.
    // The callbacks above may have cost the watch its port, so port_ is tested again.
    const double at = std::min(turns_->deadlineMs(), turns_->nextAtMs());
    if (port_ != nullptr && std::isfinite(at)) {
        services_.alarm.setAt(static_cast<std::int64_t>(std::ceil(at)));
    } else {
        services_.alarm.cancel();
    }
}

void ScannerWatch::passOnEnded() {
    for (const monitor::Transmission& t : turns_->takeEnded()) {
        keep(t);
        if (onHeard) {
            onHeard(t);
        }
    }
}

void ScannerWatch::keep(const monitor::Transmission& t) {
    newDay(t.start);
    today_.push_back(t);
    summary_.add(t);
}

void ScannerWatch::newDay(const monitor::Stamp& now) {
    const int day = DayOf(now);
    // day_ starts at -1, which no date gives, so the first call sets it.
    if (day != day_) {
        // A new day: yesterday's hits are in the log, where one is written.
        today_.clear();
        summary_ = monitor::Summary();
        day_ = day;
    }
}

void ScannerWatch::told() {
    if (turns_->display().revision() != shownRevision_) {
        // Noted before the callback, so a call that leads back here does not report the same
        // revision twice.
        shownRevision_ = turns_->display().revision();
        if (onDisplay) {
            onDisplay();
        }
    }
    const std::optional<monitor::Transmission> now = tracker_.current();
    if (!SameOnAir(now, shownOnAir_)) {
        shownOnAir_ = now;
        if (onAirChanged) {
            onAirChanged();
        }
    }
}

} // namespace veldrix::desk
