/*
 * Runs the command line's reads and uploads through the shared transfer functions and turns their
 * results into messages on standard error and an exit status. Transfers builds the context they
 * need from the session, with a dialog and a cursor that do nothing, and puts the progress view's
 * begin and end around each run. A read also leaves its findings behind, which CheckAnswered goes
 * through once the read has ended as Done; other endings go to ReportEnd. Status functions return
 * 0 for nothing wrong, so callers can test the result directly.
 */
#include "cli/transfer_support.h"

#include "channels/channel_attributes.h"
#include "channels/loader.h"
#include "channels/not_programmed.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "link/commands.h"
#include "platform/paths.h"
#include "transfer/reply_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace veldrix::cli {

// The view keeps a callback that asks the session whether its port is open, so the session has to
// outlive this object.
Transfers::Transfers(Session& session)
    : session_(session),
      view_(session.env(), [&session] { return session.env().serial.isOpen(); }) {}

// Put together anew on each call. AwaitAnswers is fixed here and so holds for every transfer the
// command line runs.
TransferContext Transfers::context() {
    Environment& env = session_.env();
    return TransferContext{session_.state(),    session_.console(),  view_,
                           session_.channel(),  session_.messages(), dialog_,
                           env.files,           env.pacer,           cursor_,
                           Pacing::AwaitAnswers};
}

namespace {

// "channel 2 with channel 3's": the first of them, as an example.
std::string FirstStood(const ReadFindings::Stood& first) {
    return "channel " + std::to_string(first.channel) + " with channel " +
           std::to_string(first.named) + "'s";
}

} // namespace

TransferOutcome Transfers::read(const std::vector<int>& channels, const std::string& doing,
                                const ReadChannelTaker& take, TagReading tags, ReadPace pace) {
    // The short form asks for tags at most; modes and delay times are left out.
    return read(channels, doing, take, ReadParts{tags == TagReading::Read, false, false}, pace);
}

TransferOutcome Transfers::read(const std::vector<int>& channels, const std::string& doing,
                                const ReadChannelTaker& take, const ReadParts& parts,
                                ReadPace pace) {
    view_.begin(doing);
    ChannelsRead done = ReadChannels(context(), channels, take, parts, pace);
    view_.end();
    // Replaces the findings of the read before, so they must be looked at before the next read.
    // Only this member is moved from, and the outcome returned below is untouched.
    findings_ = std::move(done.findings);
    return done.outcome;
}

void Transfers::begin(const Stage& stage) {
    // There is no default: a kind added to Stage without a case here would start no progress line.
    switch (stage.kind) {
    case Stage::Kind::Backup:
        view_.begin("backing up every part of");
        return;
    case Stage::Kind::Compare:
        view_.begin(ReadingWhat("comparing", stage.parts));
        return;
    case Stage::Kind::Program:
        view_.begin("programming");
        return;
    case Stage::Kind::Verify:
        view_.begin(ReadingWhat("verifying", stage.parts));
        return;
    }
}

ScannerPlace Transfers::place() const {
    return {session_.recordedPort(), session_.baud(), session_.version()};
}

std::string ReadingWhat(const std::string& doing, const ReadParts& parts) {
    // With tags and delay times asked but no modes, words holds "tags" and "delays", and
    // "comparing" becomes "comparing, with tags and delays,". The closing comma lets the progress
    // line go on after it; with no part asked, doing comes back unchanged.
    std::vector<std::string> words;
    for (const auto& [asked, word] :
         {std::pair{parts.tags, "tags"}, std::pair{parts.modes, "modes"},
          std::pair{parts.delayTimes, "delays"}}) {
        if (asked) {
            words.push_back(word);
        }
    }
    return words.empty() ? doing : doing + ", with " + WordList(words, " and ") + ",";
}

TransferOutcome Transfers::program(const std::vector<ChannelPlan>& plans) {
    TransferContext c = context();
    view_.begin("programming");
    TransferOutcome outcome = ProgramPlans(c, plans);
    view_.end();
    return outcome;
}

void PutInTable(RunState& state, const std::vector<ListedChannel>& rows) {
    for (const ListedChannel& listed : rows) {
        ChannelEntry& row = state.Channels(listed.channel);
        // Only the frequency and the step are overwritten; the row's other fields, and rows of
        // channels not listed, keep what they held.
        row.FreqMHz = listed.mhz;
        row.StepTag = listed.stepTag;
    }
}

long SentUnits(double mhz) {
    return commands::ProgrammedUnits(mhz);
}

long ReadUnits(double mhz) {
    // Rounded, not cut off: a decimal frequency is seldom exact in binary, and a product just
    // under a whole number would lose a unit. At 100 Hz a unit, 146.52 MHz gives 1465200.
    return std::lround(mhz * scanner::kUnitsPerMHz);
}

LoadedList LoadList(Session& session, const Invocation& in) {
    std::ostream& err = session.env().err;
    LoadedList list = LoadListFile(session.env().files, in, session.state());
    for (const std::string& remark : list.remarks) {
        Say(err, remark);
    }
    for (const std::string& line : list.unused) {
        Say(err, line);
    }
    for (const std::string& why : list.refusal) {
        Say(err, why);
    }
    // Returned even when refused, so the caller has to look at refusal before using the rows.
    return list;
}

int ReportEnd(Session& session, const TransferOutcome& outcome) {
    Environment& env = session.env();
    switch (outcome.end) {
    case TransferOutcome::End::Done:
        return exit_code::kDone;
    case TransferOutcome::End::Declined:
    case TransferOutcome::End::NotReady:
        // For these two endings the reason stands in the console text, which is passed on as it
        // is.
        SayLines(env.err, session.console().ConsoleText());
        return exit_code::kNotDone;
    case TransferOutcome::End::Stopped:
    case TransferOutcome::End::Failed:
        break;
    }
    // Comes before the stop and the console text, so a lost device is told as such whichever of
    // the two endings it led to.
    if (session.deviceGone()) {
        SayGone(env.err, session);
        return exit_code::kNoScanner;
    }
    if (outcome.end == TransferOutcome::End::Stopped) {
        Say(env.err, "stopped");
        // With SIGINT, signal 2, this is 128 + 2 = 130, the status shells use for it.
        return exit_code::kSignalBase + env.stop.signal();
    }
    SayLines(env.err, session.console().ConsoleText());
    return outcome.fileFailed ? exit_code::kFileError : exit_code::kNoScanner;
}

void SayFileFailure(Environment& env, const Failure& failure, const std::string& path) {
    SayFailure(env.err, failure, path == kStdio ? "standard output" : path);
}

int StopStatus(const Environment& env) {
    return env.stop.count() > 0 ? exit_code::kSignalBase + env.stop.signal() : exit_code::kDone;
}

int AskToChange(Environment& env, Confirmation& confirmation, const std::string& command,
                const std::string& question, const std::string& nothingDone) {
    // Refused is a usage error, as no consent could be had; Declined is the user's own no and ends
    // as kNotDone.
    switch (confirmation.ask(question)) {
    case Consent::Given:
        return exit_code::kDone;
    case Consent::Refused:
        SayRefused(env.err, command);
        return exit_code::kUsage;
    case Consent::Declined:
        break;
    }
    Say(env.err, nothingDone);
    // Ctrl-C at the question declines it.
    return exit_code::Combine(exit_code::kNotDone, StopStatus(env));
}

// Does not stop at the first problem: each group of channels is told, and one that makes the read
// incomplete sets the same status.
int CheckAnswered(Session& session, const ReadFindings& transfers) {
    int status = exit_code::kDone;
    if (!transfers.unanswered.empty()) {
        Say(session.env().err, "no answer for channels " + ChannelRanges(transfers.unanswered) +
                                   ": their lines show 0.0000, which may not be what they hold");
        status = exit_code::kNoScanner;
    }
    // An answer that named another channel did come: it is said as such, not as none.
    const std::vector<int> otherLines = ChannelsOf(transfers.otherLines);
    if (!otherLines.empty()) {
        Say(session.env().err, "channels " + ChannelRanges(otherLines) +
                                   " were answered with another channel's line (" +
                                   FirstStood(transfers.otherLines.front()) +
                                   "): what they hold is not known");
        status = exit_code::kNoScanner;
    }
    // Channels already told above are taken out, so none is reported twice: with notOwn 2 and 5
    // and another channel's line for 2, only 5 is left.
    if (const std::vector<int> rest = ChannelsWithout(transfers.notOwn, otherLines);
        !rest.empty()) {
        Say(session.env().err, "channels " + ChannelRanges(rest) +
                                   " did not answer with their own channel line: what they hold "
                                   "is not known");
        status = exit_code::kNoScanner;
    }
    const std::vector<int> otherTags = ChannelsOf(transfers.otherTags);
    if (!otherTags.empty()) {
        Say(session.env().err, "the tags of channels " + ChannelRanges(otherTags) +
                                   " were answered with another channel's (" +
                                   FirstStood(transfers.otherTags.front()) +
                                   "): their names are not known");
        status = exit_code::kNoScanner;
    }
    const std::vector<int>& noTags = transfers.noTagAnswers;
    if (!noTags.empty()) {
        Say(session.env().err, "the tag questions of channels " + ChannelRanges(noTags) +
                                   " were answered with something that is no tag (\"" +
                                   transfers.firstNoTagAnswer + "\" for channel " +
                                   std::to_string(noTags.front()) + "): their names are not known");
        status = exit_code::kNoScanner;
    }
    // Both groups told above are taken out in turn: of untagged 1, 4 and 7, with another channel's
    // tag for 4 and no tag at all for 7, only 1 is said here.
    if (const std::vector<int> rest =
            ChannelsWithout(ChannelsWithout(transfers.untagged, otherTags), noTags);
        !rest.empty()) {
        Say(session.env().err, "no tag came for channels " + ChannelRanges(rest) +
                                   ": their names are left empty, which may not be what they hold");
        status = exit_code::kNoScanner;
    }
    // From here on status is left alone: a missing mode or delay time is mentioned but does not
    // fail the read.
    if (!transfers.unmoded.empty()) {
        Say(session.env().err, "no mode came for channels " + ChannelRanges(transfers.unmoded) +
                                   " (RM): their modes are not known");
    }
    if (!transfers.untimed.empty()) {
        Say(session.env().err, "the delay of channels " + ChannelRanges(transfers.untimed) +
                                   " is on, and its time did not come (DL): it is not known");
    }
    return status;
}

int CheckAnswered(Session& session, const Transfers& transfers) {
    return CheckAnswered(session, transfers.findings());
}

void SayProgrammed(Session& session, const std::vector<int>& wanted,
                   const std::vector<int>& programmed) {
    // Keeps the order of wanted: with 1, 2 and 3 wanted and 1 and 2 programmed, left holds 3.
    std::vector<int> left;
    for (int channel : wanted) {
        if (std::find(programmed.begin(), programmed.end(), channel) == programmed.end()) {
            left.push_back(channel);
        }
    }
    Say(session.env().err, "channels programmed: " + ChannelRanges(programmed) +
                               "; not programmed: " + ChannelRanges(left));
}

} // namespace veldrix::cli
