#pragma once
// The scanner's face kept up to date over the line: the display's poller driving the
// simulated scanner on its pseudo-terminal while it scans, stops, and follows the keys
// pressed. How long each question takes against its floor (the bytes both ways at 10
// bits a character and the reply delay), and how soon a change on the scanner reaches
// the poller's copy of the display.

#include "bench_case.h"
#include "face/display.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::bench {

struct FaceCase {
    int baud = 9600;
    double delayMs = 20;
    double jitterMs = 0;
};

// One kind of question: how long from its line going out to the next line, against
// the least the line allows.
struct QuestionTiming {
    std::size_t asked = 0;
    double periodMs = 0; // median
    double floorMs = 0;  // median
};

struct FaceResult {
    bool ran = false;
    std::string note;
    double seconds = 0;
    QuestionTiming signal; // "LCD SMT": a short field
    QuestionTiming line;   // "LCD LINE1": the longest field
    QuestionTiming whole;  // "LCD": the whole display
    double roundMs = 0;    // median: one round of the fields, from one SQ to the next
    int changes = 0;       // changes of the display judged
    int missed = 0;        // of those, never shown by the copy before the next change
    double latencyMedianMs = 0;
    double latencyWorstMs = 0;
    double worstInRounds = 0; // the worst latency in rounds of the fields
    double cpuPercent = 0;    // of one core: the poller and its port loop
    std::uint64_t notUnderstood = 0;
    std::uint64_t timedOut = 0;
};

// What a copy of the display showed, from a moment on (wall clock): what the judge of
// the latency looks at.
struct DisplayShown {
    std::int64_t wallMs = 0;
    int channel = -1;
    bool open = false; // squelch open or a bar lit
    bool scan = false;
    bool scanning = false; // "> SCANNING" on the second line

    bool same(const DisplayShown& other) const {
        return channel == other.channel && open == other.open && scan == other.scan &&
               scanning == other.scanning;
    }
};
DisplayShown DisplayShownOf(const face::Display& display, std::int64_t wallMs);

// The simulator's display records: when (its clock) it came to show what.
struct DisplayChange {
    double ms = 0;
    std::string text;
};
std::vector<DisplayChange> DisplayChangesOfLog(const std::string& log);

// Each change shown for a second or more against the copies (in the order they came):
// when the first copy after it showed it, or missed; the worst in rounds of the fields
// (result.roundMs, set before).
void JudgeLatency(FaceResult& result, const std::vector<DisplayChange>& changes,
                  std::int64_t wallAtZero, const std::vector<DisplayShown>& copies, double endMs);

struct FaceRow {
    FaceCase bench;
    FaceResult result;
};

// The cases side by side, each against its own simulator, for `seconds`.
std::vector<FaceRow> RunFaceCases(const std::vector<FaceCase>& cases, const BenchSettings& settings,
                                  double seconds);

// When `named`: the cases of the speeds and reply delays given (none given: 9600 and
// 19200, 20 and 120 ms, no jitter, so that the floor is exact), each printed as it ends.
std::vector<FaceRow> RunFaceCasesNamed(bool named, const std::vector<int>& bauds,
                                       const std::vector<double>& delays,
                                       const BenchSettings& settings, double seconds);

void PrintFaceResult(const FaceRow& row);
void PrintFaceTable(const std::vector<FaceRow>& rows);

} // namespace veldrix::bench
