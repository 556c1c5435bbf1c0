/*
 * Decides what a restore sends, clears and compares. PlanRestore sorts the backup's channels by
 * what is known of them; when the plan clears, ClearScanner does so over the link, and Cleared
 * then describes the emptied scanner without a read. That description holds only once the clear
 * has ended as Cleared. After the upload, the comparison set joins the programmed and the emptied
 * channels, less certain parts the scanner has already refused.
 */
#include "memory/restore_plan.h"

#include "channels/not_programmed.h"
#include "channels/scanner.h"
#include "link/answer_wait.h"
#include "link/commands.h"
#include "memory/backup_file.h"

#include <algorithm>

namespace veldrix {

namespace {

// What no documented command sets: the trunk and record flags and the tone of every
// channel, and the flags of channels left empty (nothing is programmed there).
std::vector<std::string> NotSettable(const BackupContents& backup) {
    std::vector<BackupChannel> counted;
    for (const BackupChannel& c : backup.channels) {
        if (!c.attributes) {
            continue;
        }
        BackupChannel kept = c;
        // On a channel with a frequency these three flags can be set, so they are switched off in
        // the copy and not counted. An empty or unknown frequency gives 0 here and leaves all its
        // flags to be counted.
        if (c.units.value_or(0) != 0) {
            kept.attributes->lockout = false;
            kept.attributes->delay = false;
            kept.attributes->attenuator = false;
        }
        counted.push_back(kept);
    }
    return UnsetAttributes(counted, false, false, true);
}

} // namespace

RestorePlan PlanRestore(const BackupContents& backup) {
    RestorePlan plan;
    // Settled before the loop, which uses it to choose between emptying a channel and leaving it
    // alone.
    plan.clears = WholeBackup(backup);
    plan.noTags = std::none_of(backup.channels.begin(), backup.channels.end(),
                               [](const BackupChannel& c) { return c.tag.has_value(); });
    plan.notSettable = NotSettable(backup);
    for (const BackupChannel& c : backup.channels) {
        // An unknown frequency is not taken for an empty channel: it goes neither to the emptied
        // nor to those left alone.
        if (!c.units) {
            plan.notKnown.push_back(c.channel);
            continue;
        }
        // Programmed channels only get their gaps noted here; their rows come from BackupAsList at
        // the end.
        if (*c.units != 0) {
            if (!c.mode) {
                plan.noMode.push_back(c.channel);
            }
            if (c.attributes && c.attributes->delay && !c.delayTime) {
                plan.noDelayTime.push_back(c.channel);
            }
            continue;
        }
        // A missing tag and an empty one are alike here; they part below, where only a known empty
        // tag is asked for.
        const bool tagOfEmpty = !c.tag.value_or("").empty();
        if (tagOfEmpty) {
            plan.tagsOfEmpty.push_back(c.channel);
        }
        if (plan.clears) {
            // After the clear it holds nothing, its tag none either; a tag the backup
            // gives it is not restored, so its tag is not among what is verified.
            ListedChannel empty;
            empty.line = c.line;
            empty.channel = c.channel;
            empty.stepTag = scanner::kTag5k;
            // An empty tag in the backup becomes a given empty name. With no tag in the backup, or
            // with text in it, the name fields stay as they were made.
            if (c.tag && !tagOfEmpty) {
                empty.name = std::string();
                empty.nameField = NameField::Given;
            }
            plan.emptied.push_back(empty);
        } else {
            plan.leftAlone.push_back(c.channel);
        }
    }
    plan.rows = BackupAsList(backup);
    return plan;
}

HeldChannels Cleared(const RestorePlan& plan) {
    HeldChannels held;
    for (const std::vector<ListedChannel>* rows : {&plan.rows, &plan.emptied}) {
        for (const ListedChannel& row : *rows) {
            // Every part is set outright, since an entry left at its defaults would mean not known
            // rather than empty. Channels in neither list get no entry.
            HeldChannel& h = held[row.channel];
            h.units = 0;
            h.tag = std::string();
            h.attributes = ChannelAttributes{};
            h.mode = ChannelMode::Auto;
        }
    }
    return held;
}

ClearDone ClearScanner(ScannerLink& link, const std::function<bool()>& stopped) {
    TransferContext context = link.transfers();
    context.channel.SendCommand(commands::ClearAll());
    AnswerWait wait;
    wait.pacing = Pacing::AwaitAnswers;
    wait.stop = stopped;
    const bool complete = WaitForAnswers(context.pacer, context.channel, wait).complete;
    ClearDone done;
    done.answer = context.console.ConsoleText();
    if (!complete) {
        // `stopped` is asked again after the wait, so it must go on returning true once it has;
        // otherwise a stop would be told as NotAnswering.
        done.end = stopped() ? ClearDone::End::Stopped : ClearDone::End::NotAnswering;
    } else {
        // Only the start of the text counts: "OK" followed by a line end passes, "ERR" does not.
        done.end =
            done.answer.rfind("OK", 0) == 0 ? ClearDone::End::Cleared : ClearDone::End::NotCleared;
    }
    return done;
}

std::vector<WantedChannel> RestoredToCompare(const PlannedChannels& planned,
                                             const RestorePlan& plan, const HeldChannels* known,
                                             const std::vector<NotTaken>& refused) {
    // A copy, so dropping refused parts below leaves the plan's own rows as they were.
    std::vector<WantedChannel> compare = planned.wanted;
    // An emptied channel is compared in what the backup gives it: its frequency, its tag.
    for (const WantedChannel& w : WantAll(plan.emptied, known, WantRules{false, false})) {
        compare.push_back(w);
    }
    // The emptied channels were added at the end: programmed 1, 4 and emptied 2, 3 become 1, 2, 3,
    // 4.
    std::sort(compare.begin(), compare.end(),
              [](const WantedChannel& a, const WantedChannel& b) { return a.channel < b.channel; });
    for (WantedChannel& w : compare) {
        for (const NotTaken& item : refused) {
            // Without an answer nothing was refused, so a line unsent or unanswered keeps its part
            // in the comparison.
            if (item.channel != w.channel || item.answer.empty()) {
                continue;
            }
            // A part that is reset is no longer asked of the channel. A refused frequency or tag
            // takes the default branch and is still compared.
            switch (item.step) {
            case PlanStep::Mode:
                w.mode.reset();
                break;
            case PlanStep::Lockout:
                w.lockout.reset();
                break;
            case PlanStep::Delay:
                w.delay.reset();
                break;
            case PlanStep::Attenuator:
                w.attenuator.reset();
                break;
            default:
                break;
            }
        }
    }
    return compare;
}

std::vector<int> LeftEmpty(const RestorePlan& plan, const std::vector<int>& programmed) {
    std::vector<int> empty;
    for (const ListedChannel& listed : plan.rows) {
        // With rows 1, 2, 3 and 1, 3 programmed, this gives 2. If `programmed` is empty, every row
        // is returned.
        if (std::find(programmed.begin(), programmed.end(), listed.channel) == programmed.end()) {
            empty.push_back(listed.channel);
        }
    }
    return empty;
}

} // namespace veldrix
