#pragma once
// The Desk's one connection to the scanner. It opens the port as veldrix-cli does (the
// same plan: --port, --device or the connection veldrix-cli remembers, then the
// window's saved port; the speed given, or the one remembered and then the other),
// drains what an earlier program left on the line, probes, turns the scanner's
// unasked reports off, and keeps where it found the scanner in veldrix-cli's
// settings. Every failure is told with what was done and the next step.
//
// The port has one user at a time: the watch of the display (whoever set it with
// setWatch), or a transfer that takes a lease, which pauses the watch until the
// lease is given back. Waits run the event loop (the pacer's): the window never
// freezes, and a click during a wait never crashes it.

#include "channels/console.h"
#include "channels/run_state.h"
#include "desk/connection_words.h"
#include "link/command_channel.h"
#include "link/connection_plan.h"
#include "link/link_view.h"
#include "link/port_connection.h"
#include "link/unasked_lines.h"
#include "platform/clean_port.h"
#include "platform/message_boxes.h"
#include "platform/pacer.h"
#include "platform/port_holder.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::desk {

// The port for a device text (none: the numbered ports); its waits end when `stop` holds.
using PortMaker = std::function<std::unique_ptr<SerialPort>(
    const std::optional<net::DeviceText>& device, std::function<bool()> stop)>;
// Which program holds a local device, where the system tells it.
using HolderFinder = std::function<std::optional<PortHolder>(const std::string& device)>;

struct LinkServices {
    Pacer& pacer;
    SettingsStore& kept;   // veldrix-cli's remembered connection: read, and written on success
    SettingsStore& window; // the window's settings: only its saved port is read
    std::string portsFolder;
    PortMaker makePort;
    HolderFinder holder;
};

// Where the scanner was found, while connected.
struct LinkFacts {
    LinkPlace place;
    std::string portText;              // "3": the port number the window would show
    std::optional<std::string> device; // the device text opened; none for a numbered port
    int baud = 0;                      // 0 on a raw network port: ser2net sets the speed
    std::string version;               // the probe's answer ("VR1.00"), as it came
};

// The user of the port while connected and not lent: the Desk's watch of the display.
class PortUser {
public:
    virtual ~PortUser() = default;
    // The port is this user's from now on: it is to be its listener, and nothing is
    // owed on it. `deviceLost` is to be called when the port tells it the device went.
    // `baud`: the line's speed; 0 on a raw network port, whose speed is ser2net's.
    virtual void takePort(UnaskedLines& port, std::function<void()> deviceLost, int baud) = 0;
    // Another needs the port for `why`: from now on nothing is sent. May wait (on the
    // event loop) for an answer still owed; afterwards the port is no longer listened to.
    virtual void yieldPort(const std::string& why) = 0;
    // The port is closed or gone: nothing more is sent.
    virtual void dropPort() = 0;
};

class DeskLink;

// The port lent to a transfer, with what the window's transfers work with. Giving it
// back (destroying it) hands the port to the watch again, which polls the whole display
// first.
class PortLease {
public:
    ~PortLease();
    PortLease(const PortLease&) = delete;
    PortLease& operator=(const PortLease&) = delete;

    CommandChannel& channel();
    RunState& state();
    BufferConsole& console();
    Pacer& pacer();
    const LinkFacts& facts() const;
    // The device went away while lent; then news() says so.
    bool deviceGone() const;
    const LinkNews& news() const;

private:
    friend class DeskLink;
    explicit PortLease(DeskLink& link) : link_(link) {}
    DeskLink& link_;
};

class DeskLink : public QObject, private LinkView, private MessageBoxes {
    Q_OBJECT

public:
    enum class State {
        Closed,
        Connecting,
        Connected, // the port is the watch's (or nobody's)
        Lent,      // a lease holds the port
    };

    explicit DeskLink(LinkServices services, QObject* parent = nullptr);
    ~DeskLink() override;
    DeskLink(const DeskLink&) = delete;
    DeskLink& operator=(const DeskLink&) = delete;

    // The connection the dialog offers first: what veldrix-cli would use without options.
    ConnectionWanted remembered();
    // Connects as planned for `wanted` (a connection held before is closed first).
    // True when the scanner answered; news() says what happened either way. Runs the
    // event loop while it waits; a second call meanwhile is refused (false).
    bool connectTo(const ConnectionWanted& wanted);
    // Closes the port (a lease still held keeps nothing: its channel is closed).
    void disconnect();

    State state() const { return state_; }
    bool connected() const { return state_ == State::Connected || state_ == State::Lent; }
    const LinkNews& news() const { return news_; }
    const LinkFacts& facts() const { return facts_; }

    // The port for a transfer, `why` in words ("reading the scanner's channels"): the
    // watch pauses saying so. Nullptr when not connected or already lent.
    std::unique_ptr<PortLease> lend(const std::string& why);

    // Who polls while connected and not lent; nullptr for nobody. A user outlives the
    // link, or is taken off (nullptr) before it goes.
    void setUser(PortUser* user);

signals:
    // The state, the news or the facts changed.
    void changed();

private:
    friend class PortLease;
    enum class Attempt { Connected, NotFound, Failed };

    // The port and the layers on it, made anew for each connection.
    struct Line;

    bool plan(const ConnectionWanted& wanted);
    Attempt tryOpen(int baud);
    void connected(int baud);
    void quieten();
    void keep(int baud);
    void failed(Attempt attempt, const std::vector<int>& tried);
    void lost();
    void giveBack();
    void setState(State state);
    // The port back from the watch, to be listened to by the line's channel.
    void takeBackFromUser();
    // The line goes once the callback under way (perhaps its port's own) has returned.
    void bury();

    // LinkView: the port connection's controls, answered from the plan.
    int openValue() const override { return open_; }
    void setOpenValue(int value) override { open_ = value; }
    std::string comPortText() const override { return facts_.portText; }
    std::string portName(int port) const override;
    bool baud9600Selected() const override { return baud9600_; }
    void showLinkState(LinkState) override {}
    int attValue() const override { return 0; }
    std::string freqText() const override { return {}; }
    void setFreqText(const std::string&) override {}
    std::string commandText() const override { return {}; }
    // MessageBoxes: the probe's boxes, caught.
    void inform(const std::string& text, MessageIcon icon) override;
    bool confirm(const std::string&) override { return false; }

    LinkServices services_;
    std::unique_ptr<Line> line_;
    std::vector<std::unique_ptr<Line>> dead_; // closed lines, dropped from the event loop
    ConnectionWanted wanted_;
    std::vector<int> bauds_; // the speeds the plan tries, in order
    KeptConnection kept_;
    State state_ = State::Closed;
    LinkNews news_;
    LinkFacts facts_;
    PortUser* user_ = nullptr;
    std::string lastInform_;
    int open_ = 0;
    bool baud9600_ = true;
    bool cancel_ = false; // a disconnect or the end during a connect
    bool gone_ = false;   // the device went away while connected
};

} // namespace veldrix::desk
