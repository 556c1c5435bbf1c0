#pragma once
// One measured transfer against a fresh simulated scanner, headless or through
// the real window.

#include <string>

namespace veldrix::bench {

// RigmemSave: Hamlib's `rigmem save` (model 8001) reads the same 500 channels as the
// read-back, a frequency and a tag each, for comparison; always headless.
enum class Operation { Upload, ReadBack, RigmemSave };

// How the program gives the scanner time to answer.
enum class Waiting {
    FixedPauses, // "before": a fixed pause and one yield after every line group
    Polling,     // "polling": waiting for the answers, sleeping 1 ms and yielding in turn,
                 // with the console shown at every append (the previous release)
    Events,      // "after": waiting for the answers, blocked until an event or the deadline
};

enum class Where { Headless, Window };

struct BenchCase {
    Operation operation = Operation::Upload;
    int baud = 9600;
    double delayMs = 20;                    // the simulator's mean reply delay
    double jitterMs = 10;                   // +/- around it, uniformly
    Waiting waiting = Waiting::FixedPauses; // not used by RigmemSave: Hamlib paces itself
    Where where = Where::Headless;
};

// How the simulator takes commands sent together: each reply delay starting once the
// answer before has gone (the default), or at the command's own CR, so that the delays
// overlap (--overlap-replies).
enum class Replies { OneAfterAnother, Overlapping };

struct BenchSettings {
    std::string simPath;
    std::string rigmemPath; // empty: the Hamlib cases are not run
    std::string rigctlPath; // empty: rigctl's channel writes are not run
    int channels = 500;     // rows uploaded or written with tags; a read-back polls all 500
    unsigned seed = 1;
    int idleMs = 3000; // how long the port stays open and quiet before the transfer
    Replies replies = Replies::OneAfterAnother;
};

struct CaseResult {
    bool ran = false;                // false: the case could not be set up (see note)
    double seconds = 0;              // the transfer's own time, from click or call to return
    double wireSeconds = 0;          // every byte both ways at 10 bits a character
    double delaySeconds = 0;         // the simulator's reply delays, as drawn
    double cpuSeconds = 0;           // processor time of the program during the transfer
    double idleCpuPercent = 0;       // with the port open and nothing arriving
    double turnaroundMs = 0;         // median: an answer's CR to the next line's first byte
    double turnaroundSeconds = 0;    // all of them, summed
    double simulatorLateSeconds = 0; // the simulator behind its own schedule, summed
    int checked = 0;                 // lines checked
    int misattributed = 0;
    std::string note; // what went wrong, if anything

    double floorSeconds = 0; // stop and wait at its best (see LineTiming)
    double cpuPercent() const { return seconds > 0 ? 100.0 * cpuSeconds / seconds : 0.0; }
};

CaseResult RunCase(const BenchCase& bench, const BenchSettings& settings);

const char* OperationName(Operation operation);
// The transfer as the table names it: "upload 500", "Hamlib rigmem save, 500 channels".
std::string TransferLabel(Operation operation, int channels);
const char* WaitingName(Waiting waiting); // "before", "polling" or "after"
const char* WhereName(Where where);       // "headless" or "window"
const char* RepliesName(Replies replies); // "one after another" or "overlapping"

} // namespace veldrix::bench
