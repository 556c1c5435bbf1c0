#include "cli/planned_writes.h"

#include "channels/not_programmed.h"
#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/refusals.h"
#include "transfer/reply_text.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

const char* Channels(const std::vector<int>& channels) {
    return channels.size() == 1 ? "channel " : "channels ";
}

// The report of an upload that went through, as the window writes it: one line per
// channel with what the scanner answered. It replaces an old report only when whole.
int WriteReport(Environment& env, RunState& state, const std::vector<int>& channels,
                const std::string& path) {
    NewFileResult opened = env.files.replace(path);
    MaybeFailure failure = opened.failure;
    if (opened.file) {
        for (int channel : channels) {
            ChannelEntry& row = state.Channels(channel);
            StripControlChars(row.Reply);
            if (!failure) {
                failure = opened.file->writeLine(ChannelFileLine(channel, row.FreqMHz, row.Reply));
            }
        }
        if (!failure) {
            failure = opened.file->commit();
        }
    }
    if (failure || !opened.file) {
        SayFileFailure(env, failure.value_or(failures::fileNotCreated()), path);
        Say(env.err, "the channels were programmed, but no report was written" +
                         std::string(path == kStdio ? "" : ": " + path + " is left as it was"));
        return exit_code::kFileError;
    }
    Say(env.err, path + " generated");
    return exit_code::kDone;
}

} // namespace

std::vector<WantedChannel> PlannedChannels::sending() const {
    std::vector<WantedChannel> rows;
    auto plan = plans.begin();
    for (const WantedChannel& w : wanted) {
        if (plan != plans.end() && plan->channel == w.channel) {
            rows.push_back(w);
            ++plan;
        }
    }
    return rows;
}

void SayWhatPlansDo(Environment& env, const PlannedChannels& planned, bool read) {
    std::vector<int> cleared;
    std::vector<int> kept;
    std::vector<int> keptUnread;
    std::vector<int> record;
    std::vector<int> defaults; // PM leaves parts the list does not give, not read
    std::vector<std::string> defaultParts;
    const auto addPart = [&](const char* part) {
        if (std::find(defaultParts.begin(), defaultParts.end(), part) == defaultParts.end()) {
            defaultParts.push_back(part);
        }
    };
    auto plan = planned.plans.begin();
    for (const WantedChannel& w : planned.wanted) {
        const bool planFor = plan != planned.plans.end() && plan->channel == w.channel;
        if (w.tagRule == TagRule::Kept) {
            kept.push_back(w.channel);
        } else if (w.tagRule == TagRule::KeptUnread) {
            keptUnread.push_back(w.channel);
        }
        if (!planFor) {
            continue;
        }
        if (w.tagRule == TagRule::Cleared && plan->find(PlanStep::Tag) != nullptr) {
            cleared.push_back(w.channel);
        }
        if (plan->losesRecord) {
            record.push_back(w.channel);
        }
        if (!read && plan->programsFrequency() && (!w.delay || !w.attenuator || !w.mode)) {
            defaults.push_back(w.channel);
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
    if (!cleared.empty()) {
        const bool one = cleared.size() == 1;
        Say(env.err, std::string(one ? "the tag of " : "the tags of ") + Channels(cleared) +
                         ChannelRanges(cleared) + (one ? " is" : " are") +
                         " cleared (16 blanks): " + (one ? "its row gives" : "their rows give") +
                         " an empty name");
    }
    if (!kept.empty()) {
        const bool one = kept.size() == 1;
        Say(env.err, std::string(Channels(kept)) + ChannelRanges(kept) +
                         (one ? " keeps the tag it holds" : " keep the tags they hold") +
                         ": --keep-names, and " + (one ? "its" : "their") + " frequency stays");
    }
    if (!keptUnread.empty()) {
        const bool one = keptUnread.size() == 1;
        Say(env.err, std::string(Channels(keptUnread)) + ChannelRanges(keptUnread) +
                         (one ? " keeps the tag it holds" : " keep the tags they hold") +
                         " (--keep-names): what the scanner held was not read, so a channel "
                         "whose frequency changes keeps its old tag too");
    }
    if (!record.empty()) {
        Say(env.err, std::string("the record flag of ") + Channels(record) + ChannelRanges(record) +
                         " is off once PM has programmed " + (record.size() == 1 ? "it" : "them") +
                         ": no documented command sets it");
    }
    if (!defaults.empty()) {
        std::vector<std::string> how;
        for (const std::string& part : defaultParts) {
            how.push_back(part == "mode" ? "mode the band's" : part + " off");
        }
        Say(env.err, "what the scanner held was not read, and the list does not give it: PM "
                     "leaves the " +
                         WordList(defaultParts, " and ") + " of " + Channels(defaults) +
                         ChannelRanges(defaults) + " as it puts them (" + WordList(how, ", ") +
                         ")");
    }
}

Sent SendPlans(Session& session, Transfers& transfers, const PlannedChannels& planned,
               const std::string& report) {
    Environment& env = session.env();
    RunState& state = session.state();
    std::vector<int> channels;
    for (const WantedChannel& w : planned.sending()) {
        ChannelEntry& row = state.Channels(w.channel);
        row.FreqMHz = w.listed->mhz;
        row.StepTag = w.listed->stepTag;
        channels.push_back(w.channel);
    }
    state.OutputFile.clear(); // the report is written here, once every channel went
    Sent sent;
    sent.transfer = transfers.program(planned.plans);
    if (sent.transfer.end != TransferOutcome::End::Done) {
        sent.status = ReportEnd(session, sent.transfer);
        if (!report.empty()) {
            Say(env.err, "no report was written");
        }
        SayProgrammed(session, channels, sent.transfer.channels);
        return sent;
    }
    if (!report.empty()) {
        sent.status = WriteReport(env, state, channels, report);
    }
    return sent;
}

int CheckTaken(Session& session, const std::vector<ChannelPlan>& plans,
               const TransferOutcome& outcome) {
    const std::vector<NotTaken> notTaken = NotTakenOf(plans, outcome);
    for (const std::string& line : NotTakenLines(notTaken)) {
        Say(session.env().err, line);
    }
    return NotTakenStatus(notTaken);
}

Checked ReadBack(Session& session, Transfers& transfers, const std::vector<WantedChannel>& sent,
                 const std::string& done, bool unprogrammed) {
    Environment& env = session.env();
    Checked checked;
    checked.compared = WhatIsCompared(sent);
    HeldChannels read;
    checked.status = ReadHeld(session, transfers, Stage::Kind::Verify, ChannelsOf(sent), read,
                              PartsToRead(sent));
    if (checked.status != exit_code::kDone) {
        return checked;
    }
    checked.differing = Differing(sent, read);
    for (const Difference& d : checked.differing) {
        for (const std::string& line : DifferenceLines(d, read, done)) {
            env.out << line << "\n";
        }
        if (unprogrammed) {
            for (const std::string& line : UnprogrammedLines(d, read)) {
                env.out << line << "\n";
            }
        }
    }
    return checked;
}

} // namespace veldrix::cli
