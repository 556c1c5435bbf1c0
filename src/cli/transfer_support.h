#pragma once
// What the transfer commands share: the window's transfer context on the command
// line, the channel lists they load, and how their outcomes are told.

#include "channels/channel_lists.h"
#include "cli/list_loading.h"
#include "cli/progress.h"
#include "cli/session.h"
#include "memory/channel_reads.h"
#include "memory/scanner_link.h"
#include "transfer/transfers.h"

#include <map>
#include <string>
#include <vector>

namespace veldrix::cli {

// The transfers' context for one session: no dialog is ever shown (the command
// line names its files) and there is no pointer to change. The memory operations'
// link to the scanner: their progress goes to the terminal in veldrix-cli's words.
class Transfers : public ScannerLink {
public:
    explicit Transfers(Session& session);

    TransferContext context();
    ProgressView& view() { return view_; }

    // Reads `channels`, each handed to `take`, with the progress line saying `doing`;
    // with TagReading::Read each channel's tag too (memory/channel_reads.h).
    TransferOutcome read(const std::vector<int>& channels, const std::string& doing,
                         const ReadChannelTaker& take, TagReading tags = TagReading::Skip,
                         ReadPace pace = ReadPace::OneByOne);
    // The same asking `parts` of each channel (transfers.h).
    TransferOutcome read(const std::vector<int>& channels, const std::string& doing,
                         const ReadChannelTaker& take, const ReadParts& parts, ReadPace pace);
    // What the last read found of the channels' answers.
    const ReadFindings& findings() const { return findings_; }
    // Sends `plans`, each from its own lines; the report goes to OutputFile, from the
    // table's rows of their channels.
    TransferOutcome program(const std::vector<ChannelPlan>& plans);

    // ScannerLink
    TransferContext transfers() override { return context(); }
    void begin(const Stage& stage) override;
    void end() override { view_.end(); }
    ScannerPlace place() const override;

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
    ReadFindings findings_;
    NoDialog dialog_;
    NoCursor cursor_;
};

// What the progress line says a read asks: "comparing" + ", with tags, modes and
// delays,".
std::string ReadingWhat(const std::string& doing, const ReadParts& parts);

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
int CheckAnswered(Session& session, const ReadFindings& found);
int CheckAnswered(Session& session, const Transfers& transfers);

// Says which channels went out and which did not, after an upload that ended early.
void SayProgrammed(Session& session, const std::vector<int>& wanted,
                   const std::vector<int>& programmed);

} // namespace veldrix::cli
