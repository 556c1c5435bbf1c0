/*
 * Takes rows from plan to proof: they become wanted channels and line plans, the plans are sent,
 * and a read back compares what the scanner then holds. Matching rows to plans relies on both
 * lists being in the same order, since they are walked side by side with one cursor. The run
 * state's channel table links the upload to its report: frequencies are put there before sending,
 * and the report reads them with the replies afterwards.
 */
#include "memory/planned_writes.h"

#include "channels/text_forms.h"
#include "transfer/reply_text.h"

#include <algorithm>
#include <functional>

namespace veldrix {

namespace {

// The report of an upload that went through, as the window writes it: one line per
// channel with what the scanner answered. It replaces an old report only when whole.
std::optional<FileTrouble> WriteReport(Files& files, RunState& state,
                                       const std::vector<int>& channels, const std::string& path) {
    NewFileResult opened = files.replace(path);
    MaybeFailure failure = opened.failure;
    if (opened.file) {
        for (int channel : channels) {
            ChannelEntry& row = state.Channels(channel);
            // Cleans the reply in the shared table itself, and does so for the remaining rows even
            // after a line failed to write.
            StripControlChars(row.Reply);
            if (!failure) {
                failure = opened.file->writeLine(ChannelFileLine(channel, row.FreqMHz, row.Reply));
            }
        }
        // Committed only after every line was written; a failure of the commit itself is reported
        // like that of a line.
        if (!failure) {
            failure = opened.file->commit();
        }
    }
    // No file counts as trouble even when the open gave no failure, and a general one is then
    // told.
    if (failure || !opened.file) {
        return FileTrouble{failure.value_or(failures::fileNotCreated()), path};
    }
    return std::nullopt;
}

} // namespace

std::vector<WantedChannel> PlannedChannels::sending() const {
    std::vector<WantedChannel> rows;
    // The cursor moves only on a match: wanted 3, 7, 9 with plans 3, 9 gives rows 3 and 9. A plan
    // out of order would hold the cursor, and the rows after it would be left out.
    auto plan = plans.begin();
    for (const WantedChannel& w : wanted) {
        if (plan != plans.end() && plan->channel == w.channel) {
            rows.push_back(w);
            ++plan;
        }
    }
    return rows;
}

PlannedChannels PlanList(const std::vector<ListedChannel>& list, const HeldChannels* held,
                         const WantRules& want, const PlanRules& plan) {
    PlannedChannels planned;
    planned.wanted = WantAll(list, held, want);
    planned.plans = PlanChannels(planned.wanted, held, plan);
    return planned;
}

namespace {

PlanRemarks Remarks(const PlannedChannels& planned, const std::function<bool(int)>& wasRead) {
    PlanRemarks remarks;
    const auto addPart = [&](const char* part) {
        std::vector<std::string>& parts = remarks.defaultedParts;
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) {
            parts.push_back(part);
        }
    };
    auto plan = planned.plans.begin();
    for (const WantedChannel& w : planned.wanted) {
        // True when the next plan is this row's. A row without one leaves the loop early, before
        // the cursor moves, so the plan waits for its own row.
        const bool planFor = plan != planned.plans.end() && plan->channel == w.channel;
        if (w.tagRule == TagRule::Kept) {
            remarks.tagsKept.push_back(w.channel);
        } else if (w.tagRule == TagRule::KeptUnread) {
            remarks.tagsKeptUnread.push_back(w.channel);
        }
        if (!planFor) {
            continue;
        }
        // Remarked only when the plan really sends a tag line, whereas the kept tags above are
        // told for rows without a plan too.
        if (w.tagRule == TagRule::Cleared && plan->find(PlanStep::Tag) != nullptr) {
            remarks.tagsCleared.push_back(w.channel);
        }
        if (plan->losesRecord) {
            remarks.recordLost.push_back(w.channel);
        }
        // Concerns channels whose present values are unknown. A row that gives only the delay adds
        // "attenuator" and "mode"; a later row that lacks the mode adds its channel, but no part a
        // second time.
        if (!wasRead(w.channel) && plan->programsFrequency() &&
            (!w.delay || !w.attenuator || !w.mode)) {
            remarks.defaulted.push_back(w.channel);
            for (const auto& [given, part] : {std::pair{w.delay.has_value(), "delay"},
                                              std::pair{w.attenuator.has_value(), "attenuator"},
                                              std::pair{w.mode.has_value(), "mode"}}) {
                if (!given) {
                    addPart(part);
                }
            }
        }
        ++plan;
    }
    return remarks;
}

} // namespace

PlanRemarks RemarksOf(const PlannedChannels& planned, bool read) {
    return Remarks(planned, [read](int) { return read; });
}

PlanRemarks RemarksOf(const PlannedChannels& planned, const HeldChannels* held) {
    // Asked channel by channel, so a partial read leaves only the channels it missed as unread.
    return Remarks(planned,
                   [held](int channel) { return held != nullptr && held->count(channel) > 0; });
}

SentPlans SendPlans(ScannerLink& link, Files& files, const PlannedChannels& planned,
                    const std::string& report) {
    TransferContext context = link.transfers();
    RunState& state = context.state;
    SentPlans sent;
    for (const WantedChannel& w : planned.sending()) {
        ChannelEntry& row = state.Channels(w.channel);
        // Both values are reached through `listed`, which must still be valid when the plans are
        // sent.
        row.FreqMHz = w.listed->mhz;
        row.StepTag = w.listed->stepTag;
        sent.channels.push_back(w.channel);
    }
    state.OutputFile.clear(); // the report is written here, once every channel went
    link.begin({Stage::Kind::Program, {}, static_cast<int>(planned.plans.size())});
    sent.transfer = ProgramPlans(context, planned.plans);
    link.end();
    // Leaves notTaken empty, so an empty list means that everything was taken only when the
    // transfer ended as Done.
    if (sent.transfer.end != TransferOutcome::End::Done) {
        return sent;
    }
    sent.notTaken = NotTakenOf(planned.plans, sent.transfer);
    if (!report.empty()) {
        sent.reportLost = WriteReport(files, state, sent.channels, report);
        sent.reportWritten = !sent.reportLost;
    }
    return sent;
}

ChannelsChecked ReadBack(ScannerLink& link, const std::vector<WantedChannel>& sent) {
    ChannelsChecked checked;
    checked.compared = WhatIsCompared(sent);
    checked.read = ReadHeld(link, Stage::Kind::Verify, ChannelsOf(sent), PartsToRead(sent));
    // After a read that is not whole, `differing` stays empty without anything having been
    // compared: callers must ask whole() before taking it for agreement.
    if (checked.read.whole()) {
        checked.differing = Differing(sent, checked.read.held);
    }
    return checked;
}

} // namespace veldrix
