/*
 * Measures how closely a polled copy of the scanner's display follows the real one. Each case
 * writes a random but seeded scene, starts a simulator on it and runs the poller over the line,
 * noting each question sent and each change in the copy. Afterwards the simulator's own log says
 * what the display showed and when, and the copies are judged against it. The loop runs on a
 * steady clock while the copies carry wall time, because wall time is what ties them to the log.
 * Cases run in parallel, one thread and one simulator each.
 */
#include "face_case.h"

#include "bench_support.h"
#include "bench_tables.h"
#include "bench_timing.h"
#include "face/poller.h"
#include "link/commands.h"
#include "link/unasked_lines.h"
#include "monitor_case.h"
#include "scanner_core.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <poll.h>
#include <random>
#include <sstream>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace veldrix::bench {

namespace {

namespace fs = std::filesystem;

constexpr int kChannels = 10;
constexpr double kJudgedMs = 1000; // a change shown for less is not judged

long Units(int channel) {
    return 1550000 + 250L * channel; // 155.0250 MHz and up
}

// The two input files of the simulator as text: the channels it holds, and who transmits when.
struct Scene {
    std::string memory;
    std::string schedule;
};

// Builds the scene from the seed. Transmissions last 2 to 6 s with 1 to 3 s of silence between, so
// they do not overlap. They start from 3 s on and before the last 5 s, so a run of 8 s or less has
// none.
Scene MakeScene(unsigned seed, double seconds) {
    Scene scene;
    for (int c = 1; c <= kChannels; ++c) {
        sim::Channel channel;
        channel.frequency = Units(c);
        // Channel 4 alone has its delay on, so the scene holds channels of both kinds.
        channel.delay = c == 4;
        scene.memory += sim::FormatChannelLine(c, channel) + "\n";
        scene.memory += sim::FormatTagLine(c, "UNIT " + std::to_string(c)) + "\n";
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> gap(1.0, 3.0);
    std::uniform_real_distribution<double> length(2.0, 6.0);
    std::uniform_int_distribution<int> channel(1, kChannels);
    std::uniform_int_distribution<int> level(40, 255);
    for (double at = 3; at < seconds - 5;) {
        const double lasts = length(random);
        char line[96];
        std::snprintf(line, sizeof line, "%d %d %.3f %.3f\n", channel(random), level(random), at,
                      at + lasts);
        scene.schedule += line;
        at += lasts + gap(random);
    }
    return scene;
}

// The keys pressed, at their share of the run: SCAN, MAN, SCAN, channel 7, SCAN.
struct Press {
    double share;
    std::vector<face::KeyPress> keys;
};
// Keep the shares rising: the loop walks this list with one index and looks at the next entry
// alone, so an early share placed after a late one would wait for it.
const std::vector<Press> kPresses = {
    {0.02, {{face::Key::Scan}}}, {0.30, {{face::Key::Manual}}},
    {0.40, {{face::Key::Scan}}}, {0.60, {{face::Key::Digit, 7}, {face::Key::Manual}}},
    {0.70, {{face::Key::Scan}}},
};

// Any speed but 19200 comes out as 9600, so a new speed in the cases needs its own entry here.
speed_t Speed(int baud) {
    return baud == 19200 ? B19200 : B9600;
}

// The device at `baud`, 8N1, raw; -1 when it cannot be opened.
int OpenLine(const std::string& device, int baud) {
    // Non-blocking, because the loops below read after each poll even when it timed out; a
    // blocking read would hold them past their deadlines. O_NOCTTY keeps the line from becoming
    // this process's controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    // Ignores the modem lines and turns the receiver on. The next step leaves one stop bit, no
    // parity and no hardware flow control; the eight data bits come from cfmakeraw.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    ::cfsetispeed(&tio, Speed(baud));
    ::cfsetospeed(&tio, Speed(baud));
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Processor time of the calling thread alone. The cases run side by side in one process, so the
// process's own clock would charge each case for all of them.
double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One question as it went out. The time is in ms since the loop began, and the last two fields
// stay at 0 and false if no full answer came.
struct Asked {
    double sentMs = 0;
    std::string line;
    std::size_t answerBytes = 0;
    bool answered = false;
};

// Medians for one kind of question. A period runs from its sending to the sending of whatever came
// next: sent at 100 ms with the next at 160 ms, it is 60 ms. Unanswered questions are skipped, and
// so is the last one sent, which has no successor.
QuestionTiming Timing(const std::vector<Asked>& asked, const std::string& line, int baud,
                      double delayMs) {
    QuestionTiming timing;
    std::vector<double> periods;
    std::vector<double> floors;
    for (std::size_t i = 0; i + 1 < asked.size(); ++i) {
        if (asked[i].line != line || !asked[i].answered) {
            continue;
        }
        face::Request request;
        request.line = line;
        periods.push_back(asked[i + 1].sentMs - asked[i].sentMs);
        floors.push_back(face::FloorMs(request, asked[i].answerBytes, baud, delayMs));
    }
    timing.asked = periods.size();
    timing.periodMs = Median(periods);
    timing.floorMs = Median(floors);
    return timing;
}

// A round of the fields: from one SQ to the next with nothing but fields between.
double RoundMs(const std::vector<Asked>& asked) {
    std::vector<double> rounds;
    // The list's size stands for "no SQ to count from", as no index reaches it.
    std::size_t last = asked.size();
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const bool field = asked[i].line.rfind("LCD ", 0) == 0;
        if (asked[i].line == "SQ") {
            // With SQ at 0 ms, two fields and SQ at 180 ms, the round is 180 ms. A plain "LCD" in
            // between lacks the trailing blank of the prefix, so it is no field and the round is
            // dropped.
            if (last < i) {
                rounds.push_back(asked[i].sentMs - asked[last].sentMs);
            }
            last = i;
        } else if (!field) {
            last = asked.size(); // a whole display or a key: no plain round
        }
    }
    return Median(rounds);
}

// Sends the lines that turn the scanner's unasked reports off and waits for their
// answers (2 s at most).
bool Quieten(int fd, UnaskedFilter& unasked) {
    std::string lines;
    for (const std::string& line : commands::ReportsOff()) {
        lines += line + "\r\n";
    }
    // The filter learns of the lines before they go out, so that it knows of them when the first
    // reply arrives.
    unasked.sent(lines);
    if (::write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
        return false;
    }
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Counts carriage returns, one for each answer, in what the filter lets through. The poll's 50
    // ms limit brings the loop back to check its 2 s deadline on a silent line.
    while (std::count(got.begin(), got.end(), '\r') <
               static_cast<std::ptrdiff_t>(commands::ReportsOff().size()) &&
           std::chrono::steady_clock::now() < until) {
        pollfd in{fd, POLLIN, 0};
        ::poll(&in, 1, 50);
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            got += unasked.received(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
    }
    return std::count(got.begin(), got.end(), '\r') >=
           static_cast<std::ptrdiff_t>(commands::ReportsOff().size());
}

// Runs one case from its scene to its verdict. Each early return leaves ran false and says why in
// the note; lesser trouble is added to the note and the run goes on.
FaceResult RunFaceCase(const FaceCase& bench, const BenchSettings& settings, double seconds) {
    FaceResult result;
    // Declared before the simulator, so it is destroyed after it, and the folder with the ports
    // and the log outlasts the child.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    auto file = [&folder](const char* name) { return folder + "/" + name; };
    fs::create_directories(file("ports"));
    const Scene scene = MakeScene(settings.seed, seconds);
    if (!WriteFile(file("memory.txt"), scene.memory) ||
        !WriteFile(file("activity.txt"), scene.schedule)) {
        result.note = "cannot write into " + folder;
        return result;
    }
    ChildProcess simulator;
    QStringList args = SimulatorArgs({1, file("ports"), bench.baud, bench.delayMs, bench.jitterMs,
                                      file("traffic.log"), file("memory.txt")},
                                     settings);
    args << "--activity" << QString::fromStdString(file("activity.txt"));
    if (!StartChild(simulator, QString::fromStdString(settings.simPath), args)) {
        result.note = "the simulator did not start";
        return result;
    }
    std::error_code ec;
    // Resolves the port's name to the device behind it. If that fails, ec takes the error, the
    // path is empty and the open fails, which ends in the branch below.
    const int fd = OpenLine(fs::canonical(file("ports/COM1"), ec).string(), bench.baud);
    if (fd < 0) {
        result.note = "the simulator's line did not open";
        return result;
    }

    // Quiet first, as every program of this model connects: the scanner's unasked
    // reports off; and any report that still comes is no answer.
    UnaskedFilter unasked;
    if (!Quieten(fd, unasked)) {
        result.note += "the reports were not turned off; ";
    }
    face::Poller poller({bench.baud});
    std::vector<Asked> asked;
    std::vector<DisplayShown> copies;
    std::string received;
    const auto started = std::chrono::steady_clock::now();
    auto now = [&started] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    };
    const double endMs = seconds * 1000;
    const double cpuBefore = ThreadCpuSeconds();
    std::size_t pressed = 0;
    // Keeps a copy when it differs from the last one kept, so each entry's time is the moment that
    // state first appeared.
    auto note = [&copies, &poller] {
        const DisplayShown shown = DisplayShownOf(poller.display(), WallMs());
        if (copies.empty() || !copies.back().same(shown)) {
            copies.push_back(shown);
        }
    };
    while (now() < endMs) {
        // Keys go to the poller before it is asked for its next line, so a press that has come due
        // can shape that line.
        if (pressed < kPresses.size() && now() >= kPresses[pressed].share * endMs) {
            for (const face::KeyPress& press : kPresses[pressed].keys) {
                poller.press(press);
            }
            ++pressed;
        }
        // One question is out at a time. That is why an answer below can be booked on the last
        // entry of asked.
        if (!poller.awaiting()) {
            if (std::optional<face::Request> request = poller.next(now())) {
                const std::string bytes = request->line + "\r\n";
                asked.push_back({now(), request->line, 0, false});
                // Drops what is left of an earlier answer, so that late bytes are not taken for
                // the start of this one.
                received.clear();
                unasked.sent(bytes);
                if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
                    result.note += "a line could not be written; ";
                }
                continue;
            }
        }
        // Sleeps until the earliest thing that can matter. The 100 ms limit is for the key
        // presses, which are not among the poller's times; one that comes due during a wait is
        // seen at most about that much later.
        const double until =
            std::min({poller.deadlineMs(), poller.nextAtMs(), endMs, now() + 100.0});
        pollfd in{fd, POLLIN, 0};
        ::poll(&in, 1, std::max(0, static_cast<int>(std::ceil(until - now()))));
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            received += unasked.received(std::string_view(buffer, static_cast<std::size_t>(got)));
            // An answer may come in several reads, so bytes gather here until the poller calls
            // them complete.
            if (poller.complete(received)) {
                asked.back().answered = true;
                asked.back().answerBytes = received.size();
                poller.answered(now(), received);
                received.clear();
                note();
            }
        } else if (poller.awaiting() && now() >= poller.deadlineMs()) {
            poller.timedOut(now(), received);
            received.clear();
            note();
        }
    }
    // Taken before the line is closed and the log is read, so the figure covers the polling loop
    // and none of the judging.
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    const double ran = now();
    const std::int64_t endWallMs = WallMs();
    ::close(fd);
    // Stopped before its log is read, so that the log is no longer growing.
    simulator.stop(10000);

    result.seconds = ran / 1000;
    // Processor seconds against seconds run: 0.3 s in a run of 60 s is 0.5 %.
    result.cpuPercent = ran > 0 ? 100.0 * cpu / (ran / 1000) : 0;
    result.notUnderstood = poller.counts().notUnderstood;
    result.timedOut = poller.counts().timedOut;
    result.signal = Timing(asked, "LCD SMT", bench.baud, bench.delayMs);
    result.line = Timing(asked, "LCD LINE1", bench.baud, bench.delayMs);
    result.whole = Timing(asked, "LCD", bench.baud, bench.delayMs);
    result.roundMs = RoundMs(asked);
    const std::string log = ReadFile(file("traffic.log"));
    const std::int64_t wallAtZero = ReadLogFacts(log, bench.baud).wallAtZeroMs;
    const std::vector<DisplayChange> changes = DisplayChangesOfLog(log);
    // Without the log's zero in wall time the copies cannot be set against the changes. The
    // timings above are kept, but the case does not count as run.
    if (wallAtZero == 0) {
        result.note += "no wall clock in the simulator's log; ";
        return result;
    }
    // The end of the run is turned into the simulator's clock, as the changes are, by taking off
    // its zero.
    JudgeLatency(result, changes, wallAtZero, copies, static_cast<double>(endWallMs - wallAtZero));
    result.ran = true;
    return result;
}

} // namespace

// Boils a display down to what the judge compares. Fields not yet known count as channel -1,
// closed and not scanning, so an empty copy matches no change.
DisplayShown DisplayShownOf(const face::Display& d, std::int64_t wallMs) {
    DisplayShown shown;
    shown.wallMs = wallMs;
    shown.channel = d.channel.value_or(-1);
    shown.open = d.squelch.value_or(false) || d.signalBars().value_or(0) > 0;
    shown.scan = d.icon("SCAN") == face::Mark::On;
    shown.scanning = d.line2 && d.line2->text.rfind("> SCANNING", 0) == 0;
    return shown;
}

std::vector<DisplayChange> DisplayChangesOfLog(const std::string& log) {
    std::vector<DisplayChange> changes;
    std::istringstream in(log);
    for (std::string record; std::getline(in, record);) {
        // Keeps a record if nothing but a number stands before the word: "  1234.5 display stopped
        // C007" gives 1234.5 ms and "stopped C007", the text after the nine characters of the
        // search string.
        const std::size_t at = record.find(" display ");
        // "<blanks><ms> display stopped C007"
        if (at != std::string::npos && record.find_first_not_of(" 0123456789.") == at + 1) {
            changes.push_back({std::stod(record), record.substr(at + 9)});
        }
    }
    // Stable, so that records with the same time stay in the order they were logged.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const DisplayChange& a, const DisplayChange& b) { return a.ms < b.ms; });
    return changes;
}

namespace {

// Whether the copy shows what the simulator's display came to; nullopt for a change
// that is not judged.
std::optional<bool> Shows(const DisplayShown& shown, const std::string& text) {
    int channel = 0;
    // %d reads "C007" as 7. A stop needs the squelch open as well as the right channel, since the
    // copy may show the channel before it knows of the signal.
    if (std::sscanf(text.c_str(), "stopped C%d", &channel) == 1) {
        return shown.channel == channel && shown.open;
    }
    if (std::sscanf(text.c_str(), "manual C%d", &channel) == 1) {
        return shown.channel == channel && !shown.scan;
    }
    if (text == "scanning") {
        // Needs both the SCAN mark and the text on the second line, which may reach the copy
        // through different questions.
        return shown.scan && shown.scanning;
    }
    return std::nullopt;
}

} // namespace

// Finds, for each judged change, the first copy that shows it before the next change. With zero at
// wall time 1000000, a change at 5000 ms and a copy at 1005180, the latency is 180 ms. Missed
// changes are counted but add nothing to the median or the worst.
void JudgeLatency(FaceResult& result, const std::vector<DisplayChange>& changes,
                  std::int64_t wallAtZero, const std::vector<DisplayShown>& copies, double endMs) {
    std::vector<double> latencies;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // The last change is taken to hold until the end of the run.
        const double until = i + 1 < changes.size() ? changes[i + 1].ms : endMs;
        // The blank copy asks whether this kind of text is judged at all: nullopt means it is not,
        // while a plain false still lets the change through.
        if (until - changes[i].ms < kJudgedMs || !Shows(DisplayShown{}, changes[i].text)) {
            continue;
        }
        ++result.changes;
        bool seen = false;
        for (const DisplayShown& copy : copies) {
            const double ms = static_cast<double>(copy.wallMs - wallAtZero);
            if (ms >= changes[i].ms && ms < until && Shows(copy, changes[i].text) == true) {
                latencies.push_back(ms - changes[i].ms);
                seen = true;
                break;
            }
        }
        result.missed += seen ? 0 : 1;
    }
    result.latencyMedianMs = Median(latencies);
    result.latencyWorstMs =
        latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    // A worst latency of 360 ms with rounds of 180 ms is 2 rounds; with no round measured it is 0.
    result.worstInRounds = result.roundMs > 0 ? result.latencyWorstMs / result.roundMs : 0;
}

std::vector<FaceRow> RunFaceCases(const std::vector<FaceCase>& cases, const BenchSettings& settings,
                                  double seconds) {
    // Sized before the threads start and not resized after, so each thread can write to its own
    // row without a lock.
    std::vector<FaceRow> rows(cases.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        rows[i].bench = cases[i];
        threads.emplace_back([&rows, &settings, seconds, i] {
            rows[i].result = RunFaceCase(rows[i].bench, settings, seconds);
        });
    }
    // The threads hold references to rows and settings, so all have to end before this function
    // returns.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return rows;
}

std::vector<FaceRow> RunFaceCasesNamed(bool named, const std::vector<int>& bauds,
                                       const std::vector<double>& delays,
                                       const BenchSettings& settings, double seconds) {
    std::vector<FaceCase> cases;
    for (int baud : {9600, 19200}) {
        for (double delay : {20.0, 120.0}) {
            // Given values pick from the four built-in cases and add none: 9600 alone leaves its
            // two delays, while a delay of 50 leaves nothing to run. Delays are matched exactly.
            const bool taken =
                (bauds.empty() || std::find(bauds.begin(), bauds.end(), baud) != bauds.end()) &&
                (delays.empty() || std::find(delays.begin(), delays.end(), delay) != delays.end());
            if (named && taken) {
                cases.push_back({baud, delay, 0});
            }
        }
    }
    std::vector<FaceRow> rows = RunFaceCases(cases, settings, seconds);
    // Printed after the threads have joined, so lines from parallel cases cannot mix.
    for (const FaceRow& row : rows) {
        PrintFaceResult(row);
    }
    return rows;
}

// One line for a case, also when it did not run; its figures are then whatever was filled in
// before it stopped.
void PrintFaceResult(const FaceRow& row) {
    const FaceResult& r = row.result;
    std::cout << "face " << row.bench.baud << " baud, " << DelayText(row.bench) << ": "
              << (r.ran ? "" : "not run, ") << Fixed(r.seconds, 0) << " s, LCD SMT "
              << Fixed(r.signal.periodMs, 1) << " / " << Fixed(r.signal.floorMs, 1) << " ms, LCD "
              << Fixed(r.whole.periodMs, 1) << " / " << Fixed(r.whole.floorMs, 1) << " ms, "
              << r.changes << " changes, " << r.missed << " missed, latency "
              << Fixed(r.latencyMedianMs, 0) << " / " << Fixed(r.latencyWorstMs, 0) << " ms"
              << (r.note.empty() ? "" : " (" + r.note + ")") << std::endl;
}

void PrintFaceTable(const std::vector<FaceRow>& rows) {
    std::cout << "\n| Baud | Reply delay | Seconds | LCD SMT: period / floor (ms) | LCD LINE1: "
                 "period / floor (ms) | LCD whole: period / floor (ms) | Round of the fields "
                 "(ms) | Changes judged | Missed | Latency, median / worst (ms) | Worst, in "
                 "rounds | Not understood / timed out | CPU (% of a core) |\n"
                 "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const FaceRow& row : rows) {
        const FaceResult& r = row.result;
        // Shows period and floor, then the ratio of floor to period: the floor is passed first,
        // the reverse of the printed order.
        auto timing = [](const QuestionTiming& t) {
            return Fixed(t.periodMs, 1) + " / " + Fixed(t.floorMs, 1) + " = " +
                   Ratio(t.floorMs, t.periodMs);
        };
        std::cout << "| " << row.bench.baud << " | " << DelayText(row.bench) << " | "
                  << Fixed(r.seconds, 0) << " | " << timing(r.signal) << " | " << timing(r.line)
                  << " | " << timing(r.whole) << " | " << Fixed(r.roundMs, 1) << " | " << r.changes
                  << " | " << r.missed << " | " << Fixed(r.latencyMedianMs, 0) << " / "
                  << Fixed(r.latencyWorstMs, 0) << " | " << Fixed(r.worstInRounds, 2) << " | "
                  << r.notUnderstood << " / " << r.timedOut << " | " << Fixed(r.cpuPercent, 2)
                  << " |\n";
    }
    std::cout << std::flush;
}

} // namespace veldrix::bench
