/*
 * Opens the line to the scanner, finds the speed at which it answers, and passes the open line
 * between a standing user and a lease. connectTo has plan build a new Line, probes it with tryOpen
 * at one speed after another, and ends in connected or failed. The waits run the event loop, so a
 * disconnect can arrive in the middle of a connect: it sets cancel_ and closes the port, and
 * connectTo, still on the stack, cleans up. Listeners hear of a new state through setState, so
 * news_ and facts_ must be filled before it is called.
 */
#include "desk/connection_link.h"

#include "channels/scanner.h"
#include "link/answer_wait.h"
#include "link/commands.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_serial_port.h"
#include "settings/saved_port.h"

#include <QMetaObject>

namespace veldrix::desk {

namespace {

// tryOpen takes a message starting with these words as silence at that speed, and only then is the
// next speed tried. The text must therefore match the start of what the port connection reports.
constexpr const char* kNotFound = "RADIO NOT FOUND";

// The probe's answer as it may be shown: its printable characters.
std::string Printable(const std::string& text) {
    std::string shown;
    for (char c : text) {
        // Keeps 0x20 to 0x7E, so an answer "VR1.00" followed by a carriage return is shown as
        // "VR1.00".
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) {
            shown += c;
        }
    }
    return shown;
}

} // namespace

// The order of the members matters: each layer is built on the ones declared above it, and
// destruction runs in reverse, so the connection goes first and the raw port last.
struct DeskLink::Line {
    Line(std::unique_ptr<SerialPort> port, DeskLink& link, Pacer& pacer)
        : raw(std::move(port)),
          clean(*raw, pacer, scanner::kStaleInputQuietMs, scanner::kStaleInputLongestMs),
          quiet(clean), channel(quiet, console, state),
          connection(LinkContext{state, console, link, channel, link, pacer}) {}

    std::unique_ptr<SerialPort> raw;
    CleanPort clean;    // nothing an earlier program left on the line is read as an answer
    UnaskedLines quiet; // nor a report the scanner sends unasked
    RunState state;     // declared before the channel, which holds it
    BufferConsole console;
    CommandChannel channel;
    PortConnection connection;
};

PortLease::~PortLease() {
    link_.giveBack();
}

CommandChannel& PortLease::channel() {
    return link_.line_->channel;
}

RunState& PortLease::state() {
    return link_.line_->state;
}

BufferConsole& PortLease::console() {
    return link_.line_->console;
}

Pacer& PortLease::pacer() {
    return link_.services_.pacer;
}

const LinkFacts& PortLease::facts() const {
    return link_.facts_;
}

// Also true after a plain disconnect during the lease, because the closed port counts as well as
// gone_.
bool PortLease::deviceGone() const {
    return link_.gone_ || !link_.line_->clean.isOpen();
}

const LinkNews& PortLease::news() const {
    return link_.news_;
}

DeskLink::DeskLink(LinkServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// The user is told to drop the port here, so it must still exist or have been taken off with
// setUser(nullptr).
DeskLink::~DeskLink() {
    cancel_ = true;
    if (state_ == State::Connected) {
        takeBackFromUser();
    }
}

// A kept device wins over a port number, and the window's saved port is read only when neither is
// kept.
ConnectionWanted DeskLink::remembered() {
    const KeptConnection kept = ReadKeptConnection(services_.kept);
    ConnectionWanted wanted;
    if (!kept.device.empty()) {
        wanted.device = kept.device;
    } else {
        wanted.port = PortNumber(kept.port.empty() ? SavedWindowPort(services_.window) : kept.port);
    }
    wanted.baud = kept.baud;
    return wanted;
}

bool DeskLink::connectTo(const ConnectionWanted& wanted) {
    if (state_ == State::Connecting) {
        return false;
    }
    disconnect();
    cancel_ = false;
    gone_ = false;
    facts_ = {};
    news_ = {"Connecting to the scanner...", "", false};
    setState(State::Connecting);
    if (!plan(wanted)) {
        setState(State::Closed);
        return false;
    }
    std::vector<int> tried;
    Attempt attempt = Attempt::NotFound;
    // Only NotFound leads on to the next speed. With 9600 and 19200 planned and an answer at the
    // second, tried ends as {9600, 19200}, so its last entry is the speed that worked.
    for (int baud : bauds_) {
        if (cancel_) {
            break;
        }
        tried.push_back(baud);
        attempt = tryOpen(baud);
        if (attempt != Attempt::NotFound) {
            break;
        }
    }
    // Tested before the attempt's result, so that a probe which succeeded just as the user stopped
    // it still ends with a closed port.
    if (cancel_) {
        (void)line_->clean.close();
        bury();
        news_ = {"Connecting was stopped: the port is closed", "", false};
        setState(State::Closed);
        return false;
    }
    if (attempt == Attempt::Connected) {
        connected(tried.back());
        // connected() waits too and may end in Closed, so the state decides the result, not the
        // probe.
        return state_ == State::Connected;
    }
    failed(attempt, tried);
    (void)line_->clean.close();
    bury();
    setState(State::Closed);
    return false;
}

// Fills facts_, bauds_ and line_ from what was wanted. On false it has put the reason in news_,
// which connectTo leaves as it is.
bool DeskLink::plan(const ConnectionWanted& wanted) {
    kept_ = ReadKeptConnection(services_.kept);
    wanted_ = wanted;
    wanted_.device = DeviceToOpen(wanted, kept_);
    std::optional<net::DeviceText> device;
    if (wanted_.device) {
        const net::ParsedDevice parsed = net::ParseDeviceText(*wanted_.device);
        if (!parsed.device) {
            news_ = NoDeviceNews(*wanted_.device, parsed.problem);
            return false;
        }
        device = parsed.device;
    }
    const ConnectionPlan planned =
        PlanConnection(wanted_, kept_, SavedWindowPort(services_.window));
    facts_.portText = planned.portText;
    bauds_ = planned.bauds;
    facts_.device = wanted_.device;
    LinkPlace& place = facts_.place;
    // The place takes one of three forms: a network name, a local path, or a numbered port such as
    // "port 3 (/dev/ttyUSB0)". Only the two local ones fill place.device, which failed() later
    // uses to look for a holder.
    if (device && net::IsNetwork(*device)) {
        place.where = net::DeviceName(*device);
        place.network = true;
        place.rawNetwork = device->kind == net::DeviceKind::RawTcp;
    } else if (device) {
        place.where = device->path;
        place.device = LocalDevicePath(device->path);
    } else if (const std::optional<int> port = PortNumber(facts_.portText)) {
        place.device = ResolvePortName(*port, services_.portsFolder);
        place.where = "port " + std::to_string(*port) + " (" + place.device + ")";
    } else {
        news_ = {"No port was given, and the window's saved port \"" + facts_.portText +
                     "\" is no port number from " + std::to_string(scanner::kMinPort) + " to " +
                     std::to_string(scanner::kMaxPort),
                 "Choose a port or a device: Scanner, Connect.", true};
        return false;
    }
    line_ = std::make_unique<Line>(services_.makePort(device, [this] { return cancel_; }), *this,
                                   services_.pacer);
    line_->channel.setDeviceLostHandler([this] { lost(); });
    return true;
}

// The port connection reads its controls back through LinkView, so the speed and the open value
// must be set before the click. The last message is cleared so that one from an earlier speed
// cannot be taken for this one's.
DeskLink::Attempt DeskLink::tryOpen(int baud) {
    baud9600_ = baud == scanner::kSlowBaud;
    open_ = 1;
    lastInform_.clear();
    line_->connection.OnOpenClick();
    if (line_->connection.state() == LinkState::Connected && line_->clean.isOpen()) {
        return Attempt::Connected;
    }
    return lastInform_.rfind(kNotFound, 0) == 0 ? Attempt::NotFound : Attempt::Failed;
}

void DeskLink::connected(int baud) {
    facts_.baud = facts_.place.rawNetwork ? 0 : baud;
    // The probe's answer has to be read before quieten(), which clears the console.
    facts_.version = Printable(line_->console.ConsoleText());
    keep(facts_.baud);
    quieten();
    if (cancel_ || gone_ || !line_->clean.isOpen()) {
        // The device went, or the user closed the port, while it was told to be quiet.
        if (!gone_) {
            news_ = {"Connecting was stopped: the port is closed", "", false};
        }
        (void)line_->clean.close();
        bury();
        setState(State::Closed);
        return;
    }
    // keep() may have left a note about a failed write in nextStep; it is carried over because
    // ConnectedNews makes the news afresh.
    const std::string kept = news_.nextStep;
    news_ = ConnectedNews(facts_.place, facts_.baud, facts_.version);
    news_.nextStep = kept;
    setState(State::Connected);
    if (user_ != nullptr) {
        user_->takePort(
            line_->quiet, [this] { lost(); }, facts_.baud);
    }
}

// Nothing is written when the connection found equals the one kept. A failed write does not undo
// the connection; it only becomes the next step shown.
void DeskLink::keep(int baud) {
    news_.nextStep.clear();
    const KeptConnection found = Found(wanted_, kept_, facts_.portText, baud);
    if (found == kept_) {
        return;
    }
    KeepConnection(services_.kept, kept_, found);
    kept_ = found;
    if (const MaybeFailure failure = services_.kept.lastWriteFailure()) {
        news_.nextStep = "Where the scanner was found could not be kept for the next time: " +
                         failure->description;
    }
}

// Sends the commands as one block, then clears the console and resets the answers, so that replies
// to them are not mistaken for replies to a later command.
void DeskLink::quieten() {
    std::string lines;
    for (const std::string& line : commands::ReportsOff()) {
        lines += line;
        lines += kCrLf;
    }
    if (!line_->channel.WriteOutput(lines)) {
        AnswerWait wait;
        wait.pacing = Pacing::AwaitAnswers;
        wait.stop = [this] { return cancel_ || gone_; };
        (void)WaitForAnswers(services_.pacer, line_->channel, wait);
    }
    line_->console.ClearConsole();
    line_->channel.answers().reset();
}

void DeskLink::failed(Attempt attempt, const std::vector<int>& tried) {
    if (attempt == Attempt::NotFound) {
        news_ = NotFoundNews(facts_.place, tried);
        return;
    }
    const MaybeFailure& failure = line_->clean.openFailure();
    if (!failure) {
        // Opened, then the probe could not be written: the port connection said why.
        news_ = {Printable(line_->console.ConsoleText()), "", true};
        if (news_.what.empty()) {
            news_.what = std::string(kNotFound) + " on " + facts_.place.where;
        }
        return;
    }
    std::optional<PortHolder> holder;
    // Asked only for a local device that failed as locked, and only if a finder was supplied:
    // calling an empty std::function throws.
    if (!facts_.place.network && HeldByAnother(*failure) && services_.holder) {
        holder = services_.holder(facts_.place.device);
    }
    news_ = NotOpenedNews(facts_.place, *failure, holder);
}

// Reached from the channel's handler or from the user's deviceLost callback. Both may report the
// same loss, so gone_ lets only the first one write the news.
void DeskLink::lost() {
    if (!line_) {
        return;
    }
    line_->connection.OnDeviceLost();
    if (state_ == State::Connecting) {
        return; // the probe ends on it, and says so
    }
    if (gone_ || state_ == State::Closed) {
        return;
    }
    gone_ = true;
    MaybeFailure failure;
    if (facts_.place.network) {
        // The port keeps its own words for how the connection ended.
        failure = line_->raw->readAll().failure;
    }
    news_ = GoneNews(facts_.place, failure);
    if (state_ == State::Connected) {
        takeBackFromUser();
    }
    // The line is not buried here, since a lease may still refer to it; giveBack or the next
    // disconnect does that.
    setState(State::Closed);
}

void DeskLink::disconnect() {
    if (state_ == State::Connecting) {
        // Inside the connect's waits: they end once the port is closed.
        cancel_ = true;
        // There is no line yet if a listener disconnects on the very signal that announces
        // Connecting; cancel_ alone then stops connectTo before its first probe.
        if (line_) {
            (void)line_->clean.close();
        }
        return;
    }
    if (state_ == State::Connected) {
        takeBackFromUser();
    }
    const bool lent = state_ == State::Lent;
    if (line_) {
        open_ = 0;
        (void)line_->clean.close();
    }
    // An already closed link keeps its news, so the reason for an earlier failure is not
    // overwritten.
    if (state_ != State::Closed) {
        news_ = {"Disconnected: the port is closed", "", false};
    }
    // A lease still points into the line, so burying waits for giveBack.
    if (!lent) {
        bury();
    }
    setState(State::Closed);
}

std::unique_ptr<PortLease> DeskLink::lend(const std::string& why) {
    if (state_ != State::Connected || !line_ || !line_->clean.isOpen()) {
        return nullptr;
    }
    // Set before yieldPort, whose wait runs the event loop: a second lend during that wait sees
    // Lent and gets nullptr.
    setState(State::Lent);
    if (user_ != nullptr) {
        user_->yieldPort(why);
    }
    // The wait for the watch's last answer runs the event loop.
    if (state_ != State::Lent || !line_ || !line_->clean.isOpen()) {
        return nullptr;
    }
    // The listener goes back from the user to the channel, and the lease starts with reset answers
    // and an empty console.
    line_->quiet.setListener(&line_->channel);
    line_->quiet.forget();
    line_->channel.answers().reset();
    line_->console.ClearConsole();
    return std::unique_ptr<PortLease>(new PortLease(*this));
}

void DeskLink::giveBack() {
    if (state_ != State::Lent) {
        // Disconnected or gone meanwhile: the line the lease held goes now.
        if (state_ == State::Closed) {
            bury();
        }
        return;
    }
    if (!line_ || !line_->clean.isOpen()) {
        setState(State::Closed);
        return;
    }
    line_->console.ClearConsole();
    setState(State::Connected);
    if (user_ != nullptr) {
        user_->takePort(
            line_->quiet, [this] { lost(); }, facts_.baud);
    }
}

// The old user is dropped before the new one takes the port. While the port is lent the user is
// only stored, and giveBack hands it the port later.
void DeskLink::setUser(PortUser* user) {
    if (state_ == State::Connected) {
        takeBackFromUser();
    }
    user_ = user;
    if (user_ != nullptr && state_ == State::Connected) {
        user_->takePort(
            line_->quiet, [this] { lost(); }, facts_.baud);
    }
}

void DeskLink::takeBackFromUser() {
    if (user_ != nullptr) {
        user_->dropPort();
    }
    if (line_) {
        line_->quiet.setListener(&line_->channel);
    }
}

// Moving the line out leaves line_ null, which the checks elsewhere rely on. If the link is
// destroyed before the queued call runs, Qt discards the call and dead_ goes with the other
// members.
void DeskLink::bury() {
    if (!line_) {
        return;
    }
    // Perhaps under a callback of the port itself: it goes once that has returned.
    dead_.push_back(std::move(line_));
    QMetaObject::invokeMethod(
        this, [this] { dead_.clear(); }, Qt::QueuedConnection);
}

// Emits even when the state stays the same. Directly connected slots run inside this call and may
// call back into the link.
void DeskLink::setState(State state) {
    state_ = state;
    emit changed();
}

std::string DeskLink::portName(int port) const {
    return facts_.device ? *facts_.device : std::to_string(port);
}

// The message is kept for tryOpen to examine, and no box is shown.
void DeskLink::inform(const std::string& text, MessageIcon) {
    lastInform_ = text;
}

} // namespace veldrix::desk
