/*
 * Turns planned channel writes into messages and exit statuses, leaving the work itself to the
 * shared functions in veldrix that it calls. Before the transfer it can say what the plans change
 * without the list saying so. It then sends them, words how the transfer and the report ended,
 * lists the lines not taken, and compares a read back with what was sent. Remarks and failures go
 * to env.err, while the differences found go to env.out, so a redirected output holds only those.
 * Nothing is kept here between calls: the outcome handed back by the send is what the check of
 * taken lines needs.
 */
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

// The trailing space lets the channel numbers follow directly. An empty list would get the plural,
// so callers test for empty first.
const char* Channels(const std::vector<int>& channels) {
    return channels.size() == 1 ? "channel " : "channels ";
}

} // namespace

// RemarksOf decides which channels fall under which remark; here each list that is not empty
// becomes one message.
void SayWhatPlansDo(Environment& env, const PlannedChannels& planned, const HeldChannels* held) {
    const PlanRemarks remarks = RemarksOf(planned, held);
    const std::vector<int>& cleared = remarks.tagsCleared;
    const std::vector<int>& kept = remarks.tagsKept;
    const std::vector<int>& keptUnread = remarks.tagsKeptUnread;
    const std::vector<int>& record = remarks.recordLost;
    const std::vector<int>& defaults = remarks.defaulted;
    const std::vector<std::string>& defaultParts = remarks.defaultedParts;
    if (!cleared.empty()) {
        const bool one = cleared.size() == 1;
        // For channel 5 alone: "the tag of channel 5 is cleared (16 blanks): its row gives an
        // empty name". The std::string around the first piece is needed because + cannot join two
        // char pointers.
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
    // Kept apart from the list above because without a read nobody can tell whether a frequency
    // changes, so no promise that it stays can be made.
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
            // One entry for each part, in the same order: "mode" becomes "mode the band's", and a
            // part X becomes "X off".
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
    // The qualified name picks the veldrix function that does the sending, not this one of the
    // same name.
    const SentPlans done = veldrix::SendPlans(transfers, env.files, planned, report);
    // The transfer's outcome is copied in before any early return, so the caller has the answers
    // even when the sending ended early.
    Sent sent{exit_code::kDone, done.transfer};
    if (done.transfer.end != TransferOutcome::End::Done) {
        sent.status = ReportEnd(session, done.transfer);
        if (!report.empty()) {
            Say(env.err, "no report was written");
        }
        SayProgrammed(session, done.channels, done.transfer.channels);
        return sent;
    }
    if (done.reportLost) {
        SayFileFailure(env, done.reportLost->failure, report);
        Say(env.err, "the channels were programmed, but no report was written" +
                         std::string(report == kStdio ? "" : ": " + report + " is left as it was"));
        // The status tells of the lost report although the channels themselves were programmed.
        sent.status = exit_code::kFileError;
    } else if (done.reportWritten) {
        Say(env.err, report + " generated");
    }
    return sent;
}

int CheckTaken(Session& session, const std::vector<ChannelPlan>& plans,
               const TransferOutcome& outcome) {
    const std::vector<NotTaken> notTaken = NotTakenOf(plans, outcome);
    for (const std::string& line : NotTakenLines(notTaken)) {
        Say(session.env().err, line);
    }
    // The status comes from the same list as the lines said, so the two cannot disagree.
    return NotTakenStatus(notTaken);
}

Checked ReadBack(Session& session, Transfers& transfers, const std::vector<WantedChannel>& sent,
                 const std::string& done, bool unprogrammed) {
    Environment& env = session.env();
    const ChannelsChecked read = veldrix::ReadBack(transfers, sent);
    Checked checked;
    // Filled in before the status is looked at, so it is there for a failed read too.
    checked.compared = read.compared;
    checked.status = read.read.read.outcome.end == TransferOutcome::End::Done
                         ? CheckAnswered(session, read.read.read.findings)
                         : ReportEnd(session, read.read.read.outcome);
    // After a failed read `differing` stays empty. An empty list therefore means no difference
    // only when status is kDone.
    if (checked.status != exit_code::kDone) {
        return checked;
    }
    checked.differing = read.differing;
    for (const Difference& d : checked.differing) {
        for (const std::string& line : DifferenceLines(d, read.read.held, done)) {
            env.out << line << "\n";
        }
        // These lines are added only for channels already in `differing`.
        if (unprogrammed) {
            for (const std::string& line : UnprogrammedLines(d, read.read.held)) {
                env.out << line << "\n";
            }
        }
    }
    return checked;
}

} // namespace veldrix::cli
