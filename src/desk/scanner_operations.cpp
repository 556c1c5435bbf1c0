/*
 * Runs the Desk's operations on the scanner: reading it into a new backup, comparing it with the
 * grid, programming the grid into it and restoring a backup. Each turns back while busy_ is set,
 * then borrows the port as a lease and hands that to a Run, whose lifetime is the operation: busy
 * flag, progress bar and disabled actions all follow it. Writing and restoring need a whole fresh
 * backup before the first command that changes the scanner; then they plan, send, read back and
 * tell. The outcome goes into last_, from which write and restore take their final result.
 */
#include "desk/scanner_operations.h"

#include "channels/backup_form.h"
#include "channels/memory_files.h"
#include "channels/text_forms.h"
#include "desk/desk_transfers.h"
#include "desk/desk_window.h"
#include "memory/backup_folder.h"
#include "memory/channel_reads.h"
#include "memory/differences.h"
#include "memory/planned_writes.h"
#include "memory/restore_plan.h"
#include "memory/restore_source.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <map>
#include <set>

namespace veldrix::desk {

namespace {

// The grid as a list, read as a backup table of it would be: what write programs of
// such a file is what the Desk programs of the grid.
struct GridList {
    BackupContents contents;
    std::vector<ListedChannel> rows;
};

GridList ListOfGrid(const MemoryImage& image) {
    GridList list;
    list.contents = ReadBackup(MemoryFileText(image, SaveForm::BackupTable, BackupHeader{}));
    list.rows = BackupAsList(list.contents);
    return list;
}

// Channels the grid shows empty that the scanner holds a frequency in.
std::vector<int> EmptiedInGrid(const MemoryImage& image, const HeldChannels& held) {
    std::vector<int> emptied;
    for (const auto& [channel, h] : held) {
        if (image.at(channel).empty() && h.units && *h.units > 0) {
            emptied.push_back(channel);
        }
    }
    return emptied;
}

std::vector<int> AllChannels() {
    return ChannelSpan(1, scanner::kChannels);
}

int ColumnOf(ChannelPart part) {
    // Without a default, compilers can warn when a new part has no column; the return after the
    // switch serves only values outside the enum.
    switch (part) {
    case ChannelPart::Frequency:
        return MemoryModel::kFrequency;
    case ChannelPart::Tag:
        return MemoryModel::kTag;
    case ChannelPart::Mode:
        return MemoryModel::kMode;
    case ChannelPart::Lockout:
        return MemoryModel::kLockout;
    case ChannelPart::Delay:
        return MemoryModel::kDelay;
    case ChannelPart::Attenuator:
        return MemoryModel::kAttenuator;
    case ChannelPart::Tone:
        return MemoryModel::kTone;
    }
    return MemoryModel::kFrequency;
}

std::vector<int> PlannedChannelsOf(const PlannedChannels& planned) {
    std::vector<int> channels;
    for (const ChannelPlan& plan : planned.plans) {
        channels.push_back(plan.channel);
    }
    return channels;
}

// Counts only the parts a write programs. A tone that differs was never sent, so it must not make
// the verify fail.
std::vector<int> WrongChannels(const std::vector<Difference>& differing) {
    std::vector<int> wrong;
    for (const Difference& d : ProgrammedDifferences(differing)) {
        wrong.push_back(d.wanted->channel);
    }
    return wrong;
}

} // namespace

// One operation under way: the port lent, the bar shown, the actions off; all given
// back when it ends, however it ends.
class ScannerOperations::Run {
public:
    // Sets busy_ before refresh, which reads it to turn the actions off. The lease must not be
    // null, as it is dereferenced here.
    Run(ScannerOperations& ops, std::unique_ptr<PortLease> lease)
        : ops_(ops), lease_(std::move(lease)), transfers_(*lease_, ops.desk_.files, *ops.bar_) {
        ops_.busy_ = true;
        ops_.refresh();
    }
    // refresh comes last because it reads busy_ and the link's state: called before busy_ is
    // cleared it would leave the actions off.
    ~Run() {
        ops_.bar_->finish();
        lease_.reset(); // the watch has the port again
        ops_.busy_ = false;
        ops_.refresh();
    }
    // A copy would end the same operation twice.
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    DeskTransfers& transfers() { return transfers_; }
    // Reads the transfers, so it must be called while the Run lives; callers that end the Run
    // early keep the result.
    StopCause stop() const {
        return {transfers_.cancelled(), transfers_.deviceGone(), transfers_.informed()};
    }

private:
    ScannerOperations& ops_;
    // Declared before transfers_, which is built from *lease_: members are initialised in this
    // order.
    std::unique_ptr<PortLease> lease_;
    DeskTransfers transfers_;
};

ScannerOperations::ScannerOperations(DeskLink& link, DeskWindow& window, DeskServices& desk,
                                     OperationServices services, QObject* parent)
    : QObject(parent), link_(link), window_(window), desk_(desk), services_(std::move(services)) {
    bar_ = new TransferBar(&window_);
    window_.statusBar()->addPermanentWidget(bar_);
    const std::vector<QAction*>& actions = window_.scannerActions();
    const char* const tips[] = {
        "Reads every channel into a new backup in the backup folder and shows it",
        "Reads the scanner and marks every cell of the grid that differs",
        "Backs the scanner up, then programs the channels that differ from the grid and "
        "verifies them",
        "The backups in the backup folder: open one, or restore it to the scanner"};
    // Bounded by both lists, so neither a missing action nor a missing tip is read past its end.
    for (std::size_t i = 0; i < actions.size() && i < std::size(tips); ++i) {
        actions[i]->setStatusTip(QString::fromLatin1(tips[i]));
        actions_.push_back(actions[i]);
    }
    // The actions are known by position only: read, compare, write, backups. With any other number
    // they keep their tips but are connected to nothing.
    if (actions_.size() == 4) {
        actions_[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        actions_[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        // Not Ctrl+W, which closes a window in most programs.
        actions_[2]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
        connect(actions_[0], &QAction::triggered, this, [this] { read(); });
        connect(actions_[1], &QAction::triggered, this, [this] { compare(); });
        connect(actions_[2], &QAction::triggered, this, [this] { write(); });
        connect(actions_[3], &QAction::triggered, this, [this] { backups(); });
        auto* restoring = new QAction(QStringLiteral("R&estore a Backup..."), this);
        restoring->setStatusTip(
            QStringLiteral("Puts a backup from the backup folder back on the scanner"));
        connect(restoring, &QAction::triggered, this, [this] { backups(true); });
        window_.scannerMenu()->insertAction(actions_[3], restoring);
        // Added to the list so that refresh turns it on and off with the other four.
        actions_.push_back(restoring);
    }
    // Returns whether the window may close. While an operation runs it asks for a stop and
    // refuses; the window does not close by itself afterwards, so the user closes it again.
    window_.setCloseGuard([this] {
        if (!busy_) {
            return true;
        }
        // Closing waits for the transfer: it stops after the channel under way.
        bar_->setClosing();
        window_.statusBar()->showMessage(QStringLiteral(
            "Stopping after the channel under way; close again once it has stopped"));
        return false;
    });
    connect(&link_, &DeskLink::changed, this, &ScannerOperations::refresh);
    // The signal tells only later changes, so the state at the start is taken here.
    refresh();
}

ScannerOperations::~ScannerOperations() {
    // The guard captures this object and would be left dangling in a window that outlives it.
    window_.setCloseGuard(nullptr);
}

// A link that is not connected leaves the actions on, because takePort connects when it has to.
void ScannerOperations::refresh() {
    for (QAction* action : actions_) {
        action->setEnabled(!busy_ && link_.state() != DeskLink::State::Connecting &&
                           link_.state() != DeskLink::State::Lent);
    }
}

BackupServices ScannerOperations::backupServices() const {
    return {desk_.files, services_.backupFolder, services_.localTime, services_.utcOffset,
            desk_.version};
}

// Every box of an operation's outcome passes here. last_ is set before the question is asked, so
// it already holds the outcome while the box is open.
void ScannerOperations::tell(const Told& told) {
    last_ = told;
    Question question;
    question.icon = told.ok ? Question::Icon::Information : Question::Icon::Warning;
    question.text = told.text;
    for (const std::string& line : told.lines) {
        question.detail += (question.detail.empty() ? "" : "\n") + line;
    }
    question.buttons = {"OK"};
    window_.statusBar()->showMessage(QString::fromStdString(told.text));
    desk_.questions.ask(question);
}

// Asked before the port is taken, so a folder that cannot hold the backup costs no transfer. On
// false the user has been told, and the caller just returns.
bool ScannerOperations::canBackUp(const std::string& nothingDone) {
    if (const std::optional<FileTrouble> trouble = BackupCannotBeMade(backupServices(), {})) {
        tell({false,
              "No backup can be made in " + services_.backupFolder + ": " + nothingDone + ".",
              {TroubleWords(*trouble)}});
        return false;
    }
    return true;
}

// Null means no port and that the caller has nothing more to say. Connects first when needed; a
// connect service that is not set counts as a failed connection.
std::unique_ptr<PortLease> ScannerOperations::takePort(const std::string& why) {
    if (!link_.connected() && !(services_.connect && services_.connect())) {
        return nullptr; // the connection said why
    }
    std::unique_ptr<PortLease> lease = link_.lend(why);
    if (!lease) {
        tell({false, "The scanner's port is busy with another transfer: nothing was done.", {}});
    }
    return lease;
}

bool ScannerOperations::read() {
    // busy_ is tested first, so no question about unsaved changes comes up in the middle of
    // another operation.
    if (busy_ || !window_.document().mayDiscard("reading the scanner")) {
        return false;
    }
    const std::string nothingDone = "the grid is left as it was";
    if (!canBackUp(nothingDone)) {
        return false;
    }
    std::unique_ptr<PortLease> lease = takePort("reading the scanner's channels");
    if (!lease) {
        return false;
    }
    // Declared outside the block because they are used after the Run has ended.
    BackupTaken taken;
    StopCause stop;
    {
        // The block ends the Run before any box or file is shown, so by then the port is given
        // back and the actions are on again.
        Run run(*this, std::move(lease));
        bar_->start();
        taken = TakeBackup(run.transfers(), backupServices(), {}, {kWhyTake, ""});
        stop = run.stop();
    }
    // A partial backup never reaches the grid, even when its file was kept.
    if (!taken.whole()) {
        tell(BackupWords(taken, stop, nothingDone));
        return false;
    }
    // The grid is filled from the file just written, not from the answers in memory, so it shows
    // what the backup really holds.
    if (!window_.showFile(taken.path)) {
        return false; // the document said why
    }
    last_ = {true, "Read the scanner's 500 channels into " + taken.path + ".", {}};
    window_.statusBar()->showMessage(QString::fromStdString(last_.text));
    return true;
}

// Only reads, so it needs no backup and asks nothing. It returns true when the comparison was
// made, whether or not anything differs.
bool ScannerOperations::compare() {
    if (busy_) {
        return false;
    }
    std::unique_ptr<PortLease> lease = takePort("comparing the grid with the scanner");
    if (!lease) {
        return false;
    }
    HeldRead held;
    StopCause stop;
    {
        Run run(*this, std::move(lease));
        bar_->start();
        held = ReadHeld(run.transfers(), Stage::Kind::Compare, AllChannels(), kBackupParts);
        stop = run.stop();
    }
    // Nothing is marked from a partial read, and marks of an earlier comparison stay as they are.
    if (!held.whole()) {
        Told told{false, "The scanner could not be read whole: nothing is marked.",
                  ReadEndWords(held.read, stop)};
        tell(told);
        return false;
    }
    // Taken after the transfer, so the comparison is with the grid as it is now.
    const MemoryImage& image = window_.model().image();
    const GridList list = ListOfGrid(image);
    const PlannedChannels planned = PlanList(list.rows, &held.held, WantRules{}, PlanRules{true});
    std::map<int, std::map<int, QString>> marks;
    std::vector<std::string> lines;
    int cells = 0;
    // The differences point at entries of planned.wanted, which is why the plan is kept in a
    // variable for as long as they are used.
    for (const Difference& d : Differing(planned.wanted, held.held)) {
        for (ChannelPart part : d.parts) {
            // Each part has its own column, so every pass marks another cell and the count agrees
            // with the marks.
            marks[d.wanted->channel][ColumnOf(part)] =
                QStringLiteral("The scanner holds otherwise (its %1)")
                    .arg(QString::fromLatin1(PartName(part)));
            ++cells;
        }
        lines.push_back("Channel " + std::to_string(d.wanted->channel) + " differs in its " +
                        PartsWords(d.parts) + (d.programmed() ? "" : " (not programmed)"));
    }
    // Channels empty in the grid are looked for separately and get one mark, on the frequency,
    // whatever else the scanner holds in them.
    for (int channel : EmptiedInGrid(image, held.held)) {
        marks[channel][MemoryModel::kFrequency] =
            QStringLiteral("The scanner holds a frequency here");
        ++cells;
        lines.push_back("Channel " + std::to_string(channel) +
                        " is empty in the grid; the scanner holds a frequency");
    }
    // Set even when empty: this is what takes away the marks of an earlier comparison.
    window_.model().setMarks(marks);
    differingCells_ = cells;
    last_ = {true,
             cells == 0 ? std::string("The scanner holds every channel as the grid shows it.")
                        : std::to_string(cells) + (cells == 1 ? " cell" : " cells") + " of " +
                              std::to_string(marks.size()) +
                              (marks.size() == 1 ? " channel differ" : " channels differ") +
                              " from the scanner, marked in the grid.",
             lines};
    window_.showNotes(QStringLiteral("the comparison with the scanner"), last_.lines);
    window_.statusBar()->showMessage(QString::fromStdString(last_.text));
    return true;
}

// Returns true only when everything was taken and verified, or when there was nothing to program.
bool ScannerOperations::write() {
    if (busy_) {
        return false;
    }
    // A copy, not a reference: the plan and the later look for emptied channels must speak of the
    // same grid, even if it changes during the backup.
    const MemoryImage image = window_.model().image();
    const GridList list = ListOfGrid(image);
    const std::string nothingDone = "nothing was programmed";
    if (list.rows.empty()) {
        tell({false, "The grid holds no channel with a frequency: " + nothingDone + ".", {}});
        return false;
    }
    if (!canBackUp(nothingDone)) {
        return false;
    }
    std::unique_ptr<PortLease> lease = takePort("programming the scanner");
    if (!lease) {
        return false;
    }
    // Unlike in read and compare, the Run lasts to the end of the function, over the question too.
    // No other transfer of the Desk can then come between the backup and the programming planned
    // from it.
    Run run(*this, std::move(lease));
    bar_->start();
    const BackupTaken taken =
        TakeBackup(run.transfers(), backupServices(), {}, {kWhyWrite, window_.document().path()});
    // A partial backup is not enough to go on: channels it misses could not be put back.
    if (!taken.whole()) {
        tell(BackupWords(taken, run.stop(), nothingDone));
        return false;
    }
    // The backup just taken doubles as the scanner's present state, so no second read is needed to
    // find what differs.
    const HeldChannels held = HeldOf(taken.channels);
    const PlannedChannels planned = PlanList(list.rows, &held, WantRules{}, PlanRules{true});
    WriteDone done;
    done.planned = PlannedChannelsOf(planned);
    done.notProgrammed = NotProgrammedWords(
        UnprogrammedDifferences(Differing(planned.wanted, held)), EmptiedInGrid(image, held));
    // Counts as success even when a tone or an emptied channel still differs; the lines of
    // notProgrammed tell of those.
    if (done.planned.empty()) {
        Told told{true,
                  "The scanner holds every channel as the grid shows it: nothing was programmed.",
                  done.notProgrammed};
        told.lines.push_back("The backup just taken is " + taken.path + ".");
        tell(told);
        return true;
    }
    Question question;
    question.text = "Programs " + ChannelsWords(done.planned) + "; a backup was taken first.";
    question.detail = "The scanner's channels as they are now are in " + taken.path + ".";
    for (const std::string& line : RemarkWords(RemarksOf(planned, true))) {
        question.detail += "\n" + line;
    }
    for (const std::string& line : done.notProgrammed) {
        question.detail += "\n" + line;
    }
    question.buttons = {"Write", "Cancel"};
    // The index of Cancel, so leaving the box with Escape programs nothing. Only answer 0, Write,
    // goes on.
    question.escape = 1;
    if (desk_.questions.ask(question) != 0) {
        last_ = {false, "Nothing was programmed; the backup " + taken.path + " was kept.", {}};
        window_.statusBar()->showMessage(QString::fromStdString(last_.text));
        return false;
    }
    done.sent = SendPlans(run.transfers(), desk_.files, planned, "");
    const std::vector<WantedChannel> sending = planned.sending();
    // After a transfer cut short, notTaken stays empty and verified false, and WriteWords tells it
    // as ended early.
    if (done.sent.transfer.end == TransferOutcome::End::Done) {
        done.notTaken = NotTakenOf(planned.plans, done.sent.transfer);
        // Without the device there is nothing to read back; verified stays false.
        if (!run.transfers().deviceGone()) {
            done.checked = ReadBack(run.transfers(), sending);
            done.verified = done.checked.read.whole();
            // A partial read back proves nothing about the channels it missed, so the differences
            // are used only when it was whole.
            done.wrong = done.verified ? WrongChannels(done.checked.differing) : std::vector<int>{};
        }
    }
    // The differences point into `sending`: the words are made while it lives.
    tell(WriteWords(done, run.stop(), taken.path, "Wrote"));
    // Marks of an earlier comparison go only after a full success; on any shortfall those still
    // there remain.
    if (last_.ok) {
        window_.model().setMarks({});
    }
    return last_.ok;
}

// Offers the backups in the folder and follows the choice: opening changes only the grid,
// restoring only the scanner. restoreFirst is passed on to the chooser.
void ScannerOperations::backups(bool restoreFirst) {
    if (busy_) {
        return;
    }
    BackupsQuestion question{services_.backupFolder,
                             ListBackups(desk_.files, services_.backupFolder), restoreFirst};
    // Told here, so the chooser is never shown a folder that could not be listed.
    if (question.listed.failure) {
        tell({false,
              "The backup folder could not be read.",
              {TroubleWords({*question.listed.failure, services_.backupFolder})}});
        return;
    }
    const std::optional<BackupChoice> chosen = services_.chooser.chooseBackup(question);
    if (!chosen) {
        return;
    }
    if (chosen->action == BackupChoice::Action::Open) {
        // Opening replaces the grid and so asks about unsaved changes; restoring leaves the grid
        // alone and does not.
        if (window_.document().mayDiscard("opening another file")) {
            window_.showFile(chosen->path);
        }
        return;
    }
    // The result is not needed: restore tells its own outcome.
    restore(chosen->path);
}

// Everything that can be judged from the file is settled before the question, and the port is
// taken only after it. From there the order is fixed: backup, clear if planned, program, read
// back.
bool ScannerOperations::restore(const std::string& path) {
    if (busy_) {
        return false;
    }
    const std::string nothingDone = "nothing was restored";
    const RestoreSource source = ReadRestoreSource(desk_.files, path);
    if (source.unreadable) {
        tell({false,
              path + " could not be read: " + nothingDone + ".",
              {TroubleWords(*source.unreadable)}});
        return false;
    }
    // Only Restorable leaves the switch; each other verdict tells its reason and returns with the
    // scanner untouched.
    switch (source.check.verdict) {
    case RestoreCheck::Verdict::Restorable:
        break;
    case RestoreCheck::Verdict::NotABackup:
        tell({false,
              path + " is not a backup but " + source.notABackup + ": " + nothingDone + ".",
              {"File, Open reads it into the grid, and Scanner, Write programs it."}});
        return false;
    case RestoreCheck::Verdict::KnowsNothing:
        tell({false, path + " knows the frequency of no channel: " + nothingDone + ".", {}});
        return false;
    case RestoreCheck::Verdict::Refused: {
        Told told{false, path + " is not a backup that can be restored: " + nothingDone + ".", {}};
        // Ten problems at most, so a file with hundreds of bad lines still gives a readable box.
        for (std::size_t i = 0; i < source.check.problems.size() && i < 10; ++i) {
            told.lines.push_back(BackupProblemText(source.check.problems[i]));
        }
        tell(told);
        return false;
    }
    }
    const RestorePlan plan = PlanRestore(source.loaded.contents);
    Question question;
    question.text = "Restores " + path + " (" + source.taken +
                    "): " + (plan.clears ? "clears the scanner and programs " : "programs ") +
                    ChannelsWords(ChannelsOf(plan.rows)) + "; a backup is taken first.";
    for (const TagDisagreement& d : source.check.tags) {
        question.detail += "Channel " + std::to_string(d.channel) + "'s Tag \"" + d.tag +
                           "\" is not the tag its recorded answer gives (\"" + d.answered +
                           "\"): \"" + d.tag + "\" is the one programmed.\n";
    }
    for (const std::string& line : NotRestoredWords(plan)) {
        question.detail += line + "\n";
    }
    question.buttons = {"Restore", "Cancel"};
    question.escape = 1;
    question.icon = Question::Icon::Warning;
    // The backup folder is checked only once the user has agreed; canBackUp then tells its own
    // trouble.
    if (desk_.questions.ask(question) != 0 || !canBackUp(nothingDone)) {
        return false;
    }
    std::unique_ptr<PortLease> lease = takePort("restoring a backup");
    if (!lease) {
        return false;
    }
    Run run(*this, std::move(lease));
    bar_->start();
    const BackupTaken taken =
        TakeBackup(run.transfers(), backupServices(), {}, {kWhyRestore, path});
    if (!taken.whole()) {
        tell(BackupWords(taken, run.stop(), nothingDone));
        return false;
    }
    // Runs only after the whole backup above, since the clear takes away what that backup keeps.
    if (plan.clears) {
        const ClearDone cleared =
            ClearScanner(run.transfers(), [this] { return bar_->cancelled(); });
        if (cleared.end != ClearDone::End::Cleared) {
            Told told{false, "The scanner did not clear its channels: " + nothingDone + ".", {}};
            told.lines.push_back(cleared.end == ClearDone::End::Stopped ? "Cancelled."
                                 : cleared.end == ClearDone::End::NotAnswering
                                     ? "RADIO NOT ANSWERING"
                                     : "It answered: " + cleared.answer);
            // Worded as "may be" because a command can have taken effect although its answer was
            // lost or the user cancelled.
            told.lines.push_back("The scanner may be cleared: restoring the same backup again "
                                 "finishes the job. The scanner's channels as they were are in " +
                                 taken.path + ".");
            tell(told);
            return false;
        }
    }
    // After a clear, the backup just taken no longer tells what the scanner holds, so the plan
    // starts from the cleared state; without a clear, the channels just read are still current.
    const HeldChannels before = plan.clears ? Cleared(plan) : HeldOf(taken.channels);
    const PlannedChannels planned = PlanList(plan.rows, &before, WantRules{}, PlanRules{});
    WriteDone done;
    // Taken from the backup's rows and not from the plans, as write does, so the outcome covers
    // every channel the backup gives.
    done.planned = ChannelsOf(plan.rows);
    done.notProgrammed = NotRestoredWords(plan);
    done.sent = SendPlans(run.transfers(), desk_.files, planned, "");
    // Ends here without a read back. After a clear this matters more than in a write, because
    // channels not yet sent are now empty; they are added to the lines by number.
    if (done.sent.transfer.end != TransferOutcome::End::Done) {
        const std::vector<int> empty = LeftEmpty(plan, done.sent.transfer.channels);
        if (plan.clears && !empty.empty()) {
            done.notProgrammed.push_back(
                "The scanner was cleared: " + ChannelsWords(empty) +
                ", which the backup holds, are now empty; restoring the same backup again "
                "finishes the job.");
        }
        tell(WriteWords(done, run.stop(), taken.path, "Restored"));
        return false;
    }
    done.notTaken = NotTakenOf(planned.plans, done.sent.transfer);
    // Kept in a variable for the same reason as `sending` in write: the differences found by the
    // read back point into it.
    const std::vector<WantedChannel> compared =
        RestoredToCompare(planned, plan, &before, done.notTaken);
    if (!run.transfers().deviceGone()) {
        done.checked = ReadBack(run.transfers(), compared);
        done.verified = done.checked.read.whole();
        // As in write, the list of wrong channels is filled only from a read back that was whole.
        done.wrong = done.verified ? WrongChannels(done.checked.differing) : std::vector<int>{};
    }
    tell(WriteWords(done, run.stop(), taken.path, "Restored"));
    return last_.ok;
}

} // namespace veldrix::desk
