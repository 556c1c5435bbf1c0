// veldrix-scanner-sim: a simulated UBC780XLT on a pseudo-terminal, for trying the program
// without a scanner, for the tests and for the benchmarks.

#include "activity.h"
#include "line_settings.h"
#include "options.h"
#include "pty_port.h"
#include "responder.h"
#include "scanner_core.h"
#include "traffic_log.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

using namespace veldrix::sim;

int gSignalPipe[2] = {-1, -1};

constexpr double kScanLogMs = 250;

extern "C" void OnSignal(int) {
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

bool InstallSignals() {
    if (::pipe(gSignalPipe) != 0) {
        return false;
    }
    for (int fd : gSignalPipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            return false;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

class Clock {
public:
    double nowMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Waits for input, a signal or the time `untilMs`, at sub-millisecond precision where
// the system allows: answer bytes are half a millisecond apart at 19200 baud.
int WaitFor(pollfd* fds, nfds_t count, double waitMs) {
#if defined(__linux__) || defined(__FreeBSD__)
    if (std::isinf(waitMs)) {
        return ::ppoll(fds, count, nullptr, nullptr);
    }
    double whole = std::floor(waitMs / 1000.0);
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(whole);
    timeout.tv_nsec = static_cast<long>((waitMs - whole * 1000.0) * 1e6);
    return ::ppoll(fds, count, &timeout, nullptr);
#else
    int timeout = std::isinf(waitMs) ? -1 : static_cast<int>(std::ceil(waitMs));
    return ::poll(fds, count, timeout);
#endif
}

bool LoadMemory(ScannerCore& core, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return true; // nothing kept yet
    }
    std::ostringstream text;
    text << in.rdbuf();
    return core.loadMemory(text.str());
}

void SaveMemory(const ScannerCore& core, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << core.dumpMemory();
    if (!out) {
        std::cerr << "veldrix-scanner-sim: cannot save memory to " << path << "\n";
    }
}

// The schedule of --activity, or the random one; false, with the reason said, when
// the file cannot be used.
bool LoadActivity(ScannerCore& core, const Options& options) {
    core.scan().configure(options.scan);
    if (options.activity.empty()) {
        return true;
    }
    if (options.activity == "random") {
        // Its own stream: the jitter drawn does not change what is on the air.
        core.scan().setActivity(Activity::Random(options.seed ^ 0x5ca9u));
        return true;
    }
    std::ifstream in(options.activity, std::ios::binary);
    if (!in) {
        std::cerr << "veldrix-scanner-sim: cannot read " << options.activity << ": "
                  << std::strerror(errno) << "\n";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = ParseActivity(text.str());
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "veldrix-scanner-sim: " << options.activity << ": " << *error << "\n";
        return false;
    }
    core.scan().setActivity(Activity::Scheduled(std::get<std::vector<Transmission>>(parsed)));
    return true;
}

// What the receiver heard and what went off the air, and what the display came to
// show, into the log.
void WriteScanEvents(ScannerCore& core, TrafficLog& log) {
    for (const ScanEvent& event : core.scan().takeEvents()) {
        log.write(event.toMs, EventDirection(event.kind), EventText(event));
    }
    for (const DisplayChange& change : core.takeDisplayChanges()) {
        log.write(change.ms, "display", change.text);
    }
}

// ... up to `now`.
void LogScan(ScannerCore& core, TrafficLog& log, double now) {
    core.setTime(now);
    WriteScanEvents(core, log);
}

// The scanner at its keypad speed, against what the program set on its end of the line.
class LineWatch {
public:
    LineWatch(const PtyPort& pty, int baud, TrafficLog& log)
        : pty_(pty), check_(ScannerLine(baud)), log_(log) {}

    // Whether the scanner can read bytes arriving now; notes in the log when that changed.
    bool canRead(double now) {
        std::optional<LineSettings> client = look(now);
        return !client || check_.canRead(*client);
    }
    // Whether the program can read bytes the scanner sends now.
    bool canBeRead(double now) {
        std::optional<LineSettings> client = look(now);
        return !client || check_.canBeRead(*client);
    }

private:
    // The client's settings; nullopt when they cannot be read, which counts as matching:
    // the line still works.
    std::optional<LineSettings> look(double now) {
        std::optional<LineSettings> client = pty_.clientSettings();
        if (client) {
            if (std::string note = check_.noteChange(*client); !note.empty()) {
                log_.write(now, "note", note);
            }
        }
        return client;
    }

    const PtyPort& pty_;
    LineCheck check_;
    TrafficLog& log_;
};

// Serves the line until a signal, the vanish count, or the line failing. Bytes sent at
// another speed or framing than the scanner's are not understood ("rx-garbled"), and its
// answers then reach the program as nothing it can read ("tx-garbled"): neither is served.
void Serve(PtyPort& pty, ScannerCore& core, Responder& responder, TrafficLog& log,
           const Clock& clock, int baud) {
    LineWatch line(pty, baud, log);
    bool outBlocked = false;
    for (;;) {
        double now = clock.nowMs();
        LogScan(core, log, now);
        std::string due = responder.takeDue(now);
        if (!due.empty() && !line.canBeRead(now)) {
            log.write(now, "tx-garbled", due);
            due.clear();
        }
        if (!due.empty()) {
            ssize_t written = ::write(pty.master(), due.data(), due.size());
            std::size_t sent = written > 0 ? static_cast<std::size_t>(written) : 0;
            if (written < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            }
            if (sent > 0) {
                log.write(now, "tx", std::string_view(due).substr(0, sent));
            }
            outBlocked = sent < due.size();
            responder.requeue(std::string_view(due).substr(sent));
        }
        if (responder.finished()) {
            return;
        }
        pollfd fds[3] = {{pty.master(), static_cast<short>(POLLIN | (outBlocked ? POLLOUT : 0)), 0},
                         {gSignalPipe[0], POLLIN, 0},
                         {pty.usersFd(), POLLIN, 0}};
        double wait = outBlocked ? 50.0 : std::max(0.0, responder.nextDueMs() - clock.nowMs());
        // The log hears of a transmission soon after it ended, even on a quiet line.
        wait = std::min(wait, kScanLogMs);
        if (WaitFor(fds, 3, wait) < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        if (fds[2].revents != 0 && pty.takeUsers()) {
            log.write(clock.nowMs(), "note",
                      "the last program closed the line: its exclusive mode is cleared");
        }
        if ((fds[0].revents & POLLIN) != 0) {
            char buffer[4096];
            ssize_t got = ::read(pty.master(), buffer, sizeof buffer);
            double at = clock.nowMs();
            if (got > 0) {
                std::string_view bytes(buffer, static_cast<std::size_t>(got));
                if (line.canRead(at)) {
                    log.write(at, "rx", bytes);
                    responder.receive(at, bytes);
                } else {
                    log.write(at, "rx-garbled", bytes);
                }
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                return;
            }
        } else if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) {
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (std::holds_alternative<HelpRequest>(parsed)) {
        std::cout << UsageText();
        return 0;
    }
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "veldrix-scanner-sim: " << *error << "\n" << UsageText();
        return 2;
    }
    Options options = std::get<Options>(parsed);
    if (options.portsDir.empty()) {
        options.portsDir = DefaultPortsDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
        if (options.portsDir.empty()) {
            std::cerr << "veldrix-scanner-sim: neither XDG_CONFIG_HOME nor HOME is set; "
                         "give --ports-dir\n";
            return 2;
        }
    }

    ScannerCore core(options.bands);
    core.setDisplayLastCr(options.lcdLastCr);
    core.setSquelchReports(options.squelchReports);
    if (!options.memoryFile.empty() && !LoadMemory(core, options.memoryFile)) {
        std::cerr << "veldrix-scanner-sim: " << options.memoryFile
                  << " holds a line that is not a channel line\n";
        return 2;
    }
    if (!LoadActivity(core, options)) {
        return 2;
    }
    TrafficLog log;
    if (!options.logFile.empty() && !log.open(options.logFile)) {
        std::cerr << "veldrix-scanner-sim: cannot write " << options.logFile << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    if (!InstallSignals()) {
        std::cerr << "veldrix-scanner-sim: cannot set up signals: " << std::strerror(errno) << "\n";
        return 1;
    }
    PtyPort pty;
    if (std::string error = pty.open(); !error.empty()) {
        std::cerr << "veldrix-scanner-sim: " << error << "\n";
        return 1;
    }
    std::string portName = "COM" + std::to_string(options.port);
    std::string linkPath = options.portsDir + "/" + portName;
    LinkResult link = PlaceLink(linkPath, pty.deviceName(), options.force);
    if (link.outcome != LinkOutcome::Placed) {
        std::cerr << "veldrix-scanner-sim: " << link.message << "\n";
        return link.outcome == LinkOutcome::Refused ? 2 : 1;
    }

    Clock clock;
    // What the log's times are on the wall clock, for comparing them with a client's.
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    log.write(clock.nowMs(), "note",
              "wall clock at 0 ms: " + std::to_string(wallMs - std::llround(clock.nowMs())) +
                  " ms since 1970 UTC");
    Responder responder(core, options);
    std::cout << "veldrix-scanner-sim: serving " << portName << " (" << pty.deviceName() << ") at "
              << options.baud << " baud" << std::endl;
    Serve(pty, core, responder, log, clock, options.baud);
    // What it hears as it stops is heard up to then.
    LogScan(core, log, clock.nowMs());
    core.scan().finish();
    WriteScanEvents(core, log);
    if (responder.finished()) {
        // A slow reader (a busy machine, valgrind) still gets the last answers.
        pty.drain(5000);
    }

    RemoveLink(linkPath, pty.deviceName());
    pty.close();
    if (!options.memoryFile.empty()) {
        SaveMemory(core, options.memoryFile);
    }
    return 0;
}
