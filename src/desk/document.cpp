/*
 * Carries channel lists between files and the Desk's memory model. Opening reads a list, has the
 * user agree to what the reading changed, and resets the model; importing reads the same way but
 * places the channels into the memory already there. Both save commands end in write(), which asks
 * about what the form cannot hold, replaces the file and marks the undo stack clean. path_, form_
 * and savesInPlace_ are set together once a load or a Save As has succeeded, and a plain save
 * relies on them. A false or nullopt from any step ends the sequence.
 */
#include "desk/document.h"

#include "channels/text_forms.h"

#include <QFile>
#include <QFileInfo>

namespace veldrix::desk {

namespace {

constexpr const char* kOpenFilter = "Lists and backups|*.txt;*.csv|All files|*";
// The order of the entries is shared with FormOfFilter and FilterOfForm: 1 is the backup table, 2
// CHIRP's CSV, 3 the read-back file. Two entries have *.csv, so a suffix alone cannot tell those
// two forms apart.
constexpr const char* kSaveFilter = "Backup table|*.csv|CHIRP CSV|*.csv|Read-back file (TXT)|*.txt";

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The form a Save As filter stands for, counted from 1 as the filter lists them.
SaveForm FormOfFilter(int index, const std::string& path) {
    switch (index) {
    case 2:
        return SaveForm::ChirpCsv;
    case 3:
        return SaveForm::ReadBack;
    case 1:
        return SaveForm::BackupTable;
    default:
        // An index outside 1 to 3 falls back on the suffix: "radio.TXT" gives a read-back file,
        // and any other suffix, or none, a backup table. CHIRP's CSV is thus reached through its
        // own filter only.
        return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path)))
                           .suffix()
                           .compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0
                   ? SaveForm::ReadBack
                   : SaveForm::BackupTable;
    }
}

// The reverse of FormOfFilter for the listed entries; a change to kSaveFilter has to be made in
// both.
int FilterOfForm(SaveForm form) {
    return form == SaveForm::ChirpCsv ? 2 : form == SaveForm::ReadBack ? 3 : 1;
}

const char* FormName(SaveForm form) {
    switch (form) {
    case SaveForm::ChirpCsv:
        return "CHIRP's CSV";
    case SaveForm::ReadBack:
        return "a read-back file";
    case SaveForm::BackupTable:
        break;
    }
    return "a backup table";
}

// Joins as in a sentence: one part gives "a", two give "a and b", three give "a, b and c". An
// empty list gives an empty text.
QString Joined(const std::vector<std::string>& parts) {
    QString text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + Text(parts[i]);
    }
    return text;
}

// Keeps the order of the changes, and a channel that is changed twice appears twice.
std::vector<int> NumbersOf(const std::vector<ChannelChange>& changes) {
    std::vector<int> numbers;
    for (const ChannelChange& change : changes) {
        numbers.push_back(change.channel);
    }
    return numbers;
}

QString ChannelsText(const std::vector<int>& channels) {
    return (channels.size() == 1 ? QStringLiteral("channel ") : QStringLiteral("channels ")) +
           Text(ChannelRanges(channels));
}

// The folder of a path, as the file system names it.
std::string FolderOf(const std::string& path) {
    // absolutePath() drops the last part and resolves a relative path against the current
    // directory, so the folder stays the same one if that directory changes later. The bytes are
    // decoded and encoded again by the matching pair, to come back in the file system's encoding.
    return QFile::encodeName(
               QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absolutePath())
        .toStdString();
}

} // namespace

QString FileName(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// The model and the services are held by reference, so both must outlive the document. Until a
// file has been read or written, the dialogs begin in the start folder.
Document::Document(MemoryModel& model, DeskServices& services, ShowNotes showNotes, Say say)
    : model_(model), services_(services), showNotes_(std::move(showNotes)), say_(std::move(say)),
      lastFolder_(services.startFolder) {}

QString Document::name() const {
    return path_.empty() ? QStringLiteral("Untitled") : FileName(path_);
}

std::string Document::folder() const {
    return lastFolder_;
}

// There is one button, so the answer carries nothing and is dropped.
void Document::tell(const QString& text, Question::Icon icon) {
    Question question;
    question.icon = icon;
    question.text = text.toStdString();
    question.buttons = {"OK"};
    services_.questions.ask(question);
}

bool Document::mayDiscard(const std::string& doing) {
    if (!modified()) {
        return true;
    }
    Question question;
    question.text = (name() + " has changes that are not saved.").toStdString();
    question.detail = "Save them before " + doing + "?";
    question.buttons = {"Save", "Discard Changes", "Cancel"};
    // Answers are button indexes, counted from 0, so 2 is Cancel here.
    question.escape = 2;
    switch (services_.questions.ask(question)) {
    case 0:
        // Save counts only when it succeeds: a cancelled Save As or a failed write returns false,
        // and the caller must then leave the memory alone.
        return save();
    case 1:
        return true;
    default:
        return false;
    }
}

std::optional<FileDialogResult> Document::choose(const FileDialogRequest& request) {
    const FileDialogResult chosen = services_.fileDialog.show(request);
    // Failure is tested before cancellation, so a failed dialog is told even if it is also marked
    // as cancelled. Callers need no message of their own.
    if (chosen.failure) {
        tell(QStringLiteral("The file dialog failed (%1 %2): nothing was done.")
                 .arg(chosen.failure->number)
                 .arg(Text(chosen.failure->description)));
        return std::nullopt;
    }
    if (chosen.cancelled) {
        return std::nullopt;
    }
    return chosen;
}

FileDialogRequest Document::openRequest(const char* title) const {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = title;
    request.initDir = folder();
    request.filter = kOpenFilter;
    request.flags = FileDialogRequest::kFileMustExist;
    return request;
}

bool Document::open() {
    // The question comes before the dialog, and load() is called directly afterwards. Going
    // through openPath() would ask again, because Discard Changes leaves the undo stack as it was.
    if (!mayDiscard("opening another file")) {
        return false;
    }
    const std::optional<FileDialogResult> chosen = choose(openRequest("Open"));
    return chosen && load(chosen->path);
}

bool Document::openPath(const std::string& path) {
    return mayDiscard("opening another file") && load(path);
}

// Puts the notes in the panel before it decides, so a refused list leaves them there too, with the
// refusal lines last. nullopt means the user has already been told; lastFolder_ moves only for a
// list that was accepted.
std::optional<OpenedList> Document::readList(const std::string& path, const char* verb) {
    const QString name = FileName(path);
    OpenedList list = OpenListFile(services_.files, path, name.toStdString());
    Notes notes;
    notes.title = name;
    for (const std::string& line : list.notes) {
        notes.lines << Text(line);
    }
    for (const std::string& line : list.refusal) {
        notes.lines << Text(line);
    }
    showNotes_(notes);
    if (list.refused()) {
        // The last refusal line serves as the reason, so a refused list must have at least one.
        // The three texts go in with a single arg() call, so a "%2" inside a file name is not
        // taken for a marker.
        tell(QStringLiteral("%1 cannot be %2: %3")
                 .arg(name, QString::fromLatin1(verb), Text(list.refusal.back())) +
             (list.refusal.size() > 1 ? QStringLiteral(". The notes name each problem.")
                                      : QString()));
        return std::nullopt;
    }
    lastFolder_ = FolderOf(path);
    return list;
}

// Asks only when reading altered something. Two rows left out and one fitted tag give "x.csv: 2
// rows are left out and 1 tag is made to fit the scanner's tag rules." The detail points at the
// notes, so readList() has to run first.
bool Document::agreeToChanges(const OpenedList& list, const QString& name, const char* verb) {
    std::vector<std::string> parts;
    if (list.leftOutRows > 0) {
        parts.push_back(std::to_string(list.leftOutRows) +
                        (list.leftOutRows == 1 ? " row is" : " rows are") + " left out");
    }
    if (list.fittedTags > 0) {
        parts.push_back(std::to_string(list.fittedTags) +
                        (list.fittedTags == 1 ? " tag is" : " tags are") +
                        " made to fit the scanner's tag rules");
    }
    if (parts.empty()) {
        return true;
    }
    Question question;
    question.text = (name + ": " + Joined(parts) + ".").toStdString();
    question.detail = "The notes name each one and why.";
    question.buttons = {verb, "Cancel"};
    question.escape = 1;
    return services_.questions.ask(question) == 0;
}

bool Document::load(const std::string& path) {
    const std::optional<OpenedList> list = readList(path, "opened");
    if (!list || !agreeToChanges(*list, FileName(path), "Open")) {
        return false;
    }
    // Starts from a fresh image: a channel the list does not name ends as MemoryImage's default,
    // not as what the memory held before.
    MemoryImage image;
    for (const ChannelChange& change : list->channels) {
        image.set(change.channel, change.after);
    }
    // Up to here a refusal or a Cancel has left the memory, the path and the form untouched.
    model_.reset(image);
    path_ = path;
    const bool table = list->backupForm == BackupForm::Table;
    form_ = table                                 ? SaveForm::BackupTable
            : list->form == ListForm::ChannelFile ? SaveForm::ReadBack
                                                  : SaveForm::ChirpCsv;
    // A table the Desk wrote is saved over; a scanner's backup, and any other form
    // that holds more than the Desk writes, only under a name the user gives.
    savesInPlace_ = table && list->header.scanner.empty();
    say_(QStringLiteral("Opened %1: %2 channels with a frequency")
             .arg(FileName(path))
             .arg(image.programmedCount()));
    return true;
}

// Unlike load(), this leaves path_, form_ and savesInPlace_ alone: the document stays tied to its
// own file, and the list becomes one named change to the model. Nothing is asked about unsaved
// changes, since the memory is not reset.
bool Document::importList(int currentChannel) {
    const std::optional<FileDialogResult> chosen = choose(openRequest("Import List"));
    if (!chosen) {
        return false;
    }
    const QString name = FileName(chosen->path);
    std::optional<OpenedList> list = readList(chosen->path, "imported");
    if (!list || !agreeToChanges(*list, name, "Import")) {
        return false;
    }
    const std::vector<int> own = NumbersOf(list->channels);
    TargetQuestion question;
    question.title = ("Import " + name).toStdString();
    question.text = ("Where do the " + QString::number(own.size()) + " channels of " + name +
                     " go? What the channels there hold is replaced.")
                        .toStdString();
    question.ownChoice =
        (list->inFileOrder ? "At " : "At their own ") + ChannelsText(own).toStdString();
    question.goButton = "Import";
    // A list whose channels are only its order goes where the user is.
    question.initial.kind =
        list->inFileOrder ? Placement::Kind::FromChannel : Placement::Kind::OwnChannels;
    // The channel and the bank are filled in whichever kind comes first, so the other choices can
    // start from where the user is as well.
    question.initial.channel = currentChannel;
    question.initial.bank = BankOf(currentChannel);
    const std::vector<ChannelChange> channels = list->channels;
    // Both callbacks hold their own copy of the channels and run the same PlaceChannels() as the
    // import below, so the problem and the preview in the dialog match what is then done.
    question.problem = [channels](const Placement& placement) {
        return PlaceChannels(channels, placement).problem;
    };
    question.preview = [channels](const Placement& placement) {
        return "Into " +
               ChannelsText(NumbersOf(PlaceChannels(channels, placement).changes)).toStdString();
    };
    const std::optional<Placement> placement = services_.dialogs.askTarget(question);
    if (!placement) {
        return false;
    }
    const Placed placed = PlaceChannels(channels, *placement);
    // The problem is checked again on the final answer, so the import does not depend on the
    // dialog having turned a bad placement away.
    if (!placed.problem.empty()) {
        tell(name + " is not imported: " + Text(placed.problem));
        return false;
    }
    const QString where = ChannelsText(NumbersOf(placed.changes));
    model_.change("import of " + name + " into " + where, placed.changes);
    say_(QStringLiteral("Imported %1 into %2").arg(name, where));
    return true;
}

bool Document::save() {
    if (path_.empty() || !savesInPlace_) {
        return saveAs();
    }
    return write(path_, form_);
}

bool Document::saveAs() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = "Save As";
    request.initDir = folder();
    request.filter = kSaveFilter;
    // A document that cannot be saved in place is offered as a backup table with no name filled
    // in, so the file it was opened from is not proposed as the target.
    request.filterIndex = FilterOfForm(savesInPlace_ ? form_ : SaveForm::BackupTable);
    request.fileName = savesInPlace_ ? path_ : std::string();
    request.flags = FileDialogRequest::kOverwritePrompt;
    const std::optional<FileDialogResult> chosen = choose(request);
    if (!chosen) {
        return false;
    }
    const SaveForm form = FormOfFilter(chosen->filterIndex, chosen->path);
    if (!write(chosen->path, form)) {
        return false;
    }
    // Reached only after a successful write: a failed or cancelled one leaves the document tied to
    // its former file and form.
    path_ = chosen->path;
    form_ = form;
    savesInPlace_ = true;
    return true;
}

bool Document::write(const std::string& path, SaveForm form) {
    const QString name = FileName(path);
    const MemoryImage& image = model_.image();
    // Asked before the file is touched, and again on each save in such a form, since the answer is
    // not remembered.
    if (const std::vector<std::string> lost = LeftOutBy(image, form); !lost.empty()) {
        Question question;
        question.icon = Question::Icon::Warning;
        question.text = (name + ": " + QString::fromLatin1(FormName(form)) + " has no place for " +
                         Joined(lost) + ".")
                            .toStdString();
        question.detail = "Saved in it, they are lost; a backup table keeps more.";
        question.buttons = {"Save Without Them", "Cancel"};
        question.escape = 1;
        if (services_.questions.ask(question) != 0) {
            return false;
        }
    }
    BackupHeader header;
    header.program = services_.version;
    // The clock may be unset; the header's time is then empty.
    header.time = services_.isoNow ? services_.isoNow() : std::string();
    const std::string text = MemoryFileText(image, form, header);
    // Replaced only when whole: on any failure the file keeps every byte it had.
    NewFileResult made = services_.files.replace(path);
    // One failure is carried through replace, write and commit, and a step runs only when those
    // before it succeeded.
    MaybeFailure failure = made.failure;
    if (!failure) {
        failure = made.file->write(text);
    }
    if (!failure) {
        failure = made.file->commit();
    }
    if (failure) {
        // When replace() itself fails there may be no file to discard, hence the test.
        if (made.file) {
            made.file->discard();
        }
        tell(QStringLiteral("%1 was not saved (%2 %3): the file is as it was.")
                 .arg(name)
                 .arg(failure->number)
                 .arg(Text(failure->description)));
        return false;
    }
    // From here modified() answers false. It comes after the commit, so a save that failed still
    // counts as unsaved.
    model_.undoStack().setClean();
    lastFolder_ = FolderOf(path);
    say_(QStringLiteral("Saved %1 channels with a frequency to %2 as %3")
             .arg(image.programmedCount())
             .arg(name, QString::fromLatin1(FormName(form))));
    return true;
}

} // namespace veldrix::desk
