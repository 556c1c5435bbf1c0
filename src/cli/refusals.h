#pragma once
// What the scanner did not take of the channels it was sent (memory/refusals.h), told
// after the whole transfer, grouped by part and by what came back.

#include "memory/refusals.h"

#include <string>
#include <vector>

namespace veldrix::cli {

// One line per part and answer: "channels 2, 3 refused (NG): 600.0000, 880.0000 MHz",
// "the step of channel 4 refused (ERR): 12.5K", "the lockout of channel 7 refused
// (NG): on", "no answer came to the tags of channels 7-9", "the delay of channel 5 not
// sent: its selection was not taken"; a group of many channels is named by ranges
// alone.
std::vector<std::string> NotTakenLines(const std::vector<NotTaken>& notTaken);

// The exit status they make: refused (1) when any answer was not taken or a line was
// not sent, a scanner not answering (3) when any did not come.
int NotTakenStatus(const std::vector<NotTaken>& notTaken);

} // namespace veldrix::cli
