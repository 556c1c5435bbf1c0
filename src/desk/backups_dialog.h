#pragma once
// The backup folder in a dialog: each backup with its time, state, channels, tags and
// why it was taken, as veldrix-cli backups lists them, and what to do with the one
// chosen (open it in the grid, or restore it to the scanner). Behind an interface, so
// that tests choose.

#include "memory/backup_folder.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

namespace veldrix::desk {

struct BackupsQuestion {
    std::string folder;
    BackupFolder listed;
    bool restoreFirst = false; // Restore is the default button
};

struct BackupChoice {
    enum class Action { Open, Restore };
    Action action = Action::Open;
    std::string path;
};

class BackupChooser {
public:
    virtual ~BackupChooser() = default;
    // nullopt for Close.
    virtual std::optional<BackupChoice> chooseBackup(const BackupsQuestion& question) = 0;
};

// "2027-01-04T21:00:00  whole    500 frequencies, 12 tags  before write vhf.csv": a
// backup's line, as the dialog lists it.
std::string BackupLine(const BackupEntry& entry);

class QtBackupChooser : public BackupChooser {
public:
    explicit QtBackupChooser(QWidget* parent) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    std::optional<BackupChoice> chooseBackup(const BackupsQuestion& question) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace veldrix::desk
