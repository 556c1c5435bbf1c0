#include "bench_timing.h"

#include "traffic_log.h"

#include <algorithm>
#include <charconv>
#include <deque>

namespace veldrix::bench {

namespace {

struct Record {
    double ms = 0;
    bool fromProgram = false; // rx: the program wrote it; tx: the simulator
    std::string bytes;
};

// "<blanks><ms> <rx|tx> <escaped bytes>" per line.
std::vector<Record> Records(std::string_view log) {
    std::vector<Record> records;
    while (!log.empty()) {
        const std::size_t end = log.find('\n');
        std::string_view line = log.substr(0, end);
        log = end == std::string_view::npos ? std::string_view() : log.substr(end + 1);
        const std::size_t stamp = line.find_first_not_of(' ');
        if (stamp == std::string_view::npos) {
            continue;
        }
        line.remove_prefix(stamp);
        Record record;
        auto [after, ec] = std::from_chars(line.data(), line.data() + line.size(), record.ms);
        if (ec != std::errc()) {
            continue;
        }
        line.remove_prefix(static_cast<std::size_t>(after - line.data()));
        if (line.size() < 4 || line[0] != ' ' || line[3] != ' ') {
            continue;
        }
        const std::string_view direction = line.substr(1, 2);
        if (direction != "rx" && direction != "tx") {
            continue;
        }
        record.fromProgram = direction == "rx";
        record.bytes = sim::UnescapeBytes(line.substr(4));
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

LineTiming TimeTheLine(std::string_view log, int baud) {
    const double charMs = 10000.0 / baud;
    LineTiming timing;
    std::deque<double> commandsDone; // when each command still unanswered had crossed the line
    double inFreeMs = 0;             // when the line to the simulator is next idle
    bool content = false;            // the command line being received has something in it
    bool atAnswerStart = true;
    double answerStartMs = 0;
    std::size_t answerBytes = 0;
    double lastCrMs = 0;
    bool answerEndedSinceLine = false;
    double groupStartMs = -1; // the first byte of the lines sent since the last answer
    double groupLateMs = 0;
    auto closeGroup = [&] {
        if (groupStartMs >= 0 && lastCrMs > groupStartMs) {
            timing.floorSeconds += (lastCrMs - groupStartMs - groupLateMs) / 1000.0;
        }
    };
    for (const Record& record : Records(log)) {
        if (record.fromProgram) {
            if (answerEndedSinceLine) {
                timing.turnaroundsMs.push_back(record.ms - lastCrMs);
            }
            if (answerEndedSinceLine || groupStartMs < 0) {
                closeGroup();
                groupStartMs = record.ms;
                groupLateMs = 0;
            }
            answerEndedSinceLine = false;
            for (char c : record.bytes) {
                inFreeMs = std::max(inFreeMs, record.ms) + charMs;
                if (c == '\r') {
                    if (content) {
                        commandsDone.push_back(inFreeMs);
                    }
                    content = false;
                } else if (c != '\n') {
                    content = true;
                }
            }
            continue;
        }
        for (char c : record.bytes) {
            if (atAnswerStart) {
                answerStartMs = record.ms;
                answerBytes = 0;
            }
            ++answerBytes;
            if (atAnswerStart && !commandsDone.empty()) {
                // The simulator sends an answer's first byte once the delay and that
                // byte's own time on the line have passed; the delay runs from the
                // command's end or from the answer before, whichever is later. With
                // overlapping delays, one that ran out while an earlier answer was still
                // on the line (the answers to MA and ST of an upload) costs nothing more.
                const double from = std::max(commandsDone.front(), lastCrMs);
                timing.drawnDelaySeconds += std::max(0.0, record.ms - from - charMs) / 1000.0;
                commandsDone.pop_front();
            }
            atAnswerStart = c == '\r';
            if (c == '\r') {
                lastCrMs = record.ms;
                answerEndedSinceLine = true;
                const double onTime = static_cast<double>(answerBytes - 1) * charMs;
                const double late = std::max(0.0, record.ms - answerStartMs - onTime);
                timing.simulatorLateSeconds += late / 1000.0;
                groupLateMs += late;
            }
        }
    }
    closeGroup();
    return timing;
}

LineFigures AddLineFigures(CaseResult& result, std::string_view log, int baud) {
    LineFigures figures{ParseTrafficLog(log), TimeTheLine(log, baud)};
    const Traffic& traffic = figures.traffic;
    result.wireSeconds =
        10.0 * static_cast<double>(traffic.bytesToScanner + traffic.bytesFromScanner) / baud;
    result.delaySeconds = figures.timing.drawnDelaySeconds;
    result.floorSeconds = figures.timing.floorSeconds;
    return figures;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid),
                     values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1) {
        return upper;
    }
    return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid)) +
            upper) /
           2;
}

} // namespace veldrix::bench
