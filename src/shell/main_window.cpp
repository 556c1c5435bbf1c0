/*
 * Builds the fixed-size main window and joins its widgets to the objects that do the work. The
 * constructor makes the controls, then the command channel, then the connection and the remote
 * panel that use it, and connects the signals last. A widget's signal runs through handle() to a
 * method here or to the connection or panel; these share the state and the console, and get back
 * to the widgets through the view methods at the end. StartUp() belongs after construction, and
 * ShutDown() closes the link and saves the settings once, whichever way the program ends.
 */
#include "shell/main_window.h"

#include "channels/loader.h"
#include "shell/help_text.h"
#include "shell/wide_check_box.h"
#include "shell/window_icon.h"
#include "transfer/transfers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace veldrix {

namespace {

// Places are given in twips; 15 twips make one pixel at 96 dpi.
constexpr int px(int twips) {
    // Integer division drops a remainder, so places stay exact only in multiples of 15: the
    // window's 10680 by 4410 twips give 712 by 294 pixels, while 100 twips would give 6.
    return twips / 15;
}

// Returns the widget it was given, with its own type, so that creating, naming and placing fit in
// one assignment. Left and top count from the parent's corner, which for the controls in a group
// box is the box and not the window.
template <class W> W* place(W* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(name);
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}

QFont fixedPitchFont() {
    QFont font("Courier");
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    return font;
}

// Latin-1 maps each byte to one character, so any byte string survives the way through a widget
// and back through toBytes(). The size is passed along so that a zero byte does not end the text
// early.
QString fromBytes(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Paths are the file system's own bytes; show them as the file system names them.
QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// The reverse of fromBytes(), exact for characters up to U+00FF; what a user types beyond that has
// no byte of its own and is lost.
std::string toBytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// With CustomizeWindowHint the title bar gets just the parts listed beside it, so there is no
// minimise or maximise button on a window whose layout cannot stretch.
frmUBC780XLT::frmUBC780XLT(PlatformServices platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      platform_(platform) {
    setObjectName("frmUBC780XLT");
    setWindowTitle("VELDRIX (For UBC780XLT)");
    setWindowIcon(QIcon(WindowIcon()));
    setFixedSize(px(10680), px(4410));
    // The captions were laid out for a small dialog font: 8 points.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    buildControls();
    setTabOrder();
    // Needs the text box from buildControls(), and comes before the channel and the link are
    // handed the console, so that whatever they write has a box to show in.
    console_.attach(txtInput);

    channel_ = std::make_unique<CommandChannel>(platform_.serial, console_, state_);
    // The link holds a reference to the channel itself, so the channel has to exist by now; the
    // connection and the panel are both built from this same link.
    LinkContext link{state_, console_, *this, *channel_, platform_.messages, platform_.pacer};
    connection_ = std::make_unique<PortConnection>(link);
    panel_ = std::make_unique<RemotePanel>(link);
    channel_->setDeviceLostHandler([this] { connection_->OnDeviceLost(); });
    connectEvents();
}

// The body of a destructor runs before the members go, so the channel is taken down while the
// console and the state it was given still exist.
frmUBC780XLT::~frmUBC780XLT() {
    // The channel unhooks itself from the port; nothing may call back into us now.
    channel_.reset();
}

// Sets up the look of a closed link: the command box and the upload button start disabled until
// showLinkState() enables them. No signal is connected yet, so the values set here run no handler.
void frmUBC780XLT::buildControls() {
    QWidget* w = this;
    pgb780 = place(new QProgressBar(w), "pgb780", 60, 3690, 5565, 255);
    pgb780->setTextVisible(false);
    pgb780->reset();

    txtInput = place(new QPlainTextEdit(w), "txtInput", 5700, 60, 4905, 3855);
    txtInput->setReadOnly(true); // the user can select and copy, not type
    txtInput->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtInput->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A bar that is always there keeps the wrapping width constant; one that appeared with the
    // first overflow would make the whole text wrap anew.
    txtInput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInput->setFont(fixedPitchFont());
    // The console is filled through a text cursor, which would otherwise record each insertion for
    // undo and let that history grow with the text.
    txtInput->setUndoRedoEnabled(false);

    lst780 = place(new QListWidget(w), "lst780", 3390, 30, 2235, 2790);
    lst780->setFont(fixedPitchFont());

    cmdRead = place(new QPushButton("FILE (TXT)", w), "cmdRead", 60, 4020, 1215, 345);
    cmdRead->setToolTip("Load a TXT file (Mhz Frequencies only)");

    lblFile = place(new QLabel(w), "lblFile", 1320, 4020, 6975, 315);
    lblFile->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A label left to guess its format could take a path containing tags for rich text and show it
    // wrongly.
    lblFile->setTextFormat(Qt::PlainText);

    fraCOMPORT = place(new QGroupBox("Com Port", w), "fraCOMPORT", 60, 30, 3285, 975);
    fraCommand = place(new QGroupBox("Commands", w), "fraCommand", 60, 1020, 3285, 2625);
    fraCommand->setEnabled(false);

    chkSorted = place(new WideCheckBox("Sorted", w), "chkSorted", 3420, 2910, 2175, 225);

    cmdProgram = place(new QPushButton("LIST ==> RADIO", w), "cmdProgram", 3420, 3270, 2205, 345);
    cmdProgram->setToolTip("Send the CH list to the Radio");
    cmdProgram->setEnabled(false);

    cmdExit = place(new QPushButton("Exit", w), "cmdExit", 9420, 4020, 1215, 345);
    cmdHelp = place(new QPushButton("Help", w), "cmdHelp", 8370, 4020, 975, 345);

    // Inside "Com Port"
    QWidget* port = fraCOMPORT;
    chkOpen = place(new QPushButton("OPEN", port), "chkOpen", 2370, 210, 825, 615);
    chkOpen->setCheckable(true); // looks pressed while checked
    chkOpen->setToolTip("Open COM PORT");
    txtComPort = place(new QLineEdit("1", port), "txtComPort", 150, 450, 885, 345);
    txtComPort->setToolTip("Com Port 1-32");
    txtComPort->setFont(fixedPitchFont());
    lblComPort = place(new QLabel("Com 1-32", port), "lblComPort", 150, 240, 1035, 195);
    optBds[0] = place(new QRadioButton("9600 Bds", port), "optBds0", 1140, 210, 1125, 285);
    optBds[1] = place(new QRadioButton("19200 Bds", port), "optBds1", 1170, 540, 1125, 285);
    // The speed captions are a little wide for their boxes in today's fonts: take
    // the room from the gap beside the round mark, not from the layout.
    for (QRadioButton* b : optBds) {
        b->setStyleSheet("QRadioButton { spacing: 2px; }");
    }
    // The group ids equal the indexes in optBds: 0 is 9600 and 1 is 19200. Being exclusive, the
    // group unchecks one button when the other is checked, so code has to check the wanted button
    // rather than uncheck the other.
    optBdsGroup = new QButtonGroup(this);
    optBdsGroup->setExclusive(true);
    for (int i = 0; i < 2; ++i) {
        optBds[static_cast<std::size_t>(i)]->setToolTip("RS232 Speed");
        optBdsGroup->addButton(optBds[static_cast<std::size_t>(i)], i);
    }
    // Makes 19200 the speed in use unless the settings select 9600; select9600(false) relies on
    // this, since it changes nothing.
    optBds[1]->setChecked(true);

    // Inside "Commands": the remote-control panel
    QWidget* panel = fraCommand;
    txtCommand = place(new QLineEdit(panel), "txtCommand", 90, 210, 2265, 345);
    txtCommand->setToolTip("Command to Send");
    txtCommand->setFont(fixedPitchFont());
    cmdSend = place(new QPushButton("SEND", panel), "cmdSend", 2370, 210, 825, 345);
    cmdSend->setToolTip("SEND command");
    cmdClear = place(new QPushButton("CLEAR", panel), "cmdClear", 1500, 630, 825, 345);
    cmdClear->setToolTip("Clear RADIO");
    // The index is the key number handed to the panel. Just 0, 1 and 14 are filled in here, so
    // connectEvents() and setTabOrder() must name the same three; a new key has to be added in all
    // of these places.
    cmdKey[0] = place(new QPushButton("SCAN", panel), "cmdKey0", 90, 1020, 675, 345);
    cmdKey[0]->setToolTip("Scanning");
    cmdKey[1] = place(new QPushButton("MAN", panel), "cmdKey1", 780, 1020, 675, 345);
    cmdKey[1]->setToolTip("Manual");
    cmdKey[14] = place(new QPushButton("VFO/CH", panel), "cmdKey14", 90, 630, 1365, 345);
    cmdKey[14]->setToolTip("Select VFO/CHAN");
    txtFreq = place(new QLineEdit("25.0", panel), "txtFreq", 90, 1800, 1365, 345);
    setFreq = place(new QPushButton("Set Freq (MHz)", panel), "setFreq", 90, 2190, 1365, 345);
    setFreq->setToolTip("Set frequency (25-1300)");
    lblFreq = place(new QLabel("Freq (MHz)", panel), "lblFreq", 120, 1590, 1245, 195);
    struct ModeButton {
        int index;
        const char* caption;
        const char* name;
        int top;
    };
    // The index is both the slot in cmdMode and the number that OnModeClick() receives. All five
    // slots must be filled, as connectEvents() connects 0 to 4 without checking for null.
    for (const ModeButton& m :
         {ModeButton{0, "AM", "cmdMode0", 630}, ModeButton{1, "NFM", "cmdMode1", 1020},
          ModeButton{2, "FM", "cmdMode2", 1410}, ModeButton{3, "WFM", "cmdMode3", 1800},
          ModeButton{4, "AUTO", "cmdMode4", 2190}}) {
        auto* b = place(new QPushButton(m.caption, panel), m.name, 2370, m.top, 825, 345);
        b->setToolTip("Mode");
        cmdMode[static_cast<std::size_t>(m.index)] = b;
    }
    chkATT = place(new QPushButton("ATT", panel), "chkATT", 1500, 1020, 825, 345);
    chkATT->setCheckable(true);
    cmdSave = place(new QPushButton("SAVE", panel), "cmdSave", 1500, 2190, 825, 345);

    // Accessible names follow the captions; the unnamed boxes get their role.
    txtInput->setAccessibleName("Console");
    lst780->setAccessibleName("Channel list");
    lblFile->setAccessibleName("List file");
    txtComPort->setAccessibleName("Com port number");
    txtCommand->setAccessibleName("Command to send");
    txtFreq->setAccessibleName("Frequency in MHz");
    pgb780->setAccessibleName("Progress");
}

void frmUBC780XLT::setTabOrder() {
    // The keyboard order of the controls that take focus, first to last.
    const std::vector<QWidget*> order = {
        txtInput,   lst780,  cmdRead,    chkOpen,    txtComPort, optBds[0],  optBds[1],
        txtCommand, cmdSend, cmdClear,   chkSorted,  cmdKey[0],  cmdKey[1],  cmdKey[14],
        txtFreq,    setFreq, cmdMode[0], cmdMode[1], cmdMode[2], cmdMode[4], cmdProgram,
        cmdMode[3], cmdExit, cmdHelp,    chkATT,     cmdSave};
    // Each call puts one widget right after the one before it, so the chain has to be built from
    // the front; 26 widgets take 25 calls. The qualified name is needed because this class's own
    // setTabOrder() hides Qt's.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void frmUBC780XLT::handle(const std::function<void()>& handler) noexcept {
    // Nothing may leave an event handler: Qt cannot carry an exception through its
    // event loop, and the program would end. What would escape (memory running out,
    // mostly) is said in the console instead.
    MaybeFailure failure;
    // Memory running out is caught by its own type to get its own message; anything else becomes
    // an internal error. A handler that returns normally leaves at once, so the code below runs
    // only with a failure set.
    try {
        handler();
        return;
    } catch (const std::bad_alloc&) {
        failure = failures::outOfMemory();
    } catch (...) {
        failure = failures::internalError();
    }
    // Building the message allocates memory and may throw again, above all just after memory ran
    // out. The method is noexcept, so an exception leaving it here would end the program.
    try {
        console_.SetConsole(std::to_string(failure->number) + " " + failure->description);
    } catch (...) {
        // Nothing left to say it with.
    }
}

void frmUBC780XLT::connectEvents() {
    // Every handler runs through handle().
    const auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
        // Passing the window as context lets Qt drop the connection when the window goes, so no
        // handler runs on a destroyed object. The handler is moved into the lambda and lives as
        // long as the connection.
        connect(sender, signal, this, [this, handler = std::move(handler)] { handle(handler); });
    };
    on(cmdHelp, &QPushButton::clicked, [this] { ShowHelp(console_); });
    on(cmdExit, &QPushButton::clicked, [this] { close(); });
    // The toggled signal also comes when code changes the box, not just the user, so
    // setSortedChecked() reloads the list through here. chkOpen and chkATT are connected the same
    // way and react to setChecked() too.
    on(chkSorted, &QCheckBox::toggled, [this] { chkSorted_Click(); });
    on(cmdRead, &QPushButton::clicked, [this] { cmdRead_Click(); });
    on(chkOpen, &QPushButton::toggled, [this] { connection_->OnOpenClick(); });
    on(cmdProgram, &QPushButton::clicked, [this] { cmdProgram_Click(); });
    on(cmdSave, &QPushButton::clicked, [this] { cmdSave_Click(); });
    on(chkATT, &QPushButton::toggled, [this] { panel_->OnAttClick(); });
    for (int i = 0; i < 5; ++i) {
        on(cmdMode[static_cast<std::size_t>(i)], &QPushButton::clicked,
           [this, i] { panel_->OnModeClick(i); });
    }
    for (int i : {0, 1, 14}) {
        on(cmdKey[static_cast<std::size_t>(i)], &QPushButton::clicked,
           [this, i] { panel_->OnKeyClick(i); });
    }
    on(cmdClear, &QPushButton::clicked, [this] { panel_->OnClearClick(); });
    on(setFreq, &QPushButton::clicked, [this] { panel_->OnSetFreqClick(); });
    on(cmdSend, &QPushButton::clicked, [this] { panel_->OnSendClick(); });

    // A selection by mouse or keyboard is a click; so is a mouse click on the row
    // already selected. Filling the list is not, nor the list taking the focus
    // (Qt then makes a row current without selecting it).
    on(lst780, &QListWidget::itemSelectionChanged, [this] {
        // Set before the test below, so that a change made while the list is filled is noted as
        // well. An emptied selection is no click, as there is no row to pass on.
        selectedSincePress_ = true;
        if (!fillingList_ && !lst780->selectedItems().isEmpty()) {
            lst780_Click();
        }
    });
    // A scroll area receives its mouse events on the viewport, so a filter on the list itself
    // would miss the presses.
    lst780->viewport()->installEventFilter(this);
    // Catches the click that changes no selection. On a new row the press clears the flag, the
    // selection change sets it and runs the click, and this signal then does nothing; on the
    // selected row the flag stays false and the click runs here. Without the flag a click on a new
    // row would count twice.
    connect(lst780, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        handle([this, item] {
            if (!selectedSincePress_ && item->isSelected()) {
                lst780_Click();
            }
        });
    });
}

void frmUBC780XLT::StartUp() {
    handle([this] {
        // First, because the label and the load below use the list file it brings in. It can
        // already run chkSorted_Click() when the stored value differs from the box.
        ReadSettings(platform_.settings, *this, &platform_.files);
        showListFile();
        if (!state_.ListFile.empty()) {
            // A path that cannot be examined loads nothing; start-up goes on.
            ExistsResult found = platform_.files.exists(state_.ListFile);
            if (found.exists && !found.failure) {
                (void)loadList();
            }
        }
        // Last, because the help replaces the console's text: messages from loading the list at
        // start-up give way to it.
        ShowHelp(console_);
    });
}

void frmUBC780XLT::closeEvent(QCloseEvent* event) {
    ShutDown();
    event->accept();
}

// Notes the start of each mouse press on the list, before the list acts on it.
bool frmUBC780XLT::eventFilter(QObject* watched, QEvent* event) {
    // Clears the flag and passes the event on; the list must still receive the press to move its
    // selection.
    if (lst780 != nullptr && watched == lst780->viewport() &&
        event->type() == QEvent::MouseButtonPress) {
        selectedSincePress_ = false;
    }
    return QWidget::eventFilter(watched, event);
}

void frmUBC780XLT::ShutDown() {
    if (closing_) {
        return;
    }
    // Set before the work, so that the second of the two ways in, closeEvent() and the
    // application's quit, finds it done, even if the first run ended in an exception.
    closing_ = true;
    // Also run from the application's quit, outside any other handler.
    handle([this] {
        connection_->Shutdown();
        WriteSettings(platform_.settings, *this);
        // The window is going: the terminal is the only place left to say so.
        if (MaybeFailure failure = platform_.settings.lastWriteFailure()) {
            qWarning("VELDRIX: the settings were not saved: %d %s", failure->number,
                     failure->description.c_str());
        }
    });
}

// The sorted state is not passed as a value: the loader gets the window as its view and can ask
// it. A true result keeps cmdRead_Click() from writing its ready message over the console.
bool frmUBC780XLT::loadList() {
    LoaderContext context{state_, console_, *this, platform_.files};
    return LoadFrequencyFile(state_.ListFile, context);
}

// The pacing is held twice: the connection gets its own now, and transferContext() copies pacing_
// into each later transfer. Changing one alone would leave the two at different paces.
void frmUBC780XLT::setPacing(Pacing pacing) {
    pacing_ = pacing;
    connection_->setPacing(pacing);
}

// Made anew for each transfer, so that it carries the pacing in force when the button is pressed.
TransferContext frmUBC780XLT::transferContext() {
    return TransferContext{
        state_,           console_,        *this,           *channel_,        platform_.messages,
        platform_.dialog, platform_.files, platform_.pacer, platform_.cursor, pacing_};
}

void frmUBC780XLT::cmdRead_Click() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.initDir = state_.WorkDir;
    request.title = "Open a TXT File of frequencies (MHz)";
    request.fileName = "";
    request.filter = "TXT file|*.txt";
    request.filterIndex = 0;
    request.flags = FileDialogRequest::kFileMustExist;
    FileDialogResult chosen = platform_.dialog.show(request);
    // Cancelling returns before any state changes, so the list file, its label and the folder stay
    // as they were.
    if (chosen.cancelled) {
        return;
    }
    // A dialog that failed otherwise goes on with an empty name, as every step here does.
    state_.ListFile = chosen.failure ? std::string() : chosen.path;
    // The folder follows the chosen file, so the next dialog opens where this one ended.
    state_.WorkDir = GetDirectory(state_.ListFile);
    showListFile();
    if (!loadList()) {
        console_.SetConsole("Ready for upload: press CH ==> RADIO");
    }
}

// The label does not follow the state by itself; StartUp() and cmdRead_Click() call this once the
// list file is set.
void frmUBC780XLT::showListFile() {
    const QString path = pathText(state_.ListFile);
    lblFile->setText(path);
    // The accessible name says what the label is; screen readers read the path here.
    lblFile->setAccessibleDescription(path);
}

// Reads the file again instead of reordering the rows, so unticking the box can bring back an
// order that sorting had replaced.
void frmUBC780XLT::chkSorted_Click() {
    (void)loadList();
}

void frmUBC780XLT::cmdProgram_Click() {
    TransferContext context = transferContext();
    UploadChannels(context);
}

void frmUBC780XLT::cmdSave_Click() {
    TransferContext context = transferContext();
    ReadBackChannels(context);
}

void frmUBC780XLT::lst780_Click() {
    const QList<QListWidgetItem*> selected = lst780->selectedItems();
    if (!selected.isEmpty()) {
        panel_->OnListClick(toBytes(selected.front()->text()));
    }
}

// ListView

void frmUBC780XLT::clearList() {
    // Qt may report a selection change from inside clear(), before it returns; with the flag up,
    // the handler does not take it for a user's click.
    fillingList_ = true;
    lst780->clear();
    fillingList_ = false;
}

void frmUBC780XLT::addListEntry(const std::string& line) {
    fillingList_ = true;
    lst780->addItem(fromBytes(line));
    fillingList_ = false;
}

bool frmUBC780XLT::sortedChecked() const {
    return chkSorted->isChecked();
}

// LinkView

int frmUBC780XLT::openValue() const {
    return chkOpen->isChecked() ? 1 : 0;
}
void frmUBC780XLT::setOpenValue(int value) {
    // A real change emits toggled before this returns, so OnOpenClick() runs inside the call;
    // setting the value the button already has emits nothing. Any value but 1 releases the button.
    chkOpen->setChecked(value == 1);
}
std::string frmUBC780XLT::comPortText() const {
    return toBytes(txtComPort->text());
}
bool frmUBC780XLT::baud9600Selected() const {
    return optBds[0]->isChecked();
}

// Port and speed are locked while connected, and commands are available just then; any state other
// than Connected counts as not connected. The buttons inside the command box follow the box, but
// cmdProgram stands outside it and needs its own line.
void frmUBC780XLT::showLinkState(LinkState state) {
    const bool connected = state == LinkState::Connected;
    optBds[0]->setEnabled(!connected);
    optBds[1]->setEnabled(!connected);
    txtComPort->setEnabled(!connected);
    fraCommand->setEnabled(connected);
    cmdProgram->setEnabled(connected);
}

int frmUBC780XLT::attValue() const {
    return chkATT->isChecked() ? 1 : 0;
}
std::string frmUBC780XLT::freqText() const {
    return toBytes(txtFreq->text());
}
void frmUBC780XLT::setFreqText(const std::string& text) {
    txtFreq->setText(fromBytes(text));
}
std::string frmUBC780XLT::commandText() const {
    return toBytes(txtCommand->text());
}

// TransferView

void frmUBC780XLT::setProgressRange(int min, int max) {
    pgb780->setMinimum(min);
    // Keeps the range from turning round when there is nothing to count: a call with 1 and 0 gives
    // 1 to 1.
    pgb780->setMaximum(std::max(min, max));
}

void frmUBC780XLT::setProgressValue(int value) {
    // Qt ignores a value outside the bar's range, so the range has to be set before the values
    // that depend on it.
    pgb780->setValue(value);
}
void frmUBC780XLT::setFileCommandEnabled(bool on) {
    cmdRead->setEnabled(on);
}

// SettingsView

void frmUBC780XLT::setComPortText(const std::string& text) {
    txtComPort->setText(fromBytes(text));
}

void frmUBC780XLT::select9600(bool on) {
    // Unselecting 9600 leaves the group as it is: 19200 stays selected.
    if (on) {
        // Works one way: after 9600 has been selected, a call with false does not bring 19200
        // back.
        optBds[0]->setChecked(true);
    }
}

void frmUBC780XLT::setSortedChecked(bool on) {
    // When this changes the box, chkSorted_Click() runs before the call returns and loads whatever
    // list file is set at that moment.
    chkSorted->setChecked(on);
}

} // namespace veldrix
