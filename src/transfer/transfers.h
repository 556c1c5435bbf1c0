#pragma once
// Writing the channel table into the scanner, and reading its channels back.

#include "channels/console.h"
#include "channels/run_state.h"
#include "link/command_channel.h"
#include "link/pacing.h"
#include "platform/busy_cursor.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/message_boxes.h"
#include "platform/pacer.h"
#include "transfer/channel_plan.h"
#include "transfer/transfer_view.h"
#include "transfer/wanted_channel.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veldrix {

// The questions the upload and the read-back ask first.
inline constexpr const char* kConfirmUpload =
    "This action replaces the radio's channels with those of the list?";
inline constexpr const char* kConfirmReadBack =
    "This action save the radio's channels to BC780_SAV.TXT?";

struct TransferContext {
    RunState& state;
    Console& console;
    TransferView& view;
    CommandChannel& channel;
    MessageBoxes& messages;
    FileDialog& dialog;
    Files& files;
    Pacer& pacer;
    BusyCursor& cursor;
    Pacing pacing = Pacing::AwaitAnswers;
};

// A planned line of an upload: whether it went out, and what the scanner answered
// (nullopt: nothing came, or it was not sent).
struct SentLine {
    bool sent = false;
    std::optional<std::string> answer;
};

// How a transfer ended.
struct TransferOutcome {
    enum class End {
        Done,     // every channel went through (and the report was written)
        Declined, // cancelled at the question or in the dialog
        NotReady, // "Port Closed" or "NO FREQUENCIES": nothing was sent
        Stopped,  // the window closing, a stop request or (read-back) the device going
                  // away ended it early: nothing reported
        Failed,   // `failure` ended it; the console shows it
    };
    End end = End::Done;
    MaybeFailure failure;
    // Failed on a file (the report, or what the read-back's taker keeps), not the line.
    bool fileFailed = false;
    // Upload: the channels whose programming line went out, in order. Read-back:
    // the channels read and handed on.
    std::vector<int> channels;
    // Upload with tags: what the scanner answered to each tag that went out, without
    // control characters, by channel. A tag whose answer never came has none.
    std::map<int, std::string> tagAnswers;
    // Upload: the same for each channel's step line ("ST").
    std::map<int, std::string> stepAnswers;
    // Upload of plans: by channel, beside its plan's lines, whether each went out and
    // its answer without control characters.
    std::map<int, std::vector<SentLine>> lineAnswers;
};

// Tags to program with their channels, by channel number: texts that already fit
// the scanner's display.
using TagTexts = std::map<int, std::string>;

// "LIST ==> RADIO": programs channels 1..ChannelCount and writes the report.
TransferOutcome UploadChannels(TransferContext& context);

// The upload after its question and checks: programs `channels` in the order
// given, each from the table row of its own number, then writes one report line
// per channel into OutputFile (none when OutputFile is empty) and says it was
// generated. "LIST ==> RADIO" is this with 1..ChannelCount. A channel in `tags`
// gets its tag ("TA C") in the same group as its "MA" and "ST": ProgramPlans with
// PlainPlan. A report line holds only its programming line's own answer: an answer to
// an earlier line that comes after its own wait is left out (the window's upload
// keeps it).
TransferOutcome ProgramChannelSet(TransferContext& context, const std::vector<int>& channels,
                                  const TagTexts& tags = {});

// Programs each plan in the order given (transfer/channel_plan.h): its first group,
// a pause for its answers, then its second group, whose lines for the selected
// channel go only when the selection was answered with the channel's own line. Then
// writes one report line per channel into OutputFile (none when it is empty), each
// with the programming line's own answer (without one, that of the first line after
// the selection), from the channel's table row, and says it was generated.
TransferOutcome ProgramPlans(TransferContext& context, const std::vector<ChannelPlan>& plans);

// "SAVE": reads channels 1..500 into a file the user chooses.
TransferOutcome ReadBackChannels(TransferContext& context);

// One channel as the read-back reads it: its frequency in MHz (0 when none could
// be read) and the answer as its line carries it.
struct ReadChannel {
    int channel = 0;
    double mhz = 0;
    std::string reply;
    // Read with tags: the channel's tag as the scanner answered it; nullopt when
    // that answer did not come, or was not this channel's tag.
    std::optional<std::string> tag;
    // Read with tags: the answer that stood for the tag, as a read-back line carries
    // an answer ("" when none came, or only another channel's).
    std::string tagReply;
    // Read with tags: the answer that came in the place of this channel's line, or of
    // its tag, when it was another channel's (then `reply` or `tagReply` is empty, yet
    // an answer did come); "" otherwise.
    std::string otherLine;
    std::string otherTag;
    // Read with modes: the mode "RM" answered after the channel's own line; nullopt
    // when it did not come, or the channel's line did not. With it, as it came.
    std::optional<ChannelMode> mode;
    std::string modeReply;
    // Read with delay times: the delay "DL" answered after the channel's own line.
    std::optional<ChannelDelay> delay;
    std::string delayReply;
};

enum class TagReading {
    Skip, // "MA" alone, as SAVE polls
    Read, // "MA" and "TA C" in one group: two answers per channel
};
// What becomes of each channel read; a failure ends the read there.
using ReadChannelTaker = std::function<MaybeFailure(const ReadChannel&)>;

// How many channels the read-back asks for at once.
enum class ReadPace {
    OneByOne, // as SAVE does
    // Two channels' lines together, as the upload sends "MA" and "ST": the scanner
    // takes the second while it sends the first answer, and each answer ends at its CR.
    InPairs,
};

// The read-back's polling of `channels`, in the order given, each handed to
// `take` as soon as it is read. SAVE is this with 1..500, one by one, and a taker
// that writes the channel's line. With TagReading::Read each answer names its
// channel, and a channel gets the two that name it wherever they stand in the
// group: its channel line as its reply (none when only other channels' came) and
// its tag.
TransferOutcome ReadChannelSet(TransferContext& context, const std::vector<int>& channels,
                               const ReadChannelTaker& take, TagReading tags = TagReading::Skip,
                               ReadPace pace = ReadPace::OneByOne);
// The same asking for `parts` of each channel besides its line: after "MA" its tag
// ("TA C"), its mode ("RM") and its delay ("DL"), in that order. The mode and the
// delay name no channel: each is the first answer of its kind after the channel's own
// line and before the next channel line, and not known without that line.
TransferOutcome ReadChannelSet(TransferContext& context, const std::vector<int>& channels,
                               const ReadChannelTaker& take, const ReadParts& parts, ReadPace pace);

// Channels first..last, in order.
std::vector<int> ChannelSpan(int first, int last);

} // namespace veldrix
