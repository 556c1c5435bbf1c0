#pragma once
// What write and restore share once they know what each channel must hold: the plans
// sent, what the scanner did not take of them, what the plans do that the rows do not
// say themselves, and the verify that reads the channels back and compares every part.
// Each is told as data.

#include "memory/channel_reads.h"
#include "memory/differences.h"
#include "memory/refusals.h"
#include "memory/scanner_link.h"
#include "platform/files.h"
#include "transfer/channel_plan.h"

#include <optional>
#include <string>
#include <vector>

namespace veldrix {

// The plans of `wanted`: those that send a line.
struct PlannedChannels {
    std::vector<WantedChannel> wanted; // every row, as it is to be held
    std::vector<ChannelPlan> plans;    // of those that need a line, in the same order
    // The rows of `wanted` whose channels are planned, for the table and the verify.
    std::vector<WantedChannel> sending() const;
};

// What `list` asks of the scanner, given what it holds (`held`; nullptr: not read):
// each row as it is to be held, and the lines that make it so.
PlannedChannels PlanList(const std::vector<ListedChannel>& list, const HeldChannels* held,
                         const WantRules& want, const PlanRules& plan);

// What the plans do that the rows do not say themselves, by channel: each is said once.
struct PlanRemarks {
    std::vector<int> tagsCleared;    // 16 blanks: the row gives an empty name
    std::vector<int> tagsKept;       // an empty name kept on a frequency that stays
    std::vector<int> tagsKeptUnread; // an empty name kept: what the channel held not read
    std::vector<int> recordLost;     // PM turns the record flag off
    // Not read, and not given by the row: PM leaves the parts named as it puts them.
    std::vector<int> defaulted;
    std::vector<std::string> defaultedParts; // "delay", "attenuator", "mode", in that order
};
PlanRemarks RemarksOf(const PlannedChannels& planned, bool read);
// The same where only the channels `held` has were read (nullptr: none).
PlanRemarks RemarksOf(const PlannedChannels& planned, const HeldChannels* held);

struct SentPlans {
    std::vector<int> channels;      // of the plans, in order
    TransferOutcome transfer;       // the channels that went out, each line's answer
    std::vector<NotTaken> notTaken; // went through: what the scanner did not take
    // The report, when one was asked for and every plan went: written, or what failed.
    bool reportWritten = false;
    std::optional<FileTrouble> reportLost;
};

// The plans sent (their channels' rows put in the table first, for the report, which
// goes to `report` through `files`; none when `report` is empty). Ended early: no
// report.
SentPlans SendPlans(ScannerLink& link, Files& files, const PlannedChannels& planned,
                    const std::string& report);

struct ChannelsChecked {
    HeldRead read;                     // its end, what it found and what the channels hold
    std::vector<Difference> differing; // into the channels checked
    std::string compared;              // "the frequency, tag and lockout of 40 channels"
};

// Reads the channels of `sent` back, asking what comparing them needs, and compares
// every part. `sent` outlives what is returned.
ChannelsChecked ReadBack(ScannerLink& link, const std::vector<WantedChannel>& sent);

} // namespace veldrix
