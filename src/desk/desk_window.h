#pragma once
// VELDRIX Desk's window: the grid of the 500 channels, the notes on the last file,
// the status line, and the menus. The Scanner menu's operations are the window's
// actions, disabled until the scanner's operations take them (desk/scanner_operations.h).

#include "desk/channel_filter.h"
#include "desk/desk_options.h"
#include "desk/desk_services.h"
#include "desk/document.h"
#include "desk/grid_editing.h"
#include "desk/memory_model.h"

#include <QMainWindow>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QDockWidget;
class QTableView;

namespace veldrix::desk {

class DeskWindow : public QMainWindow {
    Q_OBJECT

public:
    DeskWindow(DeskServices& services, const Connection& connection, QWidget* parent = nullptr);
    ~DeskWindow() override;

    // [FILE] of the command line.
    bool openAtStart(const std::string& path);

    MemoryModel& model() { return model_; }
    Document& document() { return document_; }
    GridEditing& editing() { return editing_; }
    QTableView* grid() const { return grid_; }
    QListWidget* notes() const { return notes_; }
    // The channels selected in the grid, by number, and the one with the focus.
    std::vector<int> selectedChannels() const;
    int currentChannel() const;
    // Selects these channels, the first one current, showing its bank when a bank alone
    // is shown.
    void selectChannels(const std::vector<int>& channels, int column = -1);
    // The Scanner menu's actions: Read, Compare, Write, Backups.
    const std::vector<QAction*>& scannerActions() const { return scannerActions_; }
    // Where the connection's and the face's own parts join the window.
    QMenu* scannerMenu() const { return scannerMenu_; }
    QLabel* connectionLabel() const { return connection_; }
    // Shows the file at `path` as the memory, without asking about unsaved edits (the
    // caller asked): the scanner's backup just read.
    bool showFile(const std::string& path);
    void showNotes(const QString& title, const std::vector<std::string>& lines);
    // Asked before the window closes, first: false keeps it open (a transfer under way).
    void setCloseGuard(std::function<bool()> mayClose) { closeGuard_ = std::move(mayClose); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildGrid();
    void buildBar(QWidget* top);
    void buildNotes();
    void buildMenus();
    QAction* action(const QString& text, const QKeySequence& keys, void (DeskWindow::*slot)());
    void showNotes(const Notes& notes);
    void say(const QString& text);
    void refreshTitle();

    void openFile();
    void importList();
    void saveFile();
    void saveFileAs();
    void copyRows();
    void cutRows();
    void pasteRows();
    void emptyRows();
    void moveUp();
    void moveDown();
    void moveTo();
    void findNext();
    void focusFind();
    void about();

    DeskServices& services_;
    MemoryModel model_;
    ChannelFilter filter_;
    Document document_;
    GridEditing editing_;
    QTableView* grid_ = nullptr;
    QComboBox* bank_ = nullptr;
    QLineEdit* find_ = nullptr;
    QDockWidget* notesDock_ = nullptr;
    QListWidget* notes_ = nullptr;
    QLabel* connection_ = nullptr;
    QMenu* scannerMenu_ = nullptr;
    std::vector<QAction*> scannerActions_;
    std::function<bool()> closeGuard_;
};

} // namespace veldrix::desk
