#pragma once
// A scanner that ser2net serves on another machine, as a port like the serial one: a
// TCP connection on QTcpSocket, raw or with telnet and RFC 2217. It only ever
// connects out; nothing here listens. Notifications come on the event loop.

#include "platform/net/com_port_client.h"
#include "platform/net/device_text.h"
#include "platform/net/network_trouble.h"
#include "platform/serial_port.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace veldrix {

class QtNetworkPort : public QObject, public SerialPort {
    Q_OBJECT
public:
    explicit QtNetworkPort(net::DeviceText device);
    ~QtNetworkPort() override;

    // A wait inside open() (the name, the connection, telnet's answers) ends when this
    // holds: a stop signal needs no network timeout to be heard.
    void setStop(std::function<bool()> stop) { stop_ = std::move(stop); }

    // Connects (the port number is not used: the device text names the place). Raw:
    // returns once the server has had a moment to refuse or to show it speaks telnet.
    // RFC 2217: once the server has confirmed `baud`, 8N1 and no flow control. A
    // ser2net that says its port or device is in use is asked again for a while first.
    MaybeFailure open(int port, int baud) override;
    MaybeFailure close() override;
    bool isOpen() const override { return open_; }
    bool deviceGone() const override { return gone_ && !open_; }
    MaybeFailure write(std::string_view bytes) override;
    ReadResult readAll() override;
    MaybeFailure discardInput() override;
    void setListener(SerialListener* listener) override { listener_ = listener; }
    int roundTripMs() const override { return roundTripMs_; }

private:
    MaybeFailure attempt(int baud);
    MaybeFailure connectSocket();
    MaybeFailure settleRaw();
    MaybeFailure negotiate();
    // Handles events until `done` holds, the deadline passes, the connection ends or a
    // stop comes; true when `done` held.
    bool waitFor(const std::function<bool()>& done, std::int64_t deadlineMs);
    std::int64_t nowMs() const { return clock_.elapsed(); }
    bool stopped() const { return stop_ && stop_(); }
    // The failure of `trouble`, kept as the last one.
    Failure trouble(net::Trouble trouble, const std::string& detail = {});
    // Why the connection ended before the port was open: ser2net's refusal when it gave
    // one, else `otherwise`.
    Failure endedWhileOpening(net::Trouble otherwise);
    void onReadyRead();
    void onEnded();
    void lose(const Failure& failure);
    void take(const QByteArray& bytes);

    net::DeviceText device_;
    QTcpSocket socket_;
    QElapsedTimer clock_;
    QTimer wake_;
    std::function<bool()> stop_;
    std::optional<net::ComPortClient> telnet_;
    SerialListener* listener_ = nullptr;
    std::string input_; // data received, not yet read
    std::string first_; // the first data of this connection, for ser2net's refusals
    bool open_ = false;
    bool opening_ = false;
    bool closing_ = false;
    bool ended_ = false;       // the connection ended (the server closed it, or it broke)
    bool lostPending_ = false; // lost; the listener is yet to hear of it
    bool gone_ = false;
    Failure lost_;
    std::string endedText_; // the system's words for how it ended
    int roundTripMs_ = 0;
    net::Trouble trouble_ = net::Trouble::Other;
    int lookupId_ = -1;              // the name lookup under way, -1 when none is
    std::optional<QHostInfo> found_; // its answer
};

} // namespace veldrix
