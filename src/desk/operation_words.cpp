/*
 * Turns the results of backups, reads, writes and restores into the sentences a box shows, working
 * only from the data it is handed. Functions that return Told pair one leading sentence with
 * detail lines, and ok starts false and is raised only on a path where everything asked was done.
 * Functions that return plain lines give none when there is nothing to say, so their results can
 * be appended unchecked. BackupWords and WriteWords both borrow ReadEndWords when a read did not
 * go through. The tests run in a deliberate order: an early cause decides which of the later
 * results still mean something.
 */
#include "desk/operation_words.h"

#include "channels/not_programmed.h"
#include "channels/text_forms.h"

namespace veldrix::desk {

namespace {

void Add(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

} // namespace

// The word follows the number of channels, not of ranges: 1 to 120 come out as one range but still
// read "channels".
std::string ChannelsWords(const std::vector<int>& channels) {
    return (channels.size() == 1 ? "channel " : "channels ") + ChannelRanges(channels);
}

std::string TroubleWords(const FileTrouble& trouble) {
    std::string text = trouble.path + ": " + trouble.failure.description;
    // The next step is added in brackets only when there is one, as in "path: description (next
    // step)".
    if (!trouble.failure.nextStep.empty()) {
        text += " (" + trouble.failure.nextStep + ")";
    }
    return text;
}

// Says how the read ended, then what the transfers had to say, then what single channels failed to
// give. A read that went through with no findings and no console lines gives an empty list.
std::vector<std::string> ReadEndWords(const ChannelsRead& read, const StopCause& stop) {
    std::vector<std::string> lines;
    const TransferOutcome& outcome = read.outcome;
    switch (outcome.end) {
    case TransferOutcome::End::Done:
        break;
    case TransferOutcome::End::Stopped:
        // Asked before the cancel: when both are set, the lost port is what the user has to act
        // on.
        if (stop.deviceGone) {
            lines.push_back("The scanner's port went away during the read (unplugged?).");
        } else if (stop.cancelled) {
            lines.push_back("Cancelled after the channel under way.");
        } else {
            lines.push_back("The read was stopped.");
        }
        break;
    case TransferOutcome::End::Failed:
        lines.push_back("The read failed" +
                        (outcome.failure ? ": " + outcome.failure->description : std::string()) +
                        ".");
        break;
    case TransferOutcome::End::NotReady:
    case TransferOutcome::End::Declined:
        lines.push_back("The read could not begin: the port is not open.");
        break;
    }
    Add(lines, stop.console);
    const ReadFindings& found = read.findings;
    // Findings on single channels are told only for a read that ran to its end; otherwise the
    // ending above is the explanation.
    if (outcome.end == TransferOutcome::End::Done) {
        if (!found.unanswered.empty()) {
            lines.push_back("RADIO NOT ANSWERING for " + ChannelsWords(found.unanswered) + ".");
        }
        // A channel can be in both lists and should be told once: with 4 and 9 in notOwn and 4
        // unanswered, only 9 is named here.
        const std::vector<int> others = ChannelsWithout(found.notOwn, found.unanswered);
        if (!others.empty()) {
            lines.push_back("The scanner answered " + ChannelsWords(others) +
                            " with something that was not their own channel line.");
        }
        if (!found.untagged.empty()) {
            lines.push_back("The tags of " + ChannelsWords(found.untagged) + " did not come.");
        }
    }
    return lines;
}

// Tries the outcomes from the earliest: no file opened, then a whole backup, then whatever kept it
// from being whole. The lines gathered on the way are kept in both of the last two endings, and ok
// stays false in them.
Told BackupWords(const BackupTaken& taken, const StopCause& stop, const std::string& nothingDone) {
    Told told;
    if (taken.notOpened) {
        told.text = "No backup could be made: " + nothingDone + ".";
        told.lines.push_back(TroubleWords(*taken.notOpened));
        return told;
    }
    if (taken.whole()) {
        told.ok = true;
        told.text = "The scanner's channels are saved in " + taken.path + ".";
        return told;
    }
    if (taken.lineLost) {
        told.lines.push_back("The backup's file did not take a line: " +
                             TroubleWords(*taken.lineLost));
    }
    // This may add nothing: when the read itself went through, the file troubles around it are the
    // whole explanation.
    Add(told.lines, ReadEndWords(taken.read, stop));
    if (taken.endLost) {
        told.lines.push_back("The backup's file did not take its end: " +
                             TroubleWords(*taken.endLost));
    }
    // At most five problems are shown, so 12 of them give five lines and the box stays readable.
    for (std::size_t i = 0; i < taken.readerProblems.size() && i < 5; ++i) {
        told.lines.push_back("The scanner's answers give what a restore refuses: " +
                             BackupProblemText(taken.readerProblems[i]));
    }
    if (taken.nameLost) {
        told.lines.push_back("The whole backup could not take its name: " +
                             TroubleWords(*taken.nameLost));
    }
    // Decided by the channels, not by how the read ended: one channel read is enough to go on and
    // say where it is kept.
    if (taken.channels.empty()) {
        told.text = "No backup was made: not a channel was read; " + nothingDone + ".";
        return told;
    }
    told.text = "The backup is not complete: " + nothingDone + ".";
    // The path is named only when the partial file was kept, since otherwise there is nothing to
    // find there.
    if (taken.partialLost) {
        told.lines.push_back("What was read could not be kept: " +
                             TroubleWords(*taken.partialLost));
    } else {
        told.lines.push_back("What was read, " + ChannelsWords(ChannelsOf(taken.channels)) +
                             ", is kept in " + taken.path + ".");
    }
    return told;
}

// Takes each difference it is given for one of tone, so the caller must pass only the unprogrammed
// ones, as UnprogrammedDifferences gives them. The wanted pointers must still be alive.
std::vector<std::string> NotProgrammedWords(const std::vector<Difference>& unprogrammed,
                                            const std::vector<int>& emptiedInGrid) {
    std::vector<std::string> lines;
    std::vector<int> tones;
    for (const Difference& d : unprogrammed) {
        tones.push_back(d.wanted->channel);
    }
    if (!tones.empty()) {
        lines.push_back("The tone of " + ChannelsWords(tones) +
                        " differs from the scanner's and is not programmed: no documented "
                        "command sets it.");
    }
    if (!emptiedInGrid.empty()) {
        lines.push_back(ChannelsWords(emptiedInGrid) +
                        (emptiedInGrid.size() == 1 ? " is" : " are") +
                        " empty in the grid but not on the scanner, and stay as they are: no "
                        "command empties one channel (restoring a backup clears them all).");
    }
    return lines;
}

std::vector<std::string> RemarkWords(const PlanRemarks& remarks) {
    std::vector<std::string> lines;
    if (!remarks.tagsCleared.empty()) {
        lines.push_back("The tag of " + ChannelsWords(remarks.tagsCleared) +
                        " is cleared: the grid gives no tag.");
    }
    if (!remarks.recordLost.empty()) {
        lines.push_back("The record flag of " + ChannelsWords(remarks.recordLost) +
                        " is off once its frequency is programmed: no documented command sets "
                        "it.");
    }
    return lines;
}

// Used twice by a restore: in the question before anything is sent, and again among the lines of
// the result.
std::vector<std::string> NotRestoredWords(const RestorePlan& plan) {
    std::vector<std::string> lines;
    // noTags alone adds no line; the warning is about the clear, which takes the tags away.
    if (plan.clears && plan.noTags) {
        lines.push_back("The backup holds no tags: the clear takes away every tag the scanner "
                        "holds (they are in the backup taken first).");
    }
    if (!plan.notKnown.empty()) {
        lines.push_back("The backup does not know what " + ChannelsWords(plan.notKnown) +
                        " held: they are left as they are on the scanner.");
    }
    if (!plan.leftAlone.empty()) {
        lines.push_back("Empty in the backup, left as they are on the scanner: " +
                        ChannelsWords(plan.leftAlone) + ".");
    }
    if (!plan.tagsOfEmpty.empty()) {
        lines.push_back("The tags of " + ChannelsWords(plan.tagsOfEmpty) +
                        ", which hold no frequency, are not restored.");
    }
    if (!plan.noMode.empty()) {
        lines.push_back("The backup does not know the mode of " + ChannelsWords(plan.noMode) +
                        ": they get the band's.");
    }
    if (!plan.noDelayTime.empty()) {
        lines.push_back("The backup does not know the delay time of " +
                        ChannelsWords(plan.noDelayTime) +
                        ": their delay is turned on with the scanner's own.");
    }
    if (!plan.notSettable.empty()) {
        // The pronoun at the end follows the number of parts joined here.
        lines.push_back("The " + WordList(plan.notSettable, " and ") +
                        " cannot be restored: no documented command sets " +
                        (plan.notSettable.size() > 1 ? "them." : "it."));
    }
    return lines;
}

std::string PartsWords(const std::vector<ChannelPart>& parts) {
    std::vector<std::string> names;
    for (ChannelPart part : parts) {
        names.push_back(PartName(part));
    }
    return WordList(names, " and ");
}

// Has two forms. A transfer cut short lists what went and what did not and claims no verify; one
// that ran to its end names the planned channels and then judges them by the answers and the read
// back.
Told WriteWords(const WriteDone& done, const StopCause& stop, const std::string& backup,
                const std::string& verb) {
    Told told;
    const TransferOutcome& transfer = done.sent.transfer;
    const std::string kept = "The scanner's channels as they were are in " + backup + ".";
    // The device can also go away after all lines went, during the read back. The transfer then
    // still says Done, so deviceGone is asked as well.
    if (transfer.end != TransferOutcome::End::Done || stop.deviceGone) {
        // A channel is programmed when each of its lines went and was taken.
        std::vector<int> shortOf;
        for (const NotTaken& n : done.notTaken) {
            shortOf.push_back(n.channel);
        }
        // For example, with 1 to 4 planned, lines gone for 1, 2 and 3, and one of 2's not taken,
        // went is 1 and 3 and notSent is 2 and 4. A channel taken in part therefore counts as not
        // programmed.
        const std::vector<int> went = ChannelsWithout(transfer.channels, shortOf);
        const std::vector<int> notSent = ChannelsWithout(done.planned, went);
        told.text = stop.deviceGone  ? "The scanner went away while it was being programmed."
                    : stop.cancelled ? "Cancelled after the channel under way."
                                     : "Programming ended early.";
        Add(told.lines, stop.console);
        if (transfer.failure) {
            told.lines.push_back(transfer.failure->description);
        }
        told.lines.push_back(went.empty() ? "No channel was programmed."
                                          : "Programmed: " + ChannelsWords(went) + ".");
        if (!notSent.empty()) {
            told.lines.push_back("Not programmed, or not wholly: " + ChannelsWords(notSent) + ".");
        }
        told.lines.push_back("Nothing was verified. " + kept);
        Add(told.lines, done.notProgrammed);
        return told;
    }
    // Left without a full stop: one of the three verify branches below finishes the sentence.
    told.text = verb + " " + ChannelsWords(done.planned);
    bool ok = true;
    for (const NotTaken& n : done.notTaken) {
        ok = false;
        // unsent is asked first because a line that never went can have no answer to report.
        const std::string answer = n.unsent      ? "not sent: the channel was not selected"
                                   : n.refused() ? "the scanner answered " + n.answer
                                                 : "no answer came";
        told.lines.push_back("Channel " + std::to_string(n.channel) + ": " + n.sent + ": " +
                             answer + ".");
    }
    // Must come before the look at done.wrong: callers leave that list empty when the read back
    // failed, which would otherwise pass for a clean verify.
    if (!done.verified) {
        ok = false;
        told.text += "; the read back did not go through, so they are not verified.";
        Add(told.lines, ReadEndWords(done.checked.read.read, stop));
    } else if (done.wrong.empty()) {
        // ok is not raised here: a line the scanner did not take has already made it false, even
        // if the channels compare well.
        told.text += " and verified them: the scanner holds " + done.checked.compared + " as sent.";
    } else {
        ok = false;
        told.text += ", but the verify found " + ChannelsWords(done.wrong) +
                     " holding otherwise (compared " + done.checked.compared + ").";
    }
    if (!done.notTaken.empty()) {
        told.text += " The scanner did not take everything: see below.";
    }
    Add(told.lines, done.notProgrammed);
    told.lines.push_back(kept);
    told.ok = ok;
    return told;
}

} // namespace veldrix::desk
