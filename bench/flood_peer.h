#pragma once
// The far end of the flood: a scanner that answers the probe and then sends
// "OK" CR without a pause, at the line rate or as fast as the line takes it.

#include <cstddef>
#include <string>

namespace veldrix::bench {

struct FloodPlan {
    std::string portsDir;  // links COM1 here
    int baud = 19200;      // 0: as fast as the line takes it
    double seconds = 60;   // at the line rate: for this long
    std::size_t bytes = 0; // as fast as it goes: this much
};

// Serves until the plan is done and the program has read everything; prints
// "serving" once linked and "sent N" at the end. The exit status is 0 on success.
int RunFloodPeer(const FloodPlan& plan);

} // namespace veldrix::bench
