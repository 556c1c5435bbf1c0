#pragma once
// One measured transfer against a fresh simulated scanner.

#include "link/pacing.h"

#include <string>

namespace veldrix::bench {

enum class Operation { Upload, ReadBack };

struct BenchCase {
    Operation operation = Operation::Upload;
    int baud = 9600;
    double delayMs = 20;  // the simulator's mean reply delay
    double jitterMs = 10; // +/- around it, uniformly
    Pacing pacing = Pacing::FixedPauses;
};

struct BenchSettings {
    std::string simPath;
    int channels = 500; // rows uploaded; a read-back always polls all 500
    unsigned seed = 1;
};

struct CaseResult {
    bool ran = false;        // false: the case could not be set up (see note)
    double seconds = 0;      // the transfer's own time, from call to return
    double wireSeconds = 0;  // every byte both ways at 10 bits a character
    double delaySeconds = 0; // mean reply delay times the answers the simulator sent
    int checked = 0;         // lines checked
    int misattributed = 0;
    std::string note; // what went wrong, if anything

    double limitSeconds() const { return wireSeconds + delaySeconds; }
};

CaseResult RunCase(const BenchCase& bench, const BenchSettings& settings);

const char* OperationName(Operation operation);
const char* PacingName(Pacing pacing); // "before" (fixed pauses) or "after"

} // namespace veldrix::bench
