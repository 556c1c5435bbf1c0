#include "channels/text_forms.h"
#include "link/answers.h"
#include "link/commands.h"
#include "transfer/reply_text.h"
#include "transfer/transfer_steps.h"
#include "transfer/transfers.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace veldrix {

namespace {

// Why the main body of an upload ended early: a failure to report, or the window
// closing (nothing to report, nobody to read it).
struct Interrupted {
    MaybeFailure failure;
    bool inReport = false; // the report could not be written
};

MaybeFailure WriteLine(CommandChannel& channel, const std::string& line) {
    std::string bytes = line;
    bytes += kCrLf;
    return channel.WriteOutput(bytes);
}

// Why a pause ends the upload, if it does.
std::optional<Interrupted> Stop(LinePacing::Next next, int channel) {
    switch (next) {
    case LinePacing::Next::Go:
        return std::nullopt;
    case LinePacing::Next::Closing:
        return Interrupted{};
    case LinePacing::Next::NotAnswering:
        return Interrupted{failures::radioNotAnswering(channel)};
    }
    return std::nullopt;
}

// What a set of channels is programmed with beyond the table's rows.
struct Extras {
    const TagTexts& tags;
    // A report line keeps only its programming line's own answer, not answers to
    // earlier lines that came too late for their own wait. The window's upload
    // keeps all it captured.
    bool ownAnswersOnly = false;
};

// Drops the first `count` answers from a captured reply.
void DropAnswers(std::string& reply, std::uint64_t count) {
    reply.erase(0, reply.size() - replies::DropAnswers(reply, count).size());
}

// Answer `nth` (from 0) of a group of `own` answers, after those still owed to earlier
// lines: taken from what the console shows since the group was written. The step's
// is the second of its group, the tag's the third.
std::optional<std::string> GroupAnswer(TransferContext& context, const LinePacing& pacing,
                                       const AnswerLedger::Mark& selecting, std::size_t shownBefore,
                                       int own, std::uint64_t nth) {
    const std::string& shown = context.console.ConsoleText();
    const std::string_view since =
        std::string_view(shown).substr(std::min(shownBefore, shown.size()));
    const std::uint64_t theirs = pacing.earlierAnswers(selecting, own);
    if (std::optional<std::string_view> answer = replies::NthAnswer(since, theirs + nth)) {
        std::string text(replies::WithoutCr(*answer));
        StripControlChars(text);
        return text;
    }
    return std::nullopt;
}

// Sends every channel, in order, noting each whose programming line went out.
// Returns the reason when it stopped early.
std::optional<Interrupted> ProgramChannels(TransferContext& context,
                                           const std::vector<int>& channels, const Extras& extras,
                                           TransferOutcome& outcome) {
    const TagTexts& tags = extras.tags;
    RunState& state = context.state;
    LinePacing pacing(context);
    // The channels are fixed at the start: rows beyond a count changed meanwhile still go.
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const int i = channels[k];
        if (context.view.stopRequested()) {
            return Interrupted{};
        }
        // Built before the pauses: a list reloaded meanwhile changes only later rows.
        const std::string program = commands::Program(i, state.Channels(i).FreqMHz);
        context.view.setProgressValue(static_cast<int>(k) + 1);
        state.Capturing = false;
        const auto tag = tags.find(i);
        const bool tagged = tag != tags.end();
        const std::size_t shownBefore = context.console.ConsoleText().size();
        const AnswerLedger::Mark selecting = pacing.mark();
        if (MaybeFailure f = WriteLine(context.channel, commands::SelectChannel(i))) {
            return Interrupted{f};
        }
        if (MaybeFailure f =
                WriteLine(context.channel, commands::Step(state.Channels(i).StepTag))) {
            return Interrupted{f};
        }
        if (tagged) {
            if (MaybeFailure f = WriteLine(context.channel, commands::ProgramTag(i, tag->second))) {
                return Interrupted{f};
            }
        }
        // The answers to MA, ST and TA are shown, not captured.
        const int selectAnswers = tagged ? 3 : 2;
        const LinePacing::Next selected = pacing.pause(selecting, selectAnswers);
        if (auto step = GroupAnswer(context, pacing, selecting, shownBefore, selectAnswers, 1)) {
            outcome.stepAnswers[i] = *step;
        }
        if (tagged) {
            if (auto tag = GroupAnswer(context, pacing, selecting, shownBefore, selectAnswers, 2)) {
                outcome.tagAnswers[i] = *tag;
            }
        }
        if (auto stop = Stop(selected, i)) {
            return stop;
        }
        // The row holds only this upload's answer.
        state.Channels(i).Reply.clear();
        state.Capturing = true;
        state.CaptureIndex = static_cast<std::int16_t>(i);
        const AnswerLedger::Mark programming = pacing.mark();
        if (MaybeFailure f = WriteLine(context.channel, program)) {
            return Interrupted{f};
        }
        outcome.channels.push_back(i);
        const LinePacing::Next programmed = pacing.pause(programming, 1);
        if (extras.ownAnswersOnly) {
            DropAnswers(state.Channels(i).Reply, pacing.earlierAnswers(programming, 1));
        }
        if (auto stop = Stop(programmed, i)) {
            return stop;
        }
        context.console.AppendConsole(kCrLf);
    }
    return std::nullopt;
}

std::optional<Interrupted> WriteReport(TransferContext& context, const std::vector<int>& channels,
                                       std::unique_ptr<LineWriter>& report) {
    RunState& state = context.state;
    CreateResult created = context.files.create(state.OutputFile);
    if (created.failure || !created.writer) {
        return Interrupted{created.failure.value_or(failures::fileNotCreated())};
    }
    report = std::move(created.writer);
    for (int i : channels) {
        ChannelEntry& row = state.Channels(i);
        StripControlChars(row.Reply);
        if (MaybeFailure f = report->writeLine(ChannelFileLine(i, row.FreqMHz, row.Reply))) {
            return Interrupted{f};
        }
    }
    MaybeFailure closed = report->close();
    report.reset();
    if (closed) {
        return Interrupted{closed};
    }
    return std::nullopt;
}

// The channels the report lists, asked for once the channels have gone.
using ReportChannels = std::function<std::vector<int>()>;

std::optional<Interrupted> ProgramAndReport(TransferContext& context,
                                            const std::vector<int>& channels, const Extras& extras,
                                            const ReportChannels& reported,
                                            TransferOutcome& outcome,
                                            std::unique_ptr<LineWriter>& report) {
    try {
        if (auto stop = ProgramChannels(context, channels, extras, outcome)) {
            return stop;
        }
        // Whatever comes after the last channel's wait answers something else.
        context.state.Capturing = false;
        context.view.setProgressValue(1);
        if (context.state.OutputFile.empty()) {
            return std::nullopt;
        }
        std::optional<Interrupted> failed = WriteReport(context, reported(), report);
        if (failed) {
            failed->inReport = true;
        }
        return failed;
    } catch (const ChannelTable::OutOfRange&) {
        return Interrupted{failures::subscriptOutOfRange()};
    } catch (const std::bad_alloc&) {
        return Interrupted{failures::outOfMemory()};
    }
}

// Everything after the question and the checks.
TransferOutcome Upload(TransferContext& context, const std::vector<int>& channels,
                       const Extras& extras, const ReportChannels& reported) {
    RunState& state = context.state;
    (void)context.files.remove(state.OutputFile); // usually there is none yet

    context.view.setFileCommandEnabled(false);
    context.view.setProgressRange(1, static_cast<int>(channels.size()));
    context.console.ClearConsole();
    context.cursor.showBusy();

    TransferOutcome outcome;
    std::unique_ptr<LineWriter> report;
    std::optional<Interrupted> stop =
        ProgramAndReport(context, channels, extras, reported, outcome, report);
    if (!stop) {
        context.cursor.showNormal();
        context.view.setFileCommandEnabled(true);
        if (!state.OutputFile.empty()) {
            context.messages.informAboutFile(state.OutputFile, " generated",
                                             MessageIcon::Information);
        }
        return outcome;
    }

    if (report) {
        (void)report->close();
    }
    state.Capturing = false;
    if (stop->failure) {
        context.console.SetConsole(ErrorText(*stop->failure));
    }
    context.cursor.showNormal();
    context.view.setFileCommandEnabled(true);
    outcome.end = stop->failure ? TransferOutcome::End::Failed : TransferOutcome::End::Stopped;
    outcome.failure = stop->failure;
    outcome.fileFailed = stop->inReport;
    return outcome;
}

} // namespace

std::vector<int> ChannelSpan(int first, int last) {
    std::vector<int> channels;
    for (int i = first; i <= last; ++i) {
        channels.push_back(i);
    }
    return channels;
}

TransferOutcome UploadChannels(TransferContext& context) {
    RunState& state = context.state;
    if (!context.messages.confirm(kConfirmUpload)) {
        return {TransferOutcome::End::Declined, std::nullopt, false, {}, {}, {}};
    }
    if (context.view.openValue() == 0) {
        context.console.SetConsole("Port Closed");
        return {TransferOutcome::End::NotReady, std::nullopt, false, {}, {}, {}};
    }
    if (state.ChannelCount == 0) {
        context.console.SetConsole("NO FREQUENCIES");
        return {TransferOutcome::End::NotReady, std::nullopt, false, {}, {}, {}};
    }
    // Each of the two loops reads the count once, when it starts: a list reloaded
    // during the upload changes how many lines the report has.
    const TagTexts none;
    return Upload(context, ChannelSpan(1, state.ChannelCount), Extras{none, false},
                  [&state] { return ChannelSpan(1, state.ChannelCount); });
}

TransferOutcome ProgramChannelSet(TransferContext& context, const std::vector<int>& channels,
                                  const TagTexts& tags) {
    return Upload(context, channels, Extras{tags, true}, [&channels] { return channels; });
}

} // namespace veldrix
