// read: the window's SAVE, into a file named on the command line, or the channels
// in the CSV of another radio tool. A file takes its name only when every channel
// answered with its own line; otherwise what was read is kept as FILE.partial.
#include "channels/text_forms.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/file_checks.h"
#include "cli/list_output.h"
#include "cli/messages.h"
#include "cli/stdio_files.h"
#include "cli/transfer_support.h"
#include "memory/backup_file.h"
#include "transfer/reply_text.h"

namespace veldrix::cli {

namespace {

struct ReadDone {
    int status = exit_code::kDone;
    TransferOutcome outcome;
    MaybeFailure written; // the file did not take a line
};

// The channels read into `output` as they come.
ReadDone ReadInto(Session& session, const Invocation& in, ListOutput& output) {
    const ListFormat format = in.format.value_or(ListFormat::Txt);
    // A CSV always carries the tags: a file written back then keeps the scanner's names;
    // CHIRP's has a place for the mode too.
    const ReadParts parts{.tags = format != ListFormat::Txt,
                          .modes = format == ListFormat::Chirp,
                          .delayTimes = false};
    // A CSV need not be SAVE's file byte for byte: two channels are asked at a time,
    // and the scanner takes the next question while it answers the last.
    const ReadPace pace = format == ListFormat::Txt ? ReadPace::OneByOne : ReadPace::InPairs;
    ReadDone done;
    done.written = output.start();
    if (done.written) {
        return done;
    }
    Transfers transfers(session);
    done.outcome = transfers.read(
        ChannelSpan(in.channels.first, in.channels.last),
        parts.modes  ? "reading frequency, tag and mode of"
        : parts.tags ? "reading frequency and tag of"
                     : "reading",
        [&](const ReadChannel& c) {
            done.written = output.add(c);
            return done.written;
        },
        parts, pace);
    if (done.written) {
        return done; // said by the caller, with the file's name
    }
    if (done.outcome.end != TransferOutcome::End::Done) {
        done.status = ReportEnd(session, done.outcome);
    }
    // A stop keeps the channels read so far: each of them says how it answered.
    done.status = exit_code::Combine(done.status, CheckAnswered(session, transfers));
    return done;
}

// Says that the read is not whole and where what was read went.
int KeepPartial(Environment& env, const Invocation& in, NewFile& file, bool existed,
                const std::vector<int>& read) {
    const std::string& path = in.output;
    if (path == kStdio) {
        (void)file.keepAs(path); // what went out stays out
        Say(env.err, "the read is not whole: the channels on standard output (" +
                         ChannelRanges(read) + ") are not all as the scanner holds them");
        return exit_code::kDone;
    }
    const std::string left =
        path + (existed ? " is left as it was" : " was not made") + ": the read is not whole";
    if (read.empty()) {
        file.discard();
        Say(env.err, left + ", and nothing was read");
        return exit_code::kDone;
    }
    const std::string partial = PartialName(path);
    if (const MaybeFailure failure = file.keepAs(partial)) {
        Say(env.err, left);
        SayFileFailure(env, *failure, partial);
        return exit_code::kFileError;
    }
    Say(env.err, left);
    Say(env.err, "what was read, channels " + ChannelRanges(read) + ", is kept in " + partial);
    return exit_code::kDone;
}

} // namespace

int RunRead(Environment& env, const Invocation& in) {
    // Polling for answers that cannot be kept only wastes time: found out first,
    // without touching the file itself.
    if (in.output != kStdio && !CanReplace(env, in.output)) {
        return exit_code::kFileError;
    }
    Session session(env, in);
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }
    // Only now that the scanner answered: a new file beside the old one.
    const bool existed = in.output != kStdio && env.files.exists(in.output).exists;
    NewFileResult opened = env.files.replace(in.output);
    if (!opened.file) {
        SayFileFailure(env, opened.failure.value_or(failures::fileNotCreated()), in.output);
        return exit_code::kFileError;
    }
    NewFile& file = *opened.file;
    ListOutput output(file, in.format.value_or(ListFormat::Txt));
    ReadDone done = ReadInto(session, in, output);
    // Said once, whole read or not: what the channels hold that the file cannot.
    const std::string leftOut =
        LeftOutLine(in.output == kStdio ? std::string("standard output") : in.output,
                    in.format.value_or(ListFormat::Txt), output.leftOut());
    if (!leftOut.empty() && !done.written) {
        Say(env.err, leftOut);
    }
    int status = done.status;
    if (done.written) {
        SayFileFailure(env, *done.written, in.output);
        status = exit_code::Combine(status, exit_code::kFileError);
    } else if (status == exit_code::kDone) {
        // Lines lost on the last flush or on closing are lost as surely as a line not
        // written: the old file stays.
        if (const MaybeFailure failure = file.commit()) {
            SayFileFailure(env, *failure, in.output);
            status = exit_code::kFileError;
        }
    }
    if (status != exit_code::kDone) {
        status =
            exit_code::Combine(status, KeepPartial(env, in, file, existed, done.outcome.channels));
    }
    if (const MaybeFailure failure = FlushResults(env.out); failure && in.output != kStdio) {
        SayFileFailure(env, *failure, kStdio);
        status = exit_code::Combine(status, exit_code::kFileError);
    }
    return status;
}

} // namespace veldrix::cli
