#pragma once
// What the scanner did not take of the channels it was sent: each frequency, step and
// tag it answered with anything but "OK", or did not answer at all. Told after the
// whole transfer, grouped by what was sent and what came back.

#include "channels/channel_table.h"
#include "transfer/transfers.h"

#include <string>
#include <vector>

namespace veldrix::cli {

struct NotTaken {
    enum class Part { Frequency, Step, Tag };
    Part part = Part::Frequency;
    int channel = 0;
    std::string sent;   // as the messages show it: "600.0000", "12.5K", "\"TOWER\""
    std::string answer; // without its CR; empty when none came
};

// Of `channels`, programmed from their rows of `table` (with `tags`), what the
// scanner did not take, by part, then by channel. A channel whose programming line
// did not go out is not looked at.
std::vector<NotTaken> NotTakenOf(const ChannelTable& table, const std::vector<int>& channels,
                                 const TransferOutcome& outcome, const TagTexts& tags);

// One line per part and answer: "channels 2, 3 refused (NG): 600.0000, 880.0000 MHz",
// "the step of channel 4 refused (ERR): 12.5K", "no answer came to the tags of
// channels 7-9"; a group of many channels is named by ranges alone.
std::vector<std::string> NotTakenLines(const std::vector<NotTaken>& notTaken);

// The exit status they make: refused (1) when any answer was not OK, a scanner not
// answering (3) when any did not come.
int NotTakenStatus(const std::vector<NotTaken>& notTaken);

} // namespace veldrix::cli
