// read: the window's SAVE, into a file named on the command line, or the channels
// in the CSV of another radio tool.
#include "channels/text_forms.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/list_output.h"
#include "cli/messages.h"
#include "cli/transfer_support.h"
#include "transfer/reply_text.h"

namespace veldrix::cli {

int RunRead(Environment& env, const Invocation& in) {
    // The file first: polling for answers that cannot be kept only wastes time.
    CreateResult created = env.files.create(in.output);
    if (created.failure || !created.writer) {
        SayFileFailure(env, created.failure.value_or(failures::fileNotCreated()), in.output);
        return exit_code::kFileError;
    }
    LineWriter& file = *created.writer;

    Session session(env, in);
    if (int status = session.connect()) {
        (void)file.close();
        return exit_code::Combine(status, StopStatus(env));
    }
    const ListFormat format = in.format.value_or(ListFormat::Txt);
    // A CSV always carries the tags: a file written back then keeps the scanner's names.
    const TagReading tags = format != ListFormat::Txt ? TagReading::Read : TagReading::Skip;
    // A CSV need not be SAVE's file byte for byte: two channels are asked at a time,
    // and the scanner takes the next question while it answers the last.
    const ReadPace pace = format == ListFormat::Txt ? ReadPace::OneByOne : ReadPace::InPairs;
    ListOutput output(file, format);
    MaybeFailure written = output.start();
    Transfers transfers(session);
    TransferOutcome outcome;
    std::vector<int> garbled;
    if (!written) {
        outcome = transfers.read(
            ChannelSpan(in.channels.first, in.channels.last),
            tags == TagReading::Read ? "reading frequency and tag of" : "reading",
            [&](const ReadChannel& c) {
                if (format != ListFormat::Txt && !c.reply.empty() && !IsOwnChannelLine(c)) {
                    garbled.push_back(c.channel);
                }
                written = output.add(c);
                return written;
            },
            tags, pace);
    }
    // A CSV holds what the scanner said, not a guess from an answer that was not it.
    if (!garbled.empty()) {
        Say(env.err, "channels " + ChannelRanges(garbled) +
                         " did not answer with their own channel line: the file shows them empty");
    }
    int status = garbled.empty() ? exit_code::kDone : exit_code::kNoScanner;
    // Lines lost on the last flush or on closing are lost as surely as a line not written.
    const MaybeFailure closed = file.close();
    if (written || closed) {
        SayFileFailure(env, written ? *written : *closed, in.output);
        status = exit_code::Combine(status, exit_code::kFileError);
    }
    const bool ended = outcome.end != TransferOutcome::End::Done;
    // A line the file did not take ended the read: that end is said above.
    if (ended && !written) {
        status = exit_code::Combine(status, ReportEnd(session, outcome));
    }
    if (ended || closed) {
        Say(env.err, "the file holds channels " + ChannelRanges(outcome.channels));
    }
    if (!written) {
        status = exit_code::Combine(status, CheckAnswered(session, transfers));
    }
    return status;
}

} // namespace veldrix::cli
