#pragma once
// The Scanner menu's operations on the grid: Read takes a whole backup into the backup
// folder, as veldrix-cli backups --take does, and shows it; Compare marks every cell
// that differs from the scanner; Write takes a backup, programs only the channels that
// differ (every part the scanner can be told), verifies them and says what was done;
// Backups lists the folder, and opens or restores one with veldrix-cli restore's checks.
// Each is a short sequence of steps over the memory operations, on the port the
// connection lends; a question says what will change before the scanner does, and
// every end is told with what was done and what was not.

#include "desk/backups_dialog.h"
#include "desk/connection_link.h"
#include "desk/desk_services.h"
#include "desk/operation_words.h"
#include "desk/transfer_bar.h"
#include "memory/backup_taking.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;

namespace veldrix::desk {

class DeskWindow;
class DeskTransfers;

struct OperationServices {
    BackupChooser& chooser;
    std::string backupFolder;
    std::function<std::tm()> localTime;
    std::function<long()> utcOffset;
    // Connects to the scanner where the Desk would (its failure said); true when connected.
    std::function<bool()> connect;
};

class ScannerOperations : public QObject {
    Q_OBJECT

public:
    ScannerOperations(DeskLink& link, DeskWindow& window, DeskServices& desk,
                      OperationServices services, QObject* parent = nullptr);
    ~ScannerOperations() override;

    bool read();
    bool compare();
    bool write();
    // The backups listed; `restoreFirst`: Restore is the default.
    void backups(bool restoreFirst = false);
    bool restore(const std::string& path);

    bool busy() const { return busy_; }
    TransferBar& bar() { return *bar_; }
    // The last operation's end, as its box said it.
    const Told& last() const { return last_; }
    // Cells that differ since the last Compare.
    int differingCells() const { return differingCells_; }

private:
    class Run;
    BackupServices backupServices() const;
    bool canBackUp(const std::string& nothingDone);
    std::unique_ptr<PortLease> takePort(const std::string& why);
    void tell(const Told& told);
    void refresh();

    DeskLink& link_;
    DeskWindow& window_;
    DeskServices& desk_;
    OperationServices services_;
    TransferBar* bar_ = nullptr;
    std::vector<QAction*> actions_;
    bool busy_ = false;
    Told last_;
    int differingCells_ = 0;
};

} // namespace veldrix::desk
