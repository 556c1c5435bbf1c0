#pragma once
// What the scanner did not take of the channels it was sent: each line of their plans
// it answered with anything but what that line expects, did not answer at all, or
// that was not sent since the channel's selection was not taken. Told after the
// whole transfer, grouped by part and by what came back.

#include "transfer/channel_plan.h"
#include "transfer/transfers.h"

#include <string>
#include <vector>

namespace veldrix::cli {

struct NotTaken {
    PlanStep step = PlanStep::Frequency;
    int channel = 0;
    std::string sent;    // as the messages show it: "600.0000", "12.5K", "\"TOWER\"", "on"
    std::string answer;  // without its CR; empty when none came
    bool unsent = false; // not sent: the channel's selection was not taken
};

// Of `plans`, sent by the upload that ended in `outcome`, what the scanner did not
// take, by part, then by channel. A channel none of whose lines went out is not
// looked at.
std::vector<NotTaken> NotTakenOf(const std::vector<ChannelPlan>& plans,
                                 const TransferOutcome& outcome);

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
