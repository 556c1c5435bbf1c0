#pragma once
// What write and restore share once they know what each channel must hold
// (memory/planned_writes.h), in veldrix-cli's words: what the plans do, what became
// of the plans sent and of the report, what the scanner did not take, and the verify's
// lines on standard output.

#include "cli/comparison.h"
#include "cli/session.h"
#include "cli/transfer_support.h"
#include "memory/planned_writes.h"

#include <string>
#include <vector>

namespace veldrix::cli {

// Says, once each, what the plans do that the list does not say itself: the tags
// cleared or kept for an empty name, the record flags PM turns off, and, where the
// scanner was not read, the parts PM leaves at their defaults.
void SayWhatPlansDo(Environment& env, const PlannedChannels& planned, const HeldChannels* held);

struct Sent {
    int status = 0;           // 0: every plan went; else said
    TransferOutcome transfer; // the channels that went out, each line's answer
};

// The plans sent (memory/planned_writes.h), the report to `report` (none when empty).
// Ended early: no report, and which channels went out is said.
Sent SendPlans(Session& session, Transfers& transfers, const PlannedChannels& planned,
               const std::string& report);

// Each line the scanner did not take or did not answer, said; the status they make.
int CheckTaken(Session& session, const std::vector<ChannelPlan>& plans,
               const TransferOutcome& outcome);

struct Checked {
    int status = 0; // of the read; 0 when it went through
    std::vector<Difference> differing;
    std::string compared; // "the frequency, tag and lockout of 40 channels"
};

// Reads the channels of `sent` back, and prints a line to standard output for each
// part programmed that differs from what was `done` ("sent", "restored");
// `unprogrammed`: each part not programmed too (the tone).
Checked ReadBack(Session& session, Transfers& transfers, const std::vector<WantedChannel>& sent,
                 const std::string& done, bool unprogrammed);

} // namespace veldrix::cli
