/*
 * Builds the main window and joins its widgets to the memory model, the document and the editing
 * commands. The grid shows model_ through filter_, so rows in the grid are not rows in the model:
 * selectedChannels and currentChannel translate grid positions into channel numbers, and
 * selectChannels translates back. An edit command passes channel numbers to editing_, and paste,
 * moves and find then select the channels it returns. File commands go to document_, followed by
 * refreshTitle, since the name or the modified state may have changed.
 */
#include "desk/desk_window.h"

#include "desk/cell_delegate.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace veldrix::desk {

// document_ and editing_ take a reference to model_, so model_ has to stay declared before them in
// the class. Their callbacks reach notes_ and notesDock_, which are null until buildNotes has run,
// so no notes may be reported before that.
DeskWindow::DeskWindow(DeskServices& services, const Connection& connection, QWidget* parent)
    : QMainWindow(parent), services_(services),
      document_(
          model_, services, [this](const Notes& notes) { showNotes(notes); },
          [this](const QString& text) { say(text); }),
      editing_(
          model_, services.clipboard, [this](const QString& text) { say(text); },
          [this](const QString& title, const QStringList& lines) {
              showNotes({title, lines});
          }) {
    setObjectName(QStringLiteral("deskWindow"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* top = new QWidget(central);
    buildBar(top);
    layout->addWidget(top);
    buildGrid();
    grid_->setParent(central);
    layout->addWidget(grid_);
    setCentralWidget(central);
    buildNotes();
    // Comes after the grid and the notes, because the menus connect to grid_ and take the toggle
    // action of notesDock_.
    buildMenus();

    connection_ = new QLabel(
        QStringLiteral("Scanner: %1").arg(QString::fromStdString(ConnectionText(connection))),
        this);
    connection_->setTextFormat(Qt::PlainText); // a device's name is the user's text
    connection_->setAccessibleName(QStringLiteral("Connection"));
    statusBar()->addPermanentWidget(connection_);
    statusBar()->setAccessibleName(QStringLiteral("Status"));
    connect(&model_, &MemoryModel::refused, this, [this](int, const QString& why) { say(why); });
    connect(&model_, &MemoryModel::noted, this, [this](int, const QString& note) { say(note); });
    // Undo and redo can cross the saved state without any file command, so the title's modified
    // mark follows the stack as well.
    connect(&model_.undoStack(), &QUndoStack::cleanChanged, this, [this] { refreshTitle(); });
    refreshTitle();
    resize(980, 640);
    grid_->setFocus();
    // An index of filter_, not of model_, because the view accepts only indexes of the model it
    // was given.
    grid_->setCurrentIndex(filter_.index(0, MemoryModel::kFrequency));
}

// The model's undo stack says it is clean as it goes, after the document it names is
// gone: the window's end changes no title.
DeskWindow::~DeskWindow() {
    // Members are destroyed in reverse order, document_ before model_, and the QObject base that
    // would end the connection goes after both. Without this line refreshTitle could still be
    // called and read a document_ that no longer exists.
    model_.undoStack().disconnect(this);
}

void DeskWindow::buildBar(QWidget* top) {
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* bankLabel = new QLabel(QStringLiteral("&Bank:"), top);
    bank_ = new QComboBox(top);
    bank_->addItem(QStringLiteral("All banks"));
    // "All banks" holds entry 0, so bank b stands at entry b + 1.
    for (int b = 0; b < kBanks; ++b) {
        bank_->addItem(QStringLiteral("%1 (channels %2-%3)")
                           .arg(QChar::fromLatin1(BankLetter(b)))
                           .arg(FirstOfBank(b))
                           .arg(LastOfBank(b)));
    }
    bank_->setAccessibleName(QStringLiteral("Bank shown"));
    bankLabel->setBuddy(bank_);
    // Connected after the entries are in, since adding the first one already changes the current
    // index. Entry 0 lifts the filter; entry 3 shows bank 2, counted from 0.
    connect(bank_, &QComboBox::currentIndexChanged, this, [this](int index) {
        filter_.showBank(index == 0 ? std::nullopt : std::optional<int>(index - 1));
    });
    auto* findLabel = new QLabel(QStringLiteral("F&ind:"), top);
    find_ = new QLineEdit(top);
    find_->setPlaceholderText(QStringLiteral("frequency or tag"));
    find_->setAccessibleName(QStringLiteral("Find a frequency or tag"));
    findLabel->setBuddy(find_);
    connect(find_, &QLineEdit::returnPressed, this, &DeskWindow::findNext);
    auto* next = new QPushButton(QStringLiteral("Find &Next"), top);
    next->setAccessibleName(QStringLiteral("Find Next"));
    connect(next, &QPushButton::clicked, this, &DeskWindow::findNext);
    bar->addWidget(bankLabel);
    bar->addWidget(bank_);
    bar->addSpacing(16);
    bar->addWidget(findLabel);
    bar->addWidget(find_, 1);
    bar->addWidget(next);
}

// Makes the grid without a parent; the constructor gives it one right afterwards. The model has to
// be set before the header is adjusted, because the tag column's own resize mode needs that column
// to exist.
void DeskWindow::buildGrid() {
    filter_.setSourceModel(&model_);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("channelGrid"));
    grid_->setAccessibleName(QStringLiteral("Channels"));
    grid_->setAccessibleDescription(
        QStringLiteral("The scanner's 500 memory channels, a row each, in banks A to J"));
    grid_->setModel(&filter_);
    grid_->setItemDelegate(new CellDelegate(grid_));
    // Whole rows are selected because the edit commands work on channels, not on single cells.
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With AnyKeyPressed, typing on a cell starts to edit it, without a double click or the edit
    // key first.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->setSortingEnabled(true);
    // Switching sorting on sorts at once by whatever the header indicates, so the starting order
    // is set after it.
    grid_->sortByColumn(MemoryModel::kBank, Qt::AscendingOrder);
    grid_->setTabKeyNavigation(false); // Tab leaves the grid, as everywhere else
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the line for all columns, which would otherwise set the tag column back to
    // fitting its contents.
    grid_->horizontalHeader()->setSectionResizeMode(MemoryModel::kTag, QHeaderView::Stretch);
}

void DeskWindow::buildNotes() {
    notesDock_ = new QDockWidget(QStringLiteral("Notes"), this);
    notesDock_->setObjectName(QStringLiteral("notesDock"));
    notes_ = new QListWidget(notesDock_);
    notes_->setAccessibleName(QStringLiteral("Notes"));
    notes_->setWordWrap(true);
    notesDock_->setWidget(notes_);
    addDockWidget(Qt::BottomDockWidgetArea, notesDock_);
}

// The window owns the action. It becomes reachable, shortcut included, once the caller adds it to
// a menu; an empty `keys` leaves it without a shortcut.
QAction* DeskWindow::action(const QString& text, const QKeySequence& keys,
                            void (DeskWindow::*slot)()) {
    auto* made = new QAction(text, this);
    made->setShortcut(keys);
    connect(made, &QAction::triggered, this, slot);
    return made;
}

void DeskWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(action(QStringLiteral("&Open..."), QKeySequence::Open, &DeskWindow::openFile));
    file->addAction(action(QStringLiteral("&Import List..."), QKeySequence(Qt::CTRL | Qt::Key_I),
                           &DeskWindow::importList));
    file->addAction(action(QStringLiteral("&Save"), QKeySequence::Save, &DeskWindow::saveFile));
    file->addAction(
        action(QStringLiteral("Save &As..."), QKeySequence::SaveAs, &DeskWindow::saveFileAs));
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    // Goes through close(), and so through closeEvent with its guard and its question about
    // unsaved edits.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The stack's own actions enable and disable themselves as there is something to undo or redo,
    // and add the command's text to the word given here.
    QAction* undo = model_.undoStack().createUndoAction(this, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = model_.undoStack().createRedoAction(this, QStringLiteral("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(action(QStringLiteral("Cu&t"), QKeySequence::Cut, &DeskWindow::cutRows));
    edit->addAction(action(QStringLiteral("&Copy"), QKeySequence::Copy, &DeskWindow::copyRows));
    edit->addAction(action(QStringLiteral("&Paste"), QKeySequence::Paste, &DeskWindow::pasteRows));
    edit->addAction(
        action(QStringLiteral("&Empty Channels"), QKeySequence::Delete, &DeskWindow::emptyRows));
    edit->addSeparator();
    edit->addAction(action(QStringLiteral("Move &Up"), QKeySequence(Qt::ALT | Qt::Key_Up),
                           &DeskWindow::moveUp));
    edit->addAction(action(QStringLiteral("Move &Down"), QKeySequence(Qt::ALT | Qt::Key_Down),
                           &DeskWindow::moveDown));
    edit->addAction(action(QStringLiteral("&Move To..."), QKeySequence(Qt::CTRL | Qt::Key_M),
                           &DeskWindow::moveTo));
    edit->addSeparator();
    edit->addAction(action(QStringLiteral("&Find"), QKeySequence::Find, &DeskWindow::focusFind));
    edit->addAction(
        action(QStringLiteral("Find &Next"), QKeySequence::FindNext, &DeskWindow::findNext));
    QAction* all = edit->addAction(QStringLiteral("Select &All"));
    all->setShortcut(QKeySequence::SelectAll);
    // Selects the rows the filter lets through: with one bank shown, that bank's channels alone.
    connect(all, &QAction::triggered, grid_, &QTableView::selectAll);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // The headers' sorting from the keyboard: a column chosen again turns the order round.
    QMenu* sortBy = view->addMenu(QStringLiteral("&Sort By"));
    for (int column = 0; column < MemoryModel::kColumns; ++column) {
        const QString name =
            column == MemoryModel::kBank
                ? QStringLiteral("&Channel")
                : model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        QAction* sort = sortBy->addAction(name);
        connect(sort, &QAction::triggered, this, [this, column] {
            const QHeaderView* header = grid_->horizontalHeader();
            // Only a column already sorted upwards is turned round. Choosing column 2 three times
            // in a row from another column gives ascending, descending, ascending.
            const bool again = header->sortIndicatorSection() == column &&
                               header->sortIndicatorOrder() == Qt::AscendingOrder;
            grid_->sortByColumn(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
        });
    }
    // The front action is column 0's, the first one the loop added; a change in the order of the
    // columns moves the shortcut with it.
    sortBy->actions().front()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction* notes = notesDock_->toggleViewAction();
    notes->setText(QStringLiteral("&Notes"));
    notes->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    view->addAction(notes);

    // The scanner's operations take these actions and enable them.
    QMenu* scanner = menuBar()->addMenu(QStringLiteral("&Scanner"));
    scannerMenu_ = scanner;
    // The order here is the order of scannerActions(), whose users can tell the actions apart by
    // position, so a new entry in the middle shifts those after it.
    for (const char* name : {"&Read", "&Compare", "&Write", "&Backups..."}) {
        QAction* operation = scanner->addAction(QString::fromLatin1(name));
        operation->setEnabled(false);
        scannerActions_.push_back(operation);
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(action(QStringLiteral("&About VELDRIX Desk"), {}, &DeskWindow::about));
}

// Replaces the earlier notes rather than adding to them. A file without notes still gets one line,
// so that an empty list is not mistaken for a missing answer, and the dock is brought back if the
// user had closed it.
void DeskWindow::showNotes(const Notes& notes) {
    notes_->clear();
    notesDock_->setWindowTitle(QStringLiteral("Notes on %1").arg(notes.title));
    if (notes.lines.isEmpty()) {
        notes_->addItem(QStringLiteral("%1: nothing to note").arg(notes.title));
    }
    notes_->addItems(notes.lines);
    notesDock_->show();
}

void DeskWindow::say(const QString& text) {
    // Without a timeout the message stays until another one replaces it or the status bar is
    // cleared.
    statusBar()->showMessage(text);
}

void DeskWindow::refreshTitle() {
    // "[*]" in a file's name is shown as it is, not taken for the modified mark.
    QString name = document_.name();
    // Qt reads a doubled "[*]" as the literal text and a single one as the place of the mark. A
    // file "a[*].csv" becomes "a[*][*].csv[*] - VELDRIX Desk", where only the last one is the
    // mark.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] - VELDRIX Desk").arg(name));
    // Follows the title, because the mark appears only where the title has a place for it.
    setWindowModified(document_.modified());
}

// The selection lists every cell, so a row comes up once per column; the set folds these into one
// number and sorts them. Rows of channels 12 and 7 give {7, 12} however the grid is sorted.
// Without a selection the current cell's channel counts, and without a current cell the result is
// empty.
std::vector<int> DeskWindow::selectedChannels() const {
    std::set<int> channels;
    for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes()) {
        channels.insert(MemoryModel::channelOf(filter_.mapToSource(index).row()));
    }
    if (channels.empty() && grid_->currentIndex().isValid()) {
        channels.insert(currentChannel());
    }
    return {channels.begin(), channels.end()};
}

// Gives channel 1 when no cell is current, so callers get a usable channel number in any case.
int DeskWindow::currentChannel() const {
    const QModelIndex current = filter_.mapToSource(grid_->currentIndex());
    return current.isValid() ? MemoryModel::channelOf(current.row()) : 1;
}

void DeskWindow::selectChannels(const std::vector<int>& channels, int column) {
    // A command that returned no channels leaves the selection and the current cell as they were.
    if (channels.empty()) {
        return;
    }
    // Only the first channel decides whether the bank filter is lifted. Changing the combo box
    // runs its handler at once, so the mappings below already see all the banks.
    if (filter_.bank() && BankOf(channels.front()) != *filter_.bank()) {
        bank_->setCurrentIndex(0); // the channel is in another bank: show them all
    }
    // Without a column asked for, the current one is kept; with no current cell its column is -1,
    // which becomes 0.
    const int shownColumn = column >= 0 ? column : std::max(grid_->currentIndex().column(), 0);
    QItemSelection selection;
    for (int channel : channels) {
        const QModelIndex at = filter_.mapFromSource(model_.index(MemoryModel::rowOf(channel), 0));
        // A channel the filter hides has no index in the grid and is left out of the selection.
        if (at.isValid()) {
            selection.select(at, at.siblingAtColumn(MemoryModel::kColumns - 1));
        }
    }
    const QModelIndex first =
        filter_.mapFromSource(model_.index(MemoryModel::rowOf(channels.front()), shownColumn));
    // NoUpdate moves the current cell without touching the selection, which the next line then
    // replaces as a whole. The view's own setCurrentIndex would select the row as well.
    grid_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    grid_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(first);
}

bool DeskWindow::openAtStart(const std::string& path) {
    const bool opened = document_.openPath(path);
    // Refreshed whether or not the file opened, so the title matches the document either way.
    refreshTitle();
    return opened;
}

bool DeskWindow::showFile(const std::string& path) {
    const bool shown = document_.show(path);
    refreshTitle();
    return shown;
}

void DeskWindow::showNotes(const QString& title, const std::vector<std::string>& lines) {
    Notes notes{title, {}};
    for (const std::string& line : lines) {
        notes.lines << QString::fromStdString(line);
    }
    showNotes(notes);
}

// The guard is asked first: when it refuses, the user is not asked about unsaved edits for a
// window that stays open anyway. Without a guard set, the document alone decides. Ignoring the
// event is what keeps the window open.
void DeskWindow::closeEvent(QCloseEvent* event) {
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    if (document_.mayDiscard("closing")) {
        event->accept();
    } else {
        event->ignore();
    }
}

void DeskWindow::openFile() {
    document_.open();
    refreshTitle();
}

void DeskWindow::importList() {
    document_.importList(currentChannel());
    refreshTitle();
}

void DeskWindow::saveFile() {
    document_.save();
    refreshTitle();
}

void DeskWindow::saveFileAs() {
    document_.saveAs();
    refreshTitle();
}

void DeskWindow::copyRows() {
    editing_.copy(selectedChannels());
}

void DeskWindow::cutRows() {
    editing_.cut(selectedChannels());
}

void DeskWindow::pasteRows() {
    const std::vector<int> selected = selectedChannels();
    // Pastes from the lowest selected channel, as selectedChannels sorts them: with 12, 7 and 9
    // selected it starts at 7. The channels that paste returns become the selection.
    selectChannels(editing_.paste(selected.empty() ? currentChannel() : selected.front()));
}

void DeskWindow::emptyRows() {
    editing_.empty(selectedChannels());
}

void DeskWindow::moveUp() {
    // The selection follows the channels returned, so pressing the shortcut again carries on with
    // them.
    selectChannels(editing_.moveBy(selectedChannels(), -1));
}

void DeskWindow::moveDown() {
    selectChannels(editing_.moveBy(selectedChannels(), +1));
}

void DeskWindow::moveTo() {
    selectChannels(editing_.moveTo(selectedChannels(), services_.dialogs, currentChannel()));
}

void DeskWindow::focusFind() {
    find_->setFocus();
    // Selects the old text, so that typing replaces it.
    find_->selectAll();
}

void DeskWindow::findNext() {
    // Starts from the current channel, and a hit becomes the current one, so each further call
    // goes on from the last hit. The focus is not moved, so Return can be pressed repeatedly in
    // the find field. Without a hit the selection stays.
    if (const std::optional<int> found = editing_.find(find_->text(), currentChannel())) {
        selectChannels({*found});
    }
}

void DeskWindow::about() {
    Question question;
    question.icon = Question::Icon::Information;
    question.text = "VELDRIX Desk " + services_.version;
    question.detail = "An editor of a Uniden UBC780XLT scanner's 500 memory channels. "
                      "veldrix-cli reads and writes the scanner.";
    question.buttons = {"OK"};
    // Asked through the services, like the other questions, so that a test can answer it without a
    // real box; the answer is not used.
    services_.questions.ask(question);
}

} // namespace veldrix::desk
