#pragma once
// The one window of VELDRIX: its controls, its run-time state, start-up and shutdown.
// Operations live in the layers below; the window routes events to them and
// answers what they ask of it through small view interfaces.

#include "channels/list_view.h"
#include "channels/run_state.h"
#include "link/command_channel.h"
#include "link/link_view.h"
#include "link/port_connection.h"
#include "link/remote_panel.h"
#include "platform/services.h"
#include "settings/settings.h"
#include "shell/console_box.h"
#include "transfer/transfer_view.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace veldrix {

struct TransferContext;

class frmUBC780XLT : public QWidget,
                     public ListView,
                     public LinkView,
                     public TransferView,
                     public SettingsView {
    Q_OBJECT
public:
    explicit frmUBC780XLT(PlatformServices platform, QWidget* parent = nullptr);
    ~frmUBC780XLT() override;

    // The load event: settings, the remembered list, the help text.
    void StartUp();
    // The close request and unload: closes the port, writes the settings. Runs once,
    // whether the window is closed or the application quits without closing it.
    void ShutDown();

    ConsoleBox& console() { return console_; }
    RunState& state() { return state_; }
    LinkState linkState() const { return connection_->state(); }
    // How OPEN and the transfers give the scanner time: waiting for its answers,
    // or the fixed pauses the benchmark compares them with. For what starts next.
    void setPacing(Pacing pacing);

    // ListView
    void clearList() override;
    void addListEntry(const std::string& line) override;
    bool sortedChecked() const override;

    // LinkView
    int openValue() const override;
    void setOpenValue(int value) override;
    std::string comPortText() const override;
    bool baud9600Selected() const override;
    void showLinkState(LinkState state) override;
    int attValue() const override;
    std::string freqText() const override;
    void setFreqText(const std::string& text) override;
    std::string commandText() const override;

    // TransferView
    void setProgressRange(int min, int max) override;
    void setProgressValue(int value) override;
    void setFileCommandEnabled(bool on) override;
    bool closing() const override { return closing_; }

    // SettingsView
    void setComPortText(const std::string& text) override;
    void select9600(bool on) override;
    void setSortedChecked(bool on) override;
    std::string listFile() const override { return state_.ListFile; }
    void setListFile(const std::string& path) override { state_.ListFile = path; }
    std::string workDir() const override { return state_.WorkDir; }
    void setWorkDir(const std::string& path) override { state_.WorkDir = path; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setTabOrder();
    void connectEvents();
    bool loadList();     // LoadFrequencyFile(ListFile); true on failure
    void showListFile(); // ListFile into lblFile, for the eye and for screen readers
    TransferContext transferContext();

    // Runs an event handler; what it throws is shown in the console, never passed on.
    void handle(const std::function<void()>& handler) noexcept;

    // Event handlers
    void cmdRead_Click();
    void chkSorted_Click();
    void cmdProgram_Click();
    void cmdSave_Click();
    void lst780_Click();

    PlatformServices platform_;
    Pacing pacing_ = Pacing::AwaitAnswers;
    RunState state_;
    bool closing_ = false;
    bool fillingList_ = false;
    bool selectedSincePress_ = false;

    // Controls, named as the user's manual names them.
    QProgressBar* pgb780 = nullptr;
    QPlainTextEdit* txtInput = nullptr;
    QListWidget* lst780 = nullptr;
    QPushButton* cmdRead = nullptr;
    QLabel* lblFile = nullptr;
    QGroupBox* fraCOMPORT = nullptr;
    QGroupBox* fraCommand = nullptr;
    QCheckBox* chkSorted = nullptr;
    QPushButton* cmdProgram = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* chkOpen = nullptr;
    QLineEdit* txtComPort = nullptr;
    QLabel* lblComPort = nullptr;
    std::array<QRadioButton*, 2> optBds{};
    QButtonGroup* optBdsGroup = nullptr;
    QLineEdit* txtCommand = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdClear = nullptr;
    std::array<QPushButton*, 15> cmdKey{}; // members 0, 1 and 14
    QLineEdit* txtFreq = nullptr;
    QPushButton* setFreq = nullptr;
    QLabel* lblFreq = nullptr;
    std::array<QPushButton*, 5> cmdMode{};
    QPushButton* chkATT = nullptr;
    QPushButton* cmdSave = nullptr;

    ConsoleBox console_;
    std::unique_ptr<CommandChannel> channel_;
    std::unique_ptr<PortConnection> connection_;
    std::unique_ptr<RemotePanel> panel_;
};

} // namespace veldrix
