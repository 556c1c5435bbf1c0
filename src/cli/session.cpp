#include "cli/session.h"

#include "channels/scanner.h"
#include "cli/exit_codes.h"
#include "link/commands.h"
#include "settings/settings.h"

namespace veldrix::cli {

namespace {

// The window's settings, caught as the window would apply them.
class SettingsCatcher : public SettingsView {
public:
    explicit SettingsCatcher(SavedSettings& saved) : saved_(saved) {}
    std::string comPortText() const override { return saved_.port; }
    void setComPortText(const std::string& text) override { saved_.port = text; }
    bool baud9600Selected() const override { return saved_.baud9600; }
    void select9600(bool on) override { saved_.baud9600 = on; }
    bool sortedChecked() const override { return saved_.sorted; }
    void setSortedChecked(bool on) override { saved_.sorted = on; }
    std::string listFile() const override { return {}; }
    void setListFile(const std::string&) override {}
    std::string workDir() const override { return {}; }
    void setWorkDir(const std::string&) override {}
    std::string freqText() const override { return {}; }
    void setFreqText(const std::string&) override {}

private:
    SavedSettings& saved_;
};

// How the window's message begins when the probe found nobody.
constexpr const char* kNotFound = "RADIO NOT FOUND";

} // namespace

SavedSettings ReadSavedSettings(SettingsStore& store) {
    SavedSettings saved;
    // The window starts on 19200 and unticked; reading the store moves it from there.
    saved.baud9600 = false;
    saved.sorted = false;
    SettingsCatcher catcher(saved);
    ReadSettings(store, catcher);
    return saved;
}

Session::Session(Environment& env, const Invocation& invocation)
    : env_(env), invocation_(invocation), saved_(ReadSavedSettings(env.settings)),
      port_(env.serial, env.pacer, scanner::kStaleInputQuietMs, scanner::kStaleInputLongestMs),
      channel_(port_, console_, state_),
      connection_(LinkContext{state_, console_, *this, channel_, messages_, env.pacer}),
      panel_(LinkContext{state_, console_, *this, channel_, messages_, env.pacer}) {
    channel_.setDeviceLostHandler([this] {
        connection_.OnDeviceLost();
        lostMessage_ = console_.ConsoleText();
    });
    // With a device any number will do: the port opens the device itself.
    const int number = invocation.port.value_or(1);
    portText_ = invocation.port || invocation.device ? std::to_string(number) : saved_.port;
}

Session::~Session() {
    close();
}

std::string Session::portName(int port) const {
    // A device given by its path is named by it: there is no number to tell.
    if (invocation_.device) {
        return *invocation_.device;
    }
    return std::to_string(port);
}

Session::Attempt Session::tryOpen(bool baud9600) {
    baud9600_ = baud9600;
    open_ = 1;
    messages_.clear();
    connection_.OnOpenClick();
    if (connection_.state() == LinkState::Connected && env_.serial.isOpen()) {
        baud_ = baud9600 ? scanner::kSlowBaud : scanner::kFastBaud;
        version_ = console_.ConsoleText();
        return Attempt::Connected;
    }
    return messages_.lastInform().rfind(kNotFound, 0) == 0 ? Attempt::NotFound : Attempt::Failed;
}

int Session::connect() {
    const bool first = invocation_.baud ? *invocation_.baud == scanner::kSlowBaud : saved_.baud9600;
    Attempt attempt = tryOpen(first);
    if (attempt == Attempt::NotFound && invocation_.autoBaud && env_.stop.count() == 0) {
        attempt = tryOpen(!first);
    }
    switch (attempt) {
    case Attempt::Connected:
        return exit_code::kDone;
    case Attempt::NotFound:
        Say(env_.err, messages_.lastInform());
        return exit_code::kNoScanner;
    case Attempt::Failed:
        break;
    }
    // The window's error line: the port would not open, or its number is wrong.
    Say(env_.err, console_.ConsoleText().empty() ? std::string(kNotFound) : console_.ConsoleText());
    return console_.ConsoleText() == "Invalid Com Port" ? exit_code::kUsage : exit_code::kNoScanner;
}

bool Session::deviceGone() {
    if (lostMessage_.empty() && connection_.state() == LinkState::Connected &&
        !env_.serial.isOpen()) {
        env_.pacer.yieldOnce(); // the port reports a loss from the event loop, a moment later
    }
    if (lostMessage_.empty() && !env_.serial.isOpen() && baud_ != 0) {
        lostMessage_ = "RADIO DISCONNECTED: the device on Com Port " +
                       portName(commands::ParsePortNumber(portText_).value) + " is gone";
    }
    return !lostMessage_.empty();
}

void Session::close() {
    connection_.Shutdown();
    open_ = 0;
}

} // namespace veldrix::cli
