#include "channels/text_forms.h"
#include "link/answers.h"
#include "link/commands.h"
#include "transfer/channel_plan.h"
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

// Answer `nth` (from 0) of a group of `own` answers, after those still owed to earlier
// lines: taken from what the console shows since the group was written.
std::optional<std::string> GroupAnswer(TransferContext& context, const LinePacing& pacing,
                                       const AnswerLedger::Mark& group, std::size_t shownBefore,
                                       int own, std::uint64_t nth) {
    const std::string& shown = context.console.ConsoleText();
    const std::string_view since =
        std::string_view(shown).substr(std::min(shownBefore, shown.size()));
    const std::uint64_t theirs = pacing.earlierAnswers(group, own);
    if (std::optional<std::string_view> answer = replies::NthAnswer(since, theirs + nth)) {
        std::string text(replies::WithoutCr(*answer));
        StripControlChars(text);
        return text;
    }
    return std::nullopt;
}

// The window's upload: every channel, in order, noting each whose programming line
// went out. Returns the reason when it stopped early.
std::optional<Interrupted> ProgramChannels(TransferContext& context,
                                           const std::vector<int>& channels,
                                           TransferOutcome& outcome) {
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
        const AnswerLedger::Mark selecting = pacing.mark();
        if (MaybeFailure f = WriteLine(context.channel, commands::SelectChannel(i))) {
            return Interrupted{f};
        }
        if (MaybeFailure f =
                WriteLine(context.channel, commands::Step(state.Channels(i).StepTag))) {
            return Interrupted{f};
        }
        // The answers to MA and ST are shown, not captured.
        if (auto stop = Stop(pacing.pause(selecting, 2), i)) {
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
        if (auto stop = Stop(pacing.pause(programming, 1), i)) {
            return stop;
        }
        context.console.AppendConsole(kCrLf);
    }
    return std::nullopt;
}

// One group of a plan's lines written, its pause, and each line's answer kept in
// `answers` (beside the plan's lines). Lines that need the channel selected are left
// out, not sent, unless `selected`. `written`: every line of the group went out.
std::optional<Interrupted> SendGroup(TransferContext& context, LinePacing& pacing,
                                     const ChannelPlan& plan, bool second, bool selected,
                                     std::vector<SentLine>& answers, bool& written) {
    std::vector<std::size_t> group;
    for (std::size_t n = 0; n < plan.lines.size(); ++n) {
        const PlannedLine& line = plan.lines[n];
        if (line.second == second && (selected || !line.needsSelection)) {
            group.push_back(n);
        }
    }
    written = true;
    if (group.empty()) {
        return std::nullopt;
    }
    const std::size_t shownBefore = context.console.ConsoleText().size();
    const AnswerLedger::Mark mark = pacing.mark();
    for (std::size_t n : group) {
        if (MaybeFailure f = WriteLine(context.channel, plan.lines[n].line)) {
            written = false;
            return Interrupted{f};
        }
        answers[n].sent = true;
    }
    const int own = static_cast<int>(group.size());
    const LinePacing::Next next = pacing.pause(mark, own);
    for (std::size_t k = 0; k < group.size(); ++k) {
        answers[group[k]].answer = GroupAnswer(context, pacing, mark, shownBefore, own, k);
    }
    return Stop(next, plan.channel);
}

// What a plan's report line shows: the programming line's answer, or without one the
// first answer after the selection's.
std::string ReportAnswer(const ChannelPlan& plan, const std::vector<SentLine>& answers) {
    for (std::size_t n = 0; n < plan.lines.size(); ++n) {
        if (plan.lines[n].step == PlanStep::Frequency) {
            return answers[n].answer.value_or(std::string());
        }
    }
    for (std::size_t n = 0; n < plan.lines.size(); ++n) {
        if (plan.lines[n].step != PlanStep::Select && answers[n].sent) {
            return answers[n].answer.value_or(std::string());
        }
    }
    return {};
}

// Whether the plan's selection was answered with its channel's own line.
bool Selected(const ChannelPlan& plan, const std::vector<SentLine>& answers) {
    for (std::size_t n = 0; n < plan.lines.size(); ++n) {
        if (plan.lines[n].step == PlanStep::Select) {
            return JudgeAnswer(plan.lines[n], plan.channel, answers[n].answer) == AnswerFate::Taken;
        }
    }
    return false;
}

// Sends every plan, in order, noting each channel whose lines all went out. Returns
// the reason when it stopped early.
std::optional<Interrupted> ProgramPlanned(TransferContext& context,
                                          const std::vector<ChannelPlan>& plans,
                                          TransferOutcome& outcome) {
    RunState& state = context.state;
    LinePacing pacing(context);
    state.Capturing = false;
    for (std::size_t k = 0; k < plans.size(); ++k) {
        const ChannelPlan& plan = plans[k];
        if (context.view.stopRequested()) {
            return Interrupted{};
        }
        context.view.setProgressValue(static_cast<int>(k) + 1);
        std::vector<SentLine>& answers = outcome.lineAnswers[plan.channel];
        answers.assign(plan.lines.size(), SentLine{});
        const bool twoGroups = std::any_of(plan.lines.begin(), plan.lines.end(),
                                           [](const PlannedLine& line) { return line.second; });
        bool written = false;
        std::optional<Interrupted> stop =
            SendGroup(context, pacing, plan, false, false, answers, written);
        if (twoGroups) {
            written = written && !stop;
            if (written) {
                // A line for the selected channel after a selection that did not take
                // would set another channel's part.
                stop = SendGroup(context, pacing, plan, true, Selected(plan, answers), answers,
                                 written);
            }
        }
        if (written) {
            outcome.channels.push_back(plan.channel);
        }
        state.Channels(plan.channel).Reply = ReportAnswer(plan, answers);
        if (stop) {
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
// What sends the channels; the reason when it stopped early.
using Programming = std::function<std::optional<Interrupted>(TransferOutcome&)>;

std::optional<Interrupted> ProgramAndReport(TransferContext& context, const Programming& program,
                                            const ReportChannels& reported,
                                            TransferOutcome& outcome,
                                            std::unique_ptr<LineWriter>& report) {
    try {
        if (auto stop = program(outcome)) {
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

// Everything after the question and the checks, for `count` channels.
TransferOutcome Upload(TransferContext& context, std::size_t count, const Programming& program,
                       const ReportChannels& reported) {
    RunState& state = context.state;
    (void)context.files.remove(state.OutputFile); // usually there is none yet

    context.view.setFileCommandEnabled(false);
    context.view.setProgressRange(1, static_cast<int>(count));
    context.console.ClearConsole();
    context.cursor.showBusy();

    TransferOutcome outcome;
    std::unique_ptr<LineWriter> report;
    std::optional<Interrupted> stop = ProgramAndReport(context, program, reported, outcome, report);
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
        return {TransferOutcome::End::Declined, std::nullopt, false, {}, {}, {}, {}};
    }
    if (context.view.openValue() == 0) {
        context.console.SetConsole("Port Closed");
        return {TransferOutcome::End::NotReady, std::nullopt, false, {}, {}, {}, {}};
    }
    if (state.ChannelCount == 0) {
        context.console.SetConsole("NO FREQUENCIES");
        return {TransferOutcome::End::NotReady, std::nullopt, false, {}, {}, {}, {}};
    }
    // Each of the two loops reads the count once, when it starts: a list reloaded
    // during the upload changes how many lines the report has.
    const std::vector<int> channels = ChannelSpan(1, state.ChannelCount);
    return Upload(
        context, channels.size(),
        [&](TransferOutcome& outcome) { return ProgramChannels(context, channels, outcome); },
        [&state] { return ChannelSpan(1, state.ChannelCount); });
}

TransferOutcome ProgramPlans(TransferContext& context, const std::vector<ChannelPlan>& plans) {
    std::vector<int> channels;
    for (const ChannelPlan& plan : plans) {
        channels.push_back(plan.channel);
    }
    return Upload(
        context, plans.size(),
        [&](TransferOutcome& outcome) { return ProgramPlanned(context, plans, outcome); },
        [&channels] { return channels; });
}

TransferOutcome ProgramChannelSet(TransferContext& context, const std::vector<int>& channels,
                                  const TagTexts& tags) {
    std::vector<ChannelPlan> plans;
    for (int channel : channels) {
        const ChannelEntry& row = context.state.Channels(channel);
        const auto tag = tags.find(channel);
        plans.push_back(
            PlainPlan(channel, row.FreqMHz, row.StepTag,
                      tag == tags.end() ? std::nullopt : std::optional<std::string>(tag->second)));
    }
    TransferOutcome outcome = ProgramPlans(context, plans);
    for (const ChannelPlan& plan : plans) {
        const std::vector<SentLine>& answers = outcome.lineAnswers[plan.channel];
        for (std::size_t n = 0; n < plan.lines.size() && n < answers.size(); ++n) {
            if (!answers[n].answer) {
                continue;
            }
            if (plan.lines[n].step == PlanStep::Step) {
                outcome.stepAnswers[plan.channel] = *answers[n].answer;
            } else if (plan.lines[n].step == PlanStep::Tag) {
                outcome.tagAnswers[plan.channel] = *answers[n].answer;
            }
        }
    }
    return outcome;
}

} // namespace veldrix
