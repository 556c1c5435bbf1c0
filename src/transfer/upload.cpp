#include "channels/text_forms.h"
#include "link/commands.h"
#include "transfer/transfer_steps.h"
#include "transfer/transfers.h"

#include <charconv>
#include <memory>

namespace veldrix {

namespace {

constexpr const char* kConfirmUpload =
    "This action replaces the radio's channels with those of the list?";

// Why the main body of an upload ended early: a failure to report, or the window
// closing (nothing to report, nobody to read it).
struct Interrupted {
    MaybeFailure failure;
};

MaybeFailure WriteLine(CommandChannel& channel, const std::string& line) {
    std::string bytes = line;
    bytes += commands::kCrLf;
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
        return Interrupted{radioNotAnswering(channel)};
    }
    return std::nullopt;
}

// Sends every row. Returns the reason when it stopped early.
std::optional<Interrupted> ProgramChannels(TransferContext& context) {
    RunState& state = context.state;
    LinePacing pacing(context);
    const int count = state.ChannelCount; // rows beyond a count changed meanwhile still go
    for (int i = 1; i <= count; ++i) {
        // Built before the pauses: a list reloaded meanwhile changes only later rows.
        const std::string program = commands::Program(i, state.Channels(i).FreqMHz);
        context.view.setProgressValue(i);
        state.Capturing = false;
        const AnswerLedger::Mark selecting = pacing.mark();
        if (MaybeFailure f = WriteLine(context.channel, commands::SelectChannel(i)))
            return Interrupted{f};
        if (MaybeFailure f = WriteLine(context.channel, commands::Step(state.Channels(i).StepTag)))
            return Interrupted{f};
        // The answers to MA and ST are shown, not captured.
        if (auto stop = Stop(pacing.pause(selecting, 2), i))
            return stop;
        // The row holds only this upload's answer.
        state.Channels(i).Reply.clear();
        state.Capturing = true;
        state.CaptureIndex = static_cast<std::int16_t>(i);
        const AnswerLedger::Mark programming = pacing.mark();
        if (MaybeFailure f = WriteLine(context.channel, program))
            return Interrupted{f};
        if (auto stop = Stop(pacing.pause(programming, 1), i))
            return stop;
        context.console.AppendConsole(commands::kCrLf);
    }
    return std::nullopt;
}

std::optional<Interrupted> WriteReport(TransferContext& context,
                                       std::unique_ptr<LineWriter>& report) {
    RunState& state = context.state;
    CreateResult created = context.files.create(state.OutputFile);
    if (created.failure || !created.writer)
        return Interrupted{created.failure.value_or(fileNotCreated())};
    report = std::move(created.writer);
    const int count = state.ChannelCount;
    for (int i = 1; i <= count; ++i) {
        ChannelEntry& row = state.Channels(i);
        StripControlChars(row.Reply);
        if (MaybeFailure f = report->writeLine(ChannelFileLine(i, row.FreqMHz, row.Reply)))
            return Interrupted{f};
    }
    MaybeFailure closed = report->close();
    report.reset();
    if (closed)
        return Interrupted{closed};
    return std::nullopt;
}

std::optional<Interrupted> ProgramAndReport(TransferContext& context,
                                            std::unique_ptr<LineWriter>& report) {
    try {
        if (auto stop = ProgramChannels(context))
            return stop;
        // Whatever comes after the last channel's wait answers something else.
        context.state.Capturing = false;
        context.view.setProgressValue(1);
        return WriteReport(context, report);
    } catch (const ChannelTable::OutOfRange&) {
        return Interrupted{failures::subscriptOutOfRange()};
    }
}

} // namespace

std::string ErrorText(const Failure& failure) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, failure.number);
    (void)ec; // an int always fits
    std::string text = "ERR: ";
    if (failure.number >= 0)
        text += ' ';
    text.append(digits, end);
    text += "\r\n";
    text += failure.description;
    return text;
}

void UploadChannels(TransferContext& context) {
    RunState& state = context.state;
    if (!context.messages.confirm(kConfirmUpload))
        return;
    if (context.view.openValue() == 0) {
        context.console.SetConsole("Port Closed");
        return;
    }
    if (state.ChannelCount == 0) {
        context.console.SetConsole("NO FREQUENCIES");
        return;
    }
    (void)context.files.remove(state.OutputFile); // usually there is none yet

    context.view.setFileCommandEnabled(false);
    context.view.setProgressRange(1, state.ChannelCount);
    context.console.ClearConsole();
    context.cursor.showBusy();

    std::unique_ptr<LineWriter> report;
    std::optional<Interrupted> stop = ProgramAndReport(context, report);
    if (!stop) {
        context.cursor.showNormal();
        context.view.setFileCommandEnabled(true);
        context.messages.inform(state.OutputFile + " generated", MessageIcon::Information);
        return;
    }

    if (report)
        (void)report->close();
    state.Capturing = false;
    if (stop->failure)
        context.console.SetConsole(ErrorText(*stop->failure));
    context.cursor.showNormal();
    context.view.setFileCommandEnabled(true);
}

} // namespace veldrix
