#pragma once
// What the transfer commands share: the window's transfer context on the command
// line, the channel lists they load, and how their outcomes are told.

#include "channels/channel_lists.h"
#include "cli/list_loading.h"
#include "cli/progress.h"
#include "cli/session.h"
#include "transfer/transfers.h"

#include <map>
#include <string>
#include <vector>

namespace veldrix::cli {

// The transfers' context for one session: no dialog is ever shown (the command
// line names its files) and there is no pointer to change.
class Transfers {
public:
    explicit Transfers(Session& session);

    TransferContext context();
    ProgressView& view() { return view_; }

    // Reads `channels`, each handed to `take`, with the progress line saying `doing`;
    // with TagReading::Read each channel's tag too. In pairs, an answer that names
    // another channel than the one asked for ends the read: the answers would have
    // gone astray.
    TransferOutcome read(const std::vector<int>& channels, const std::string& doing,
                         const ReadChannelTaker& take, TagReading tags = TagReading::Skip,
                         ReadPace pace = ReadPace::OneByOne);
    // The same asking `parts` of each channel (transfers.h).
    TransferOutcome read(const std::vector<int>& channels, const std::string& doing,
                         const ReadChannelTaker& take, const ReadParts& parts, ReadPace pace);
    // The channels of the last read that got no answer at all: their lines say
    // 0.0000 as the window's do, which is not what the scanner holds.
    const std::vector<int>& unanswered() const { return unanswered_; }
    // The channels of the last read whose answer came but was not their own channel
    // line (a status word, garbage, a line cut short or run on, another channel's).
    const std::vector<int>& notOwn() const { return notOwn_; }
    // The channels of the last read with tags whose tag did not come, or not as theirs.
    const std::vector<int>& untagged() const { return untagged_; }
    // Of those two kinds, the channels whose place another channel's answer took: an
    // answer came, it named another channel. With the channel that answer named.
    struct Stood {
        int channel = 0;
        int named = 0;
    };
    const std::vector<Stood>& otherLines() const { return otherLines_; }
    const std::vector<Stood>& otherTags() const { return otherTags_; }
    // The channels whose tag question got an answer that is no tag ("ERR", garbage),
    // with the first such answer.
    const std::vector<int>& noTagAnswers() const { return noTagAnswers_; }
    const std::string& firstNoTagAnswer() const { return firstNoTagAnswer_; }
    // Every channel of the last read answered with its own line (and tag, when read).
    bool allOwn() const { return unanswered_.empty() && notOwn_.empty() && untagged_.empty(); }
    // The channels of the last read with modes whose own line came but no mode; and
    // those whose line says their delay is on, read with delays, whose time did not
    // come. Not known, which is no hole in the read: said, not a failure.
    const std::vector<int>& unmoded() const { return unmoded_; }
    const std::vector<int>& untimed() const { return untimed_; }
    // Sends `plans`, each from its own lines; the report goes to OutputFile, from the
    // table's rows of their channels.
    TransferOutcome program(const std::vector<ChannelPlan>& plans);

private:
    class NoDialog : public FileDialog {
    public:
        FileDialogResult show(const FileDialogRequest&) override { return {true, {}, {}}; }
    };
    class NoCursor : public BusyCursor {
    public:
        void showBusy() override {}
        void showNormal() override {}
    };

    Session& session_;
    ProgressView view_;
    std::vector<int> unanswered_;
    std::vector<int> notOwn_;
    std::vector<int> untagged_;
    std::vector<Stood> otherLines_;
    std::vector<Stood> otherTags_;
    std::vector<int> noTagAnswers_;
    std::string firstNoTagAnswer_;
    std::vector<int> unmoded_;
    std::vector<int> untimed_;
    NoDialog dialog_;
    NoCursor cursor_;
};

// Puts the rows into the table at their own channel numbers, for the upload: the
// frequency and its step.
void PutInTable(RunState& state, const std::vector<ListedChannel>& rows);

// A frequency as the scanner holds it: in units of 100 Hz.
long SentUnits(double mhz); // as the programming line sends it
long ReadUnits(double mhz); // as a read-back gives it

// Loads the list as cli/list_loading.h does and says on standard error what became
// of it: its remarks, the lines it does not use (the first of each kind, and how many
// more) and, when it is refused, why.
LoadedList LoadList(Session& session, const Invocation& in);

// Says how a transfer that did not end as Done ended, and returns the exit status.
int ReportEnd(Session& session, const TransferOutcome& outcome);

// A file failure as the window shows it, with the file's name ("standard output"
// for "-").
void SayFileFailure(Environment& env, const Failure& failure, const std::string& path);

// The status of a stop by signal once one came (128 + its number); 0 before.
int StopStatus(const Environment& env);

// Asks `question` before `command` changes the scanner's channels (--yes answers for
// the user). 0 to go on; else the status, and why said: `nothingDone` when the user
// declined.
int AskToChange(Environment& env, Confirmation& confirmation, const std::string& command,
                const std::string& question, const std::string& nothingDone);

// After a read that went through: 0 when every channel answered with its own line
// (and its own tag, when asked), else says which did not and gives the status for a
// scanner that did not answer: such a read is not whole. A mode or a delay's time
// that did not come is said, and leaves the read whole.
int CheckAnswered(Session& session, const Transfers& transfers);

// Says which channels went out and which did not, after an upload that ended early.
void SayProgrammed(Session& session, const std::vector<int>& wanted,
                   const std::vector<int>& programmed);

} // namespace veldrix::cli
