#pragma once
// The file the Desk's memory came from and goes to: opening, importing into it,
// saving, and the question before anything unsaved would be lost. Each operation is a
// short sequence of steps through the Desk's services; every failure is said, and a
// file on disk is replaced only by a whole one.

#include "channels/memory_files.h"
#include "desk/desk_services.h"
#include "desk/memory_model.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

namespace veldrix::desk {

// What the notes panel shows: about which file, and a line each.
struct Notes {
    QString title;
    QStringList lines;
};

class Document {
public:
    using ShowNotes = std::function<void(const Notes&)>;
    using Say = std::function<void(const QString&)>;

    Document(MemoryModel& model, DeskServices& services, ShowNotes showNotes, Say say);

    // File > Open: the file dialog, then openPath. True when a file was opened.
    bool open();
    // Opens `path` as the memory (after the question, when there are unsaved changes).
    bool openPath(const std::string& path);
    // Opens `path` as the memory without the question (the caller asked it).
    bool show(const std::string& path) { return load(path); }
    // File > Import List: a list read into the memory where the user says.
    bool importList(int currentChannel);
    // True when saved. A document that is not a file of the Desk's own (a list of
    // another form, a scanner's backup) is saved under a new name: Save As.
    bool save();
    bool saveAs();
    // Before the memory is replaced or the window closes (`doing`: "closing"): true
    // when nothing unsaved is lost, or the user saved it or said to discard it.
    bool mayDiscard(const std::string& doing);

    // The file's name for the title, "Untitled" before any.
    QString name() const;
    bool modified() const { return !model_.undoStack().isClean(); }
    const std::string& path() const { return path_; }

private:
    // The file chosen; nullopt for Cancel, and for a dialog that failed, which is said.
    std::optional<FileDialogResult> choose(const FileDialogRequest& request);
    FileDialogRequest openRequest(const char* title) const;
    bool load(const std::string& path);
    std::optional<OpenedList> readList(const std::string& path, const char* verb);
    bool agreeToChanges(const OpenedList& list, const QString& name, const char* verb);
    bool write(const std::string& path, SaveForm form);
    void tell(const QString& text, Question::Icon icon = Question::Icon::Warning);
    std::string folder() const;

    MemoryModel& model_;
    DeskServices& services_;
    ShowNotes showNotes_;
    Say say_;
    std::string path_; // empty: not a file yet
    SaveForm form_ = SaveForm::BackupTable;
    bool savesInPlace_ = false; // Save writes `path_` in `form_`
    std::string lastFolder_;
};

// A path's last part as the file system names it: "radio.csv".
QString FileName(const std::string& path);

} // namespace veldrix::desk
