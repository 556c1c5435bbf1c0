#include "channels/loader.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "link/commands.h"
#include "link/replies.h"
#include "transfer/transfer_steps.h"
#include "transfer/transfers.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace veldrix {

namespace {

constexpr const char* kConfirmReadBack = "This action save the radio's channels to BC780_SAV.TXT?";

FileDialogRequest SaveRequest(const std::string& workDir) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.initDir = workDir;
    request.title = "Save Channels to a TXT File";
    request.fileName = "";
    request.filter = "TXT file|*.txt";
    request.filterIndex = 0;
    request.flags = 2; // ask before overwriting
    return request;
}

// Drops the first `count` answers from the console text.
std::string_view WithoutFirstAnswers(std::string_view console, std::uint64_t count) {
    for (; count > 0; --count) {
        const std::size_t cr = console.find('\r');
        if (cr == std::string_view::npos)
            break;
        console.remove_prefix(cr + 1);
    }
    return console;
}

// Polls channels 1..500 into `file`. Every step is on its own: a failed write to
// the port or to the file costs that channel, not the run. A scanner that has
// stopped answering ends the run, with the lines read so far kept.
void PollChannels(TransferContext& context, LineWriter& file) {
    LinePacing pacing(context);
    double frequency = 0.0; // a reading that is out of range keeps the previous one
    for (int i = 1; i <= scanner::kChannels; ++i) {
        context.view.setProgressValue(i);
        context.console.ClearConsole();
        std::string line = commands::SelectChannel(i);
        line += commands::kCrLf;
        const AnswerLedger::Mark mark = pacing.mark();
        const bool sent = !context.channel.WriteOutput(line);
        const int own = sent ? 1 : 0;
        const LinePacing::Next next = pacing.pause(mark, own);
        if (next == LinePacing::Next::Closing)
            return;                      // the window is closing: keep what was read so far
        (void)context.channel.Receive(); // what still waits in the port
        // The scanner answers in turn: answers still owed to earlier lines come
        // first, and are not this channel's.
        const std::uint64_t theirs = pacing.earlierAnswers(mark, own);
        const std::string answer(WithoutFirstAnswers(context.console.ConsoleText(), theirs));
        const double read = replies::ReadBackFrequency(answer);
        if (std::isfinite(read))
            frequency = read;
        (void)file.writeLine(ChannelFileLine(i, frequency, ReplyText(answer)));
        if (next == LinePacing::Next::NotAnswering) {
            context.console.SetConsole(ErrorText(radioNotAnswering(i)));
            break; // ends as a finished run does, the bar back at its start
        }
    }
    context.view.setProgressValue(1);
}

} // namespace

void ReadBackChannels(TransferContext& context) {
    RunState& state = context.state;
    if (!context.messages.confirm(kConfirmReadBack))
        return;
    if (context.view.openValue() == 0) {
        context.console.SetConsole("Port Closed");
        return;
    }
    FileDialogResult chosen = context.dialog.show(SaveRequest(state.WorkDir));
    if (chosen.cancelled)
        return;
    // A dialog that failed otherwise goes on with an empty name, which cannot be created.
    const std::string path = chosen.failure ? std::string() : chosen.path;
    state.WorkDir = GetDirectory(path);
    context.view.setProgressValue(1);
    context.view.setProgressRange(1, scanner::kChannels);

    CreateResult created = context.files.create(path);
    if (created.failure || !created.writer) {
        // Polling for a file that cannot hold the answers only wastes the user's time.
        context.console.SetConsole(ErrorText(created.failure.value_or(fileNotCreated())));
        return;
    }
    PollChannels(context, *created.writer);
    (void)created.writer->close();
}

} // namespace veldrix
