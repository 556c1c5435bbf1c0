#pragma once
// The Desk's watch of the scanner: while the connection is the watch's (desk/
// connection_link.h), it keeps a copy of the display and records what the scanner
// hears (monitor/watch_turns.h), one question at a time on the port, each sent the
// moment the answer before it is in. It sleeps until the port brings something or its
// alarm rings (a deadline, a rest): nothing polls, and the window is never held up.
// What it hears is kept for today: the records and their summary, from midnight on.

#include "desk/connection_link.h"
#include "face/keys.h"
#include "monitor/summary.h"
#include "monitor/tracker.h"
#include "monitor/watch_turns.h"
#include "platform/alarm.h"
#include "platform/pacer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::desk {

struct WatchServices {
    Pacer& pacer;
    Alarm& alarm;
    // The wall clock now, with the local offset from UTC.
    std::function<monitor::Stamp()> wallNow;
};

class ScannerWatch : public PortUser, private SerialListener {
public:
    explicit ScannerWatch(WatchServices services);
    ~ScannerWatch() override;
    ScannerWatch(const ScannerWatch&) = delete;
    ScannerWatch& operator=(const ScannerWatch&) = delete;

    // PortUser.
    void takePort(UnaskedLines& port, std::function<void()> deviceLost, int baud) override;
    void yieldPort(const std::string& why) override;
    void dropPort() override;

    // Whether the watch has the port and asks the scanner.
    bool watching() const { return port_ != nullptr; }
    // Sends a key before the next field; false while the port is not the watch's, or
    // for a press that has no line.
    bool press(const face::KeyPress& press);
    // Polls again after E was held or the scanner stopped answering.
    void resume();

    // The copy of the display and the poller's state (paused, left remote, ...).
    const face::Poller& display() const { return turns_->display(); }
    // What is on the air now, as far as heard.
    std::optional<monitor::Transmission> onAir() const { return tracker_.current(); }
    // Today's transmissions, in the order they ended, and their summary per channel.
    const std::vector<monitor::Transmission>& today() const { return today_; }
    const monitor::Summary& todaySummary() const { return summary_; }

    // Called after every answer that changed the copy or the state, and when the port
    // comes to the watch or leaves it.
    std::function<void()> onDisplay;
    // Called for each transmission as it ends (after it is in today()).
    std::function<void(const monitor::Transmission&)> onHeard;
    // Called when what is on the air changes (a new one, its level, its end).
    std::function<void()> onAirChanged;

private:
    void OnComm() override;
    void OnDeviceLost() override;
    // Sends, takes and gives up as the turns say, then sets the alarm.
    void pump();
    void take(double nowMs);
    void passOnEnded();
    void keep(const monitor::Transmission& t);
    // Today's lists start again when `now` is another day than theirs.
    void newDay(const monitor::Stamp& now);
    void told();
    // The port came or went: whoever shows the watch shows it anew.
    void changedHands();

    WatchServices services_;
    monitor::Tracker tracker_;
    std::unique_ptr<monitor::WatchTurns> turns_;
    UnaskedLines* port_ = nullptr;
    std::function<void()> deviceLost_;
    std::string received_;
    bool pumping_ = false;
    bool connected_ = false; // the port is the watch's, or lent and to come back
    std::uint64_t shownRevision_ = 0;
    std::optional<monitor::Transmission> shownOnAir_;
    std::vector<monitor::Transmission> today_;
    monitor::Summary summary_;
    int day_ = -1; // today's date as yyyymmdd in local time
};

} // namespace veldrix::desk
