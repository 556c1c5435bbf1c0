#pragma once
// What the scanner did not take of the channels it was sent: each line of their plans
// it answered with anything but what that line expects, did not answer at all, or
// that was not sent since the channel's selection was not taken.

#include "transfer/channel_plan.h"
#include "transfer/transfers.h"

#include <string>
#include <vector>

namespace veldrix {

struct NotTaken {
    PlanStep step = PlanStep::Frequency;
    int channel = 0;
    std::string sent;    // as the messages show it: "600.0000", "12.5K", "\"TOWER\"", "on"
    std::string answer;  // without its CR; empty when none came
    bool unsent = false; // not sent: the channel's selection was not taken

    // Answered, with anything but what the line expects ("NG", "ERR").
    bool refused() const { return !unsent && !answer.empty(); }
};

// Of `plans`, sent by the upload that ended in `outcome`, what the scanner did not
// take, by part (a frequency first), then by channel. A channel none of whose lines
// went out is not looked at.
std::vector<NotTaken> NotTakenOf(const std::vector<ChannelPlan>& plans,
                                 const TransferOutcome& outcome);

} // namespace veldrix
