#include "channels/loader.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "link/answers.h"
#include "link/channel_answers.h"
#include "link/commands.h"
#include "link/replies.h"
#include "transfer/reply_text.h"
#include "transfer/transfer_steps.h"
#include "transfer/transfers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace veldrix {

namespace {

FileDialogRequest SaveRequest(const std::string& workDir) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.initDir = workDir;
    request.title = "Save Channels to a TXT File";
    request.fileName = "";
    request.filter = "TXT file|*.txt";
    request.filterIndex = 0;
    request.flags = FileDialogRequest::kOverwritePrompt;
    return request;
}

// Answer number `n` (from 0) of a group's text, up to and with its CR; the last one
// also takes whatever follows it, as a channel read alone takes the whole text.
std::string_view GroupAnswer(std::string_view text, std::size_t n, bool last) {
    if (replies::CountAnswers(text) < n) {
        return {};
    }
    const std::string_view rest = replies::DropAnswers(text, n);
    return last ? rest : replies::NthAnswer(rest, 0).value_or(rest);
}

// With tags, the group's answer that is channel `channel`'s line, with its CR.
std::optional<std::string_view> OwnChannelLine(std::string_view text, int channel) {
    return replies::FindAnswer(text, [channel](std::string_view answer) {
        const std::optional<replies::ChannelLine> line =
            replies::ReadChannelLine(ReplyText(answer));
        return line && line->channel == channel;
    });
}

// A channel line or a tag's answer, of whichever channel.
bool NamesAChannel(std::string_view answer) {
    const std::string text = ReplyText(answer);
    return replies::ReadChannelLine(text).has_value() || text.rfind("TA C ", 0) == 0;
}

// A channel line or a tag's answer of a channel other than `channel`.
bool NamesOtherChannel(std::string_view answer, int channel) {
    const std::string text = ReplyText(answer);
    if (const std::optional<replies::ChannelLine> line = replies::ReadChannelLine(text)) {
        return line->channel != channel;
    }
    return text.rfind("TA C ", 0) == 0 && !replies::ReadTag(channel, text);
}

// An answer to one of the other questions asked of a channel (its mode, its delay):
// where a tag's answer was lost, it stands in its place and says nothing of the tag.
bool AnswersAnotherPart(std::string_view answer, const ReadParts& parts) {
    const std::string_view text = replies::WithoutCr(answer);
    return (parts.modes && replies::ReadMode(text)) ||
           (parts.delayTimes && replies::ReadDelay(text));
}

// The group's answer that is channel `channel`'s tag, and the tag it gives.
struct TagAnswer {
    std::string_view answer;
    std::string tag;
};
std::optional<TagAnswer> OwnTag(std::string_view text, int channel) {
    for (std::string_view answer : replies::Answers(text)) {
        if (std::optional<std::string> tag =
                replies::ReadTag(channel, replies::WithoutCr(answer))) {
            return TagAnswer{answer, *tag};
        }
    }
    return std::nullopt;
}

// The answers after channel `channel`'s own line, up to the next channel line: where
// the answers to the questions asked of it with it selected stand.
std::vector<std::string_view> AfterOwnLine(std::string_view text, int channel) {
    std::vector<std::string_view> after;
    bool own = false;
    for (std::string_view answer : replies::Answers(text)) {
        const std::optional<replies::ChannelLine> line =
            replies::ReadChannelLine(ReplyText(answer));
        if (line) {
            if (own) {
                break;
            }
            own = line->channel == channel;
            continue;
        }
        if (own) {
            after.push_back(answer);
        }
    }
    return after;
}

// The first of `answers` that `read` reads, and the answer as it came.
template <typename Read>
auto FirstRead(const std::vector<std::string_view>& answers, const Read& read, std::string& reply)
    -> decltype(read(std::string_view())) {
    for (std::string_view answer : answers) {
        if (auto value = read(replies::WithoutCr(answer))) {
            reply = ReplyText(answer);
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

TransferOutcome ReadChannelSet(TransferContext& context, const std::vector<int>& channels,
                               const ReadChannelTaker& take, TagReading tags, ReadPace pace) {
    return ReadChannelSet(context, channels, take,
                          ReadParts{tags == TagReading::Read, false, false}, pace);
}

// Every step is on its own: a failed write to the port costs that channel, not the
// run. A scanner that has stopped answering, or a device that has gone away, ends
// the run, with the channels read so far kept.
TransferOutcome ReadChannelSet(TransferContext& context, const std::vector<int>& channels,
                               const ReadChannelTaker& take, const ReadParts& parts,
                               ReadPace pace) {
    const bool withTags = parts.tags;
    // With anything asked besides the line, every answer is found by what it says.
    const bool byContent = parts.tags || parts.modes || parts.delayTimes;
    // Answers each channel brings.
    const std::size_t perChannel =
        1 + (parts.tags ? 1 : 0) + (parts.modes ? 1 : 0) + (parts.delayTimes ? 1 : 0);
    const std::size_t group = pace == ReadPace::InPairs ? 2 : 1;
    TransferOutcome outcome;
    // Two channels with every part are up to eight answers, one after another: a slow
    // scanner's last of them may come after one deadline from the group's start.
    LinePacing pacing(context, pace == ReadPace::InPairs);
    double frequency = 0.0; // a reading that is out of range keeps the previous one
    for (std::size_t k = 0; k < channels.size(); k += group) {
        const std::size_t count = std::min(group, channels.size() - k);
        if (context.view.stopRequested()) {
            outcome.end = TransferOutcome::End::Stopped;
            return outcome;
        }
        context.view.setProgressValue(static_cast<int>(k) + 1);
        context.console.ClearConsole();
        std::string lines;
        for (std::size_t n = 0; n < count; ++n) {
            lines += commands::SelectChannel(channels[k + n]);
            lines += kCrLf;
            if (withTags) {
                lines += commands::TagQuery(channels[k + n]);
                lines += kCrLf;
            }
            if (parts.modes) {
                lines += commands::ModeQuery();
                lines += kCrLf;
            }
            if (parts.delayTimes) {
                lines += commands::DelayQuery();
                lines += kCrLf;
            }
        }
        const AnswerLedger::Mark mark = pacing.mark();
        const bool sent = !context.channel.WriteOutput(lines);
        const int own = sent ? static_cast<int>(count * perChannel) : 0;
        const LinePacing::Next next = pacing.pause(mark, own);
        if (next == LinePacing::Next::Closing) {
            outcome.end = TransferOutcome::End::Stopped; // keep what was read so far
            return outcome;
        }
        if (context.channel.port().deviceGone()) {
            // Every later poll would read as an empty channel, and this group's answers
            // may be cut: keep what was read, and the console's word of the loss.
            outcome.end = TransferOutcome::End::Stopped;
            context.view.setProgressValue(1);
            return outcome;
        }
        (void)context.channel.Receive(); // what still waits in the port
        // The scanner answers in turn: answers still owed to earlier lines come
        // first, and are not this group's.
        const std::uint64_t theirs = pacing.earlierAnswers(mark, own);
        const std::string_view ours = replies::DropAnswers(context.console.ConsoleText(), theirs);
        // Another channel's answer in a channel's place stood for it only when every
        // answer of the group came: with one lost, the others have moved up a place.
        const bool allCame = replies::CountAnswers(ours) >= count * perChannel;
        for (std::size_t n = 0; n < count; ++n) {
            const int i = channels[k + n];
            // The channel line up to its CR; with tags, the tag's answer after it.
            const std::size_t first = n * perChannel;
            std::string_view answer = GroupAnswer(ours, first, !byContent && n + 1 == count);
            ReadChannel read;
            read.channel = i;
            if (byContent) {
                // Line and tag name their channel: each is found by what it says, so that
                // an answer lost in the middle of a group moves no other one.
                if (std::optional<std::string_view> own = OwnChannelLine(ours, i)) {
                    answer = *own;
                } else if (NamesAChannel(answer)) {
                    if (allCame && NamesOtherChannel(answer, i)) {
                        read.otherLine = ReplyText(answer);
                    }
                    answer = {}; // another channel's: this one's did not come
                }
            }
            if (withTags) {
                if (std::optional<TagAnswer> own = OwnTag(ours, i)) {
                    read.tag = own->tag;
                    read.tagReply = ReplyText(own->answer);
                } else if (std::string_view other = GroupAnswer(ours, first + 1, false);
                           !NamesAChannel(other) && !AnswersAnotherPart(other, parts)) {
                    read.tagReply = ReplyText(other); // what came in its place, for the record
                } else if (allCame && NamesOtherChannel(other, i)) {
                    read.otherTag = ReplyText(other);
                }
            }
            if (parts.modes || parts.delayTimes) {
                const std::vector<std::string_view> after = AfterOwnLine(ours, i);
                if (parts.modes) {
                    read.mode = FirstRead(after, replies::ReadMode, read.modeReply);
                }
                if (parts.delayTimes) {
                    read.delay = FirstRead(after, replies::ReadDelay, read.delayReply);
                }
            }
            const double mhz = replies::ReadBackFrequency(answer);
            if (std::isfinite(mhz)) {
                frequency = mhz;
            }
            read.mhz = frequency;
            read.reply = ReplyText(answer);
            if (MaybeFailure failure = take(read)) {
                context.console.SetConsole(ErrorText(*failure));
                outcome.end = TransferOutcome::End::Failed;
                outcome.failure = failure;
                outcome.fileFailed = true;
                context.view.setProgressValue(1);
                return outcome;
            }
            outcome.channels.push_back(i);
        }
        if (next == LinePacing::Next::NotAnswering) {
            const Failure silent = failures::radioNotAnswering(channels[k]);
            context.console.SetConsole(ErrorText(silent));
            outcome.end = TransferOutcome::End::Failed;
            outcome.failure = silent;
            break; // ends as a finished run does, the bar back at its start
        }
    }
    context.view.setProgressValue(1);
    return outcome;
}

TransferOutcome ReadBackChannels(TransferContext& context) {
    RunState& state = context.state;
    if (!context.messages.confirm(kConfirmReadBack)) {
        return {TransferOutcome::End::Declined, std::nullopt, false, {}, {}, {}, {}};
    }
    if (context.view.openValue() == 0) {
        context.console.SetConsole("Port Closed");
        return {TransferOutcome::End::NotReady, std::nullopt, false, {}, {}, {}, {}};
    }
    FileDialogResult chosen = context.dialog.show(SaveRequest(state.WorkDir));
    if (chosen.cancelled) {
        return {TransferOutcome::End::Declined, std::nullopt, false, {}, {}, {}, {}};
    }
    // A dialog that failed otherwise goes on with an empty name, which cannot be created.
    const std::string path = chosen.failure ? std::string() : chosen.path;
    state.WorkDir = GetDirectory(path);
    context.view.setProgressValue(1);
    context.view.setProgressRange(1, scanner::kChannels);

    CreateResult created = context.files.create(path);
    if (created.failure || !created.writer) {
        // Polling for a file that cannot hold the answers only wastes the user's time.
        const Failure failure = created.failure.value_or(failures::fileNotCreated());
        context.console.SetConsole(ErrorText(failure));
        return {TransferOutcome::End::Failed, failure, true, {}, {}, {}, {}};
    }
    // A line that cannot be written (a full disk) ends the poll, with what fitted kept.
    LineWriter& file = *created.writer;
    TransferOutcome outcome =
        ReadChannelSet(context, ChannelSpan(1, scanner::kChannels), [&file](const ReadChannel& c) {
            return file.writeLine(ChannelFileLine(c.channel, c.mhz, c.reply));
        });
    // Lines lost on closing would be lost in silence otherwise.
    MaybeFailure closed = created.writer->close();
    if (closed && outcome.end != TransferOutcome::End::Failed) {
        context.console.SetConsole(ErrorText(*closed));
        outcome.end = TransferOutcome::End::Failed;
        outcome.failure = closed;
        outcome.fileFailed = true;
    }
    return outcome;
}

} // namespace veldrix
