/*
 * Drives the window's own connection code without a window: the session hands itself to
 * PortConnection and RemotePanel as their LinkView, and they read its fields where they would read
 * controls. The constructor settles device and port text, then connect() runs tryOpen() for each
 * planned speed and reads the outcome back from the link state, the console text and the last
 * message. Once connected, it keeps where the scanner answered and turns the unasked reports off.
 * A loss comes in through the channel's handler or is noticed by deviceGone(); both leave their
 * words in lostMessage_.
 */
#include "cli/session.h"

#include "channels/scanner.h"
#include "cli/exit_codes.h"
#include "cli/port_links.h"
#include "cli/port_words.h"
#include "link/answer_wait.h"
#include "link/commands.h"
#include "settings/saved_port.h"

namespace veldrix::cli {

namespace {

// How the window's message begins when the probe found nobody.
constexpr const char* kNotFound = "RADIO NOT FOUND";

} // namespace

SavedSettings ReadSavedSettings(SettingsStore& store) {
    return {SavedWindowPort(store)};
}

namespace {

// Without a store of its own the run starts from an empty KeptConnection, and `unread` stays
// empty, so the constructor has nothing to complain of.
KeptConnection KeptIn(const Environment& env, UnreadConnection& unread) {
    return env.ownSettings != nullptr ? ReadKeptConnection(*env.ownSettings, &unread)
                                      : KeptConnection{};
}

// Fills in the device once, at the start, so that every later test of invocation_.device covers a
// kept device as well as one given with --device.
Invocation WithDevice(Invocation in, const KeptConnection& kept) {
    in.device = DeviceToOpen(in, kept);
    return in;
}

} // namespace

// The order of the members in the class matters here: KeptIn() writes into unread_, so unread_
// must be built before kept_, and invocation_ and network_ each need the one before. Input passes
// from serial_ through port_ and quiet_ to channel_, each holding on to the one below it.
Session::Session(Environment& env, const Invocation& invocation, const SessionOptions& options)
    : env_(env), serial_(options.serial != nullptr ? *options.serial : env.serial),
      err_(options.err != nullptr ? *options.err : env.err), keeps_(options.keep),
      kept_(KeptIn(env, unread_)), invocation_(WithDevice(invocation, kept_)),
      network_(NetworkDevice(invocation_)), saved_(ReadSavedSettings(env.settings)),
      port_(serial_, env.pacer, scanner::kStaleInputQuietMs, scanner::kStaleInputLongestMs),
      quiet_(port_), channel_(quiet_, console_, state_),
      connection_(LinkContext{state_, console_, *this, channel_, messages_, env.pacer}),
      panel_(LinkContext{state_, console_, *this, channel_, messages_, env.pacer}) {
    sayPassedOver(env.settings, "the window's port is not read from it");
    if (env.ownSettings != nullptr) {
        sayPassedOver(*env.ownSettings, "nothing is read from it or kept in it");
        if (unread_.port) {
            Say(err_, "veldrix-cli's settings hold Port=" + *unread_.port +
                          ", which is no port number from 1 to 32: it is passed over");
        }
        if (unread_.baud) {
            Say(err_, "veldrix-cli's settings hold Baud=" + *unread_.baud +
                          ", which is neither 9600 nor 19200: it is passed over");
        }
    }
    // The console text is copied at once, since it holds the loss message only until something
    // else is written or cleared; takeLoss() may then put a network port's words over it.
    channel_.setDeviceLostHandler([this] {
        connection_.OnDeviceLost();
        lostMessage_ = console_.ConsoleText();
        takeLoss();
    });
    // Planned here already, so that portText() and where() have an answer before connect() is
    // called.
    portText_ = PlanConnection(invocation_, kept_, saved_.port).portText;
}

void Session::sayPassedOver(const SettingsStore& store, const std::string& what) {
    if (const std::string why = store.passedOver(); !why.empty()) {
        Say(err_, why + ": " + what);
    }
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

// One press of OPEN at one speed. NotFound means that the last message begins with kNotFound,
// which lets connect() go on to the next speed; every other outcome but a connection is Failed.
Session::Attempt Session::tryOpen(bool baud9600) {
    baud9600_ = baud9600;
    open_ = 1;
    // Without this, a message left by the attempt before could be taken for the outcome of this
    // one.
    messages_.clear();
    connection_.OnOpenClick();
    if (connection_.state() == LinkState::Connected && serial_.isOpen()) {
        baud_ = baud9600 ? scanner::kSlowBaud : scanner::kFastBaud;
        // Copied now because quieten() clears the console soon after.
        version_ = console_.ConsoleText();
        return Attempt::Connected;
    }
    // rfind with position 0 looks at the start only, so longer messages that begin with these
    // words match too.
    return messages_.lastInform().rfind(kNotFound, 0) == 0 ? Attempt::NotFound : Attempt::Failed;
}

int Session::connect() {
    const ConnectionPlan plan = PlanConnection(invocation_, kept_, saved_.port);
    portText_ = plan.portText;
    std::vector<int> tried;
    Attempt attempt = Attempt::NotFound;
    for (int baud : plan.bauds) {
        // A stop is looked at only from the second speed on: the first is tried in any case, so
        // `tried` is not empty when the plan has a speed.
        if (!tried.empty() && env_.stop.count() > 0) {
            break;
        }
        tried.push_back(baud);
        attempt = tryOpen(baud == scanner::kSlowBaud);
        // Only silence is worth another speed. With 9600 and 19200 planned, silence at 9600 leads
        // to 19200, while a port that fails to open ends the loop with 9600 alone in `tried`.
        if (attempt != Attempt::NotFound) {
            break;
        }
    }
    switch (attempt) {
    case Attempt::Connected:
        connected_ = true;
        // Must come before keep(), which hands baud_ on to Found(): on a raw connection the speed
        // tried says nothing about the line.
        if (network_ && network_->kind == net::DeviceKind::RawTcp) {
            baud_ = 0;
        }
        keep();
        quieten();
        return exit_code::kDone;
    case Attempt::NotFound:
        sayNotFound(tried);
        return exit_code::kNoScanner;
    case Attempt::Failed:
        break;
    }
    if (network_) {
        return sayNotOpened();
    }
    // Goes on to the window's line below when there are no plainer words, or when a stop cut the
    // run short.
    if (env_.stop.count() == 0 && saySerialNotOpened()) {
        return exit_code::kNoScanner;
    }
    // The window's error line: the port would not open, or its number is wrong.
    SayLines(err_,
             console_.ConsoleText().empty() ? std::string(kNotFound) : console_.ConsoleText());
    return console_.ConsoleText() == "Invalid Com Port" ? exit_code::kUsage : exit_code::kNoScanner;
}

std::string Session::recordedPort() const {
    if (invocation_.device) {
        return *invocation_.device;
    }
    return "COM" + (invocation_.port ? std::to_string(*invocation_.port) : saved_.port);
}

std::string Session::where() const {
    if (invocation_.device) {
        return *invocation_.device;
    }
    const int port = commands::ParsePortNumber(portText_).value;
    return "port " + std::to_string(port) + " (" + PortDevice(env_.portsFolder, port) + ")";
}

// Returns true only when at least one line was said; on false, connect() falls back to the
// console's text. Who holds the device and whether a lock was left are asked for the same device
// that where() names.
bool Session::saySerialNotOpened() {
    const MaybeFailure& failure = port_.openFailure();
    if (!failure || network_) {
        return false;
    }
    const std::string device =
        invocation_.device
            ? *invocation_.device
            : PortDevice(env_.portsFolder, commands::ParsePortNumber(portText_).value);
    const std::vector<std::string> lines = PortNotOpenedWords(
        *failure, where(), device, env_.portHolder(device), env_.leftLock(device));
    for (const std::string& line : lines) {
        Say(err_, line);
    }
    return !lines.empty();
}

void Session::sayNotFound(const std::vector<int>& tried) {
    const std::string where = this->where();
    std::string speeds;
    for (int baud : tried) {
        // Speeds 9600 and 19200 give "9600 or 19200"; a single one stands alone.
        speeds += (speeds.empty() ? "" : " or ") + std::to_string(baud);
    }
    const std::string atTheScanner = "on the scanner, hold E for 2 s until RMT shows";
    if (network_ && network_->kind == net::DeviceKind::RawTcp) {
        Say(err_, std::string(kNotFound) + " on " + where +
                      " (at the speed of ser2net's connector line)");
        Say(err_, "ser2net answered, the scanner did not: " + atTheScanner +
                      "; on the scanner's machine, check the device and the speed (9600 or "
                      "19200, 8N1) of ser2net's connector line, and the cable");
        return;
    }
    Say(err_, std::string(kNotFound) + " on " + where + " at " + speeds + " baud");
    // The hint about --baud auto makes sense only when one speed was tried.
    if (tried.size() == 1) {
        Say(err_, "--baud auto tries both speeds; " + atTheScanner);
    } else if (network_) {
        Say(err_, "ser2net answered, the scanner did not: " + atTheScanner +
                      "; on the scanner's machine, check the device of ser2net's connector "
                      "line, and the cable");
    } else {
        Say(err_, atTheScanner + ", and check the cable and the port");
    }
}

// Every path returns kNoScanner; what differs is the words. With no failure kept by the port, the
// console's text is said, or kNotFound when that is empty.
int Session::sayNotOpened() {
    // A stop ends the waits of the connection; the stop is what the run reports.
    if (env_.stop.count() > 0) {
        return exit_code::kNoScanner;
    }
    const MaybeFailure& failure = port_.openFailure();
    if (!failure) {
        Say(err_, console_.ConsoleText().empty() ? std::string(kNotFound) : console_.ConsoleText());
        return exit_code::kNoScanner;
    }
    Say(err_, failure->description); // it names the host
    if (!failure->nextStep.empty()) {
        Say(err_, failure->nextStep);
    }
    return exit_code::kNoScanner;
}

void Session::takeLoss() {
    if (network_) {
        // The port keeps its own words for how the connection ended.
        if (const MaybeFailure failure = serial_.readAll().failure) {
            lostMessage_ = "RADIO DISCONNECTED: " + failure->description;
            lostNextStep_ = failure->nextStep;
        }
    }
}

// Writes only when something changed. A failed write is said but does not fail the run, and kept_
// takes the new value either way.
void Session::keep() {
    SettingsStore* store = env_.ownSettings;
    if (store == nullptr || !keeps_) {
        return;
    }
    const KeptConnection found = Found(invocation_, kept_, portText_, baud_);
    if (found == kept_) {
        return;
    }
    KeepConnection(*store, kept_, found);
    kept_ = found;
    // The run goes on: only the next one starts elsewhere.
    if (const MaybeFailure failure = store->lastWriteFailure()) {
        Say(err_, "where the scanner was found could not be kept: " + failure->description);
    }
}

// The lines go out as one write, each ended by kCrLf. The answers are waited for only when the
// write went through, and an incomplete wait is let pass.
void Session::quieten() {
    std::string lines;
    for (const std::string& line : commands::ReportsOff()) {
        lines += line;
        lines += kCrLf;
    }
    if (!channel_.WriteOutput(lines)) {
        (void)awaitAnswers();
    }
    // Leaves the console empty for the run's first command, so that these answers are not read as
    // its own.
    console_.ClearConsole();
}

// Works in two steps: one turn of the event loop lets the channel's handler deliver its message,
// and only if none came is one made up here. A message already there is kept, so the first reason
// stands.
bool Session::deviceGone() {
    if (lostMessage_.empty() && connection_.state() == LinkState::Connected && !serial_.isOpen()) {
        env_.pacer.yieldOnce(); // the port reports a loss from the event loop, a moment later
    }
    // connected_ keeps a port that never opened from being told as a lost one.
    if (lostMessage_.empty() && !serial_.isOpen() && connected_) {
        lostMessage_ = "RADIO DISCONNECTED: the device on Com Port " +
                       portName(commands::ParsePortNumber(portText_).value) + " is gone";
        takeLoss();
    }
    return !lostMessage_.empty();
}

// The stop count is asked again through the lambda during the wait, so a signal arriving midway
// can end it; the result is then false unless all answers are in.
bool Session::awaitAnswers() {
    AnswerWait wait;
    wait.pacing = Pacing::AwaitAnswers;
    wait.stop = [this] { return env_.stop.count() > 0; };
    return WaitForAnswers(env_.pacer, channel_, wait).complete;
}

// The destructor calls this again after an explicit close(), so it has to bear being run twice.
void Session::close() {
    connection_.Shutdown();
    open_ = 0;
}

void SayGone(std::ostream& err, const Session& session) {
    Say(err, session.goneMessage());
    if (!session.goneNextStep().empty()) {
        Say(err, session.goneNextStep());
    }
}

} // namespace veldrix::cli
