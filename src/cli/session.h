#pragma once
// One run's connection to the scanner: the window's OPEN, its probe and its remote
// panel, with the window's controls answered from the arguments and from where the
// scanner was found last (cli/connection_plan.h).

#include "channels/console.h"
#include "channels/run_state.h"
#include "cli/arguments.h"
#include "cli/connection_plan.h"
#include "cli/environment.h"
#include "cli/messages.h"
#include "link/command_channel.h"
#include "link/link_view.h"
#include "link/port_connection.h"
#include "link/remote_panel.h"
#include "link/unasked_lines.h"
#include "platform/clean_port.h"

#include <optional>
#include <string>
#include <vector>

namespace veldrix::cli {

// The window's remembered port, as the window applies it: where a first run looks.
struct SavedSettings {
    std::string port = "1";
};
SavedSettings ReadSavedSettings(SettingsStore& store);

// How a session runs: by default on the environment's port, saying why it could not
// connect on standard error, and keeping where the scanner answered.
struct SessionOptions {
    SerialPort* serial = nullptr; // the port to open instead of the environment's
    std::ostream* err = nullptr;  // where to say why not, instead of standard error
    bool keep = true;             // keep where the scanner answered
};

class Session : private LinkView {
public:
    Session(Environment& env, const Invocation& invocation, const SessionOptions& options = {});
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the port and probes for the scanner, at each speed of the plan in turn.
    // 0 when it answered (and where is kept); otherwise the exit status, its reason
    // already said.
    int connect();
    // Closes the port when it is open.
    void close();

    const SavedSettings& saved() const { return saved_; }
    // The speed the scanner answered at; 0 on a raw network port, whose speed is set
    // where the scanner is.
    int baud() const { return baud_; }
    // The port as the window's box would hold it ("3"), where the run looks.
    const std::string& portText() const { return portText_; }
    // The device the run opens (--device's, or the network device kept); none for a
    // numbered port.
    const std::optional<std::string>& device() const { return invocation_.device; }
    // The probe's answer, as it came.
    const std::string& version() const { return version_; }
    // The port as a backup's header records it: "COM3", or the device's text.
    std::string recordedPort() const;
    // Where the run looks, in words: "port 3 (/dev/ttyUSB0)", or the device given.
    std::string where() const;
    // Why the port would not open, when it would not.
    const MaybeFailure& openFailure() const { return port_.openFailure(); }
    // The port closed under the run after connecting: the device went away. Lets
    // the notice of the loss arrive; then it holds what the window would say (a
    // network port's own words for how its connection ended), and what to do next
    // where that is known.
    bool deviceGone();
    const std::string& goneMessage() const { return lostMessage_; }
    const std::string& goneNextStep() const { return lostNextStep_; }
    RunState& state() { return state_; }
    BufferConsole& console() { return console_; }
    CommandChannel& channel() { return channel_; }
    RemotePanel& panel() { return panel_; }
    CliMessages& messages() { return messages_; }
    Environment& env() { return env_; }

    // What the remote panel's SEND sends.
    void setCommandText(std::string text) { command_ = std::move(text); }

    // Waits for the answers the lines sent owe, as the transfers do; a stop signal ends
    // the wait. True when every answer is in.
    bool awaitAnswers();

private:
    // LinkView: the window's port controls, answered from the arguments.
    int openValue() const override { return open_; }
    void setOpenValue(int value) override { open_ = value; }
    std::string comPortText() const override { return portText_; }
    bool baud9600Selected() const override { return baud9600_; }
    std::string portName(int port) const override;
    void showLinkState(LinkState) override {}
    int attValue() const override { return 0; }
    std::string freqText() const override { return {}; }
    void setFreqText(const std::string&) override {}
    std::string commandText() const override { return command_; }

    enum class Attempt { Connected, NotFound, Failed };
    Attempt tryOpen(bool baud9600);
    // "RADIO NOT FOUND" with the device and the speeds tried, and what to do next.
    void sayNotFound(const std::vector<int>& tried);
    // Why the port would not open, and what to do next: a network port's own words.
    int sayNotOpened();
    // The same for a serial port, in plain words where the window's would mislead
    // (a port in use, a device that is not there); false when the window's line is
    // what there is to say.
    bool saySerialNotOpened();
    // A network port's own words for how its connection ended, over the window's.
    void takeLoss();
    // Where the scanner answered, into veldrix-cli's own settings.
    void keep();
    // Turns off the reports the scanner would send unasked, as other programs of this
    // model do once connected; their answers are not looked at.
    void quieten();

    // Says why a store of settings is passed over, when it is, and what follows.
    void sayPassedOver(const SettingsStore& store, const std::string& what);

    Environment& env_;
    SerialPort& serial_;
    std::ostream& err_;
    bool keeps_;
    UnreadConnection unread_; // what veldrix-cli's settings hold that is no port or speed
    KeptConnection kept_;
    Invocation invocation_; // as given, the kept network device filled in
    std::optional<net::DeviceText> network_;
    SavedSettings saved_;
    RunState state_;
    BufferConsole console_;
    CliMessages messages_;
    CleanPort port_;     // nothing left on the line by an earlier run is read as an answer
    UnaskedLines quiet_; // nor a report the scanner sends unasked
    CommandChannel channel_;
    PortConnection connection_;
    RemotePanel panel_;

    std::string portText_;
    bool baud9600_ = true;
    int open_ = 0;
    int baud_ = 0;
    bool connected_ = false;
    std::string version_;
    std::string lostMessage_;
    std::string lostNextStep_;
    std::string command_;
};

// Says that the device went away, and what to do next when known.
void SayGone(std::ostream& err, const Session& session);

} // namespace veldrix::cli
