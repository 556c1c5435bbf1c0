/*
 * Opens a TCP connection step by step inside open(), then serves reads and writes from it. Each
 * step of opening waits in waitFor(), which runs the event loop, so the socket's slots fire in the
 * middle of open(); opening_ and closing_ tell them to leave the reporting to the code under way.
 * Received bytes pass through take(), which strips telnet when it is in use, fills input_ for
 * readAll() and keeps the first bytes in first_, where a refusal is looked for. An open connection
 * that breaks goes through lose(), which tells the listener later, from the event loop.
 */
#include "platform/qt/qt_network_port.h"

#include "platform/net/network_timing.h"
#include "platform/net/telnet.h"
#include "platform/qt/qt_serial_port.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QMetaObject>
#include <algorithm>
#include <exception>

#if defined(__linux__)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace veldrix {

namespace {

using net::Trouble;

// ours: after connecting to a raw port, the moment given to ser2net to refuse
// ("Port already in use" and the end of the connection) or to show it speaks telnet;
// it does either at once when it accepts. Plus the round trips.
constexpr int kRawSettleMs = 50;

std::string Text(const QString& text) {
    return text.toStdString();
}

// Rounds up, so that a measured time above zero counts as at least 1 ms: 200000 ns gives 1, and
// 1000001 ns gives 2.
int CeilMs(qint64 ns) {
    return static_cast<int>((ns + 999999) / 1000000);
}

// Acknowledges what came at once. ser2net writes an answer in small pieces, and holds
// each piece back (Nagle) until the one before is acknowledged: a delayed
// acknowledgement here would hold the end of every answer up to 40 ms. Linux forgets
// the setting after a while, so it is given after every read.
void AcknowledgeAtOnce(const QTcpSocket& socket) {
#if defined(__linux__)
    const int one = 1;
    ::setsockopt(static_cast<int>(socket.socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &one,
                 sizeof one);
#else
    (void)socket;
#endif
}

} // namespace

QtNetworkPort::QtNetworkPort(net::DeviceText device) : device_(std::move(device)) {
    clock_.start();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&socket_, &QTcpSocket::readyRead, this, &QtNetworkPort::onReadyRead);
    connect(&socket_, &QTcpSocket::disconnected, this, &QtNetworkPort::onEnded);
    // A connection attempt that fails gives no disconnected(), so without this the wait in
    // connectSocket() would run on to its deadline. When both signals come for one ending,
    // onEnded() acts on the first.
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (socket_.state() == QAbstractSocket::ConnectedState ||
            socket_.state() == QAbstractSocket::UnconnectedState) {
            onEnded();
        }
    });
}

QtNetworkPort::~QtNetworkPort() {
    // Cleared before close(), so that nothing the closing sets off can reach the listener.
    listener_ = nullptr;
    close();
}

// The kind is kept beside the returned failure because open() decides by it whether the server was
// merely busy and is worth asking again.
Failure QtNetworkPort::trouble(Trouble kind, const std::string& detail) {
    trouble_ = kind;
    return net::TroubleFailure(kind, device_, detail);
}

MaybeFailure QtNetworkPort::open(int /*port*/, int baud) {
    if (open_) {
        return Failure{static_cast<int>(QAbstractSocket::OperationError), "Device is already open"};
    }
    gone_ = false;
    lostPending_ = false;
    const std::int64_t start = nowMs();
    for (;;) {
        MaybeFailure failure = attempt(baud);
        const bool busy =
            failure && (trouble_ == Trouble::InUse || trouble_ == Trouble::DeviceInUse);
        // The time is looked at between attempts only, so an attempt begun just before the limit
        // still runs to its own end.
        if (!busy || nowMs() - start >= net::kBusyRetryMs || stopped()) {
            return failure;
        }
        (void)waitFor([] { return false; }, nowMs() + net::kBusyRetryPauseMs);
    }
}

// Makes one connection from a clean state: bytes or a telnet stage left from a refused attempt
// would otherwise be taken for the new server's answer. open_ is set last, so until then the
// listener hears of no data and write() refuses.
MaybeFailure QtNetworkPort::attempt(int baud) {
    opening_ = true;
    ended_ = false;
    endedText_.clear();
    input_.clear();
    first_.clear();
    telnet_.reset();
    MaybeFailure failure = connectSocket();
    if (!failure) {
        if (device_.kind == net::DeviceKind::Rfc2217) {
            telnet_.emplace(static_cast<std::uint32_t>(baud));
            failure = negotiate();
        } else {
            failure = settleRaw();
        }
    }
    opening_ = false;
    if (failure) {
        // closing_ marks the ending as our own; without it abort()'s disconnected() would be
        // recorded by onEnded() as the connection's end.
        closing_ = true;
        socket_.abort();
        closing_ = false;
        gone_ = false; // it never was open: nothing went away
        return failure;
    }
    open_ = true;
    qCDebug(lcLink) << "connected to" << QString::fromStdString(net::DeviceName(device_))
                    << "round trip" << roundTripMs_ << "ms";
    return std::nullopt;
}

// One deadline covers the name lookup and the tries of every address together. Addresses are tried
// in the order given, and the first to connect wins; if none does, the reason of the last one
// tried is returned.
MaybeFailure QtNetworkPort::connectSocket() {
    const std::int64_t deadline = nowMs() + net::kConnectDeadlineMs;
    QList<QHostAddress> addresses;
    QHostAddress literal;
    const QString host = QString::fromStdString(device_.host);
    if (literal.setAddress(host)) {
        addresses.push_back(literal);
    } else {
        // The answer is kept only for the lookup still wanted: one given up on may
        // still come.
        found_.reset();
        lookupId_ = QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
            if (info.lookupId() == lookupId_) {
                found_ = info;
            }
        });
        const bool answered = waitFor([this] { return found_.has_value(); }, deadline);
        const int lookup = lookupId_;
        lookupId_ = -1;
        if (!answered) {
            QHostInfo::abortHostLookup(lookup);
            if (stopped()) {
                return trouble(Trouble::Other, "stopped");
            }
            return trouble(Trouble::NameNotResolved, "no answer from the name service");
        }
        if (found_->error() != QHostInfo::NoError || found_->addresses().isEmpty()) {
            return trouble(Trouble::NameNotResolved, Text(found_->errorString()));
        }
        addresses = found_->addresses();
    }

    MaybeFailure failure;
    for (const QHostAddress& address : addresses) {
        // The failure of the address before has set ended_, and waitFor() gives up at once while
        // it holds.
        ended_ = false;
        // Started afresh for each address, so that failed tries do not lengthen the measured round
        // trip.
        QElapsedTimer took;
        took.start();
        socket_.connectToHost(address, static_cast<quint16>(device_.port));
        const bool connected = waitFor(
            [this] { return socket_.state() == QAbstractSocket::ConnectedState; }, deadline);
        if (connected) {
            // The handshake took one round trip of the network.
            roundTripMs_ = CeilMs(took.nsecsElapsed());
            socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
            ended_ = false;
            return std::nullopt;
        }
        // Both are taken before abort(), so that closing the socket cannot change what it says of
        // the failure.
        const QAbstractSocket::SocketError error = socket_.error();
        const std::string said = Text(socket_.errorString());
        closing_ = true;
        socket_.abort();
        closing_ = false;
        if (stopped()) {
            return trouble(Trouble::Other, "stopped");
        }
        // Out of time: the reason an earlier address gave is preferred to a plain "no answer" for
        // the one cut off.
        if (nowMs() >= deadline) {
            return failure.value_or(trouble(Trouble::NoAnswer));
        }
        switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            failure = trouble(Trouble::Refused);
            break;
        case QAbstractSocket::NetworkError:
            failure = trouble(Trouble::Unreachable, said);
            break;
        case QAbstractSocket::SocketTimeoutError:
            failure = trouble(Trouble::NoAnswer);
            break;
        case QAbstractSocket::HostNotFoundError:
            failure = trouble(Trouble::NameNotResolved, said);
            break;
        default:
            failure = trouble(Trouble::Other, said);
            break;
        }
    }
    return failure.value_or(trouble(Trouble::NameNotResolved, "no address"));
}

// Here silence means success, so the wait runs its full length unless the server closes or a stop
// comes. Telnet bytes make take() call lose(), which sets gone_ but not ended_; that is why gone_
// is looked at separately once the wait is over.
MaybeFailure QtNetworkPort::settleRaw() {
    // ser2net refuses or negotiates the moment it accepts: both are on their way now.
    const std::int64_t deadline =
        nowMs() + kRawSettleMs + static_cast<std::int64_t>(net::kRoundTripsAllowed) * roundTripMs_;
    (void)waitFor([this] { return ended_; }, deadline);
    if (gone_) {
        return lost_; // telnet's bytes came
    }
    if (ended_) {
        return endedWhileOpening(Trouble::Dropped);
    }
    return std::nullopt;
}

// Waits first for a sign of telnet, then for the line settings to be confirmed, and, where a
// refusal may be on its way, for the close that follows it. After each wait ended_ is asked before
// the stage, because a server that refused may have left the stage anywhere, and its own words in
// first_ say more.
MaybeFailure QtNetworkPort::negotiate() {
    using Stage = net::ComPortClient::Stage;
    const int roundTrips = net::kRoundTripsAllowed * roundTripMs_;
    const std::int64_t greeted = nowMs() + net::kTelnetGreetingMs + roundTrips;
    (void)waitFor([this] { return telnet_->stage() != Stage::Waiting; }, greeted);
    if (ended_) {
        return endedWhileOpening(Trouble::Dropped);
    }
    if (telnet_->stage() == Stage::Waiting) {
        return trouble(stopped() ? Trouble::Other : Trouble::NotTelnet, stopped() ? "stopped" : "");
    }
    QElapsedTimer took;
    took.start();
    const std::int64_t confirmed = nowMs() + net::kLineConfirmMs + roundTrips;
    (void)waitFor([this] { return telnet_->stage() != Stage::Negotiating; }, confirmed);
    // ser2net's refusal comes after its greeting, as data; then it closes.
    if (ended_ || (telnet_->stage() == Stage::Negotiating && !first_.empty())) {
        (void)waitFor([this] { return ended_; }, nowMs() + roundTrips + kRawSettleMs);
        if (ended_) {
            return endedWhileOpening(Trouble::Dropped);
        }
    }
    switch (telnet_->stage()) {
    case Stage::Ready:
        // The larger of the two measures is kept: a handshake of 3 ms and a negotiation of 20 ms
        // give 20. A negotiation that was finished before its wait began measures next to nothing
        // and changes nothing.
        roundTripMs_ = std::max(roundTripMs_, CeilMs(took.nsecsElapsed()));
        return std::nullopt;
    case Stage::NotTelnet:
        return trouble(Trouble::NotTelnet, telnet_->detail());
    case Stage::Refused:
        return trouble(Trouble::NoComPortOption);
    case Stage::Mismatch:
        return trouble(Trouble::LineMismatch, telnet_->detail());
    // Neither confirmed nor refused: the time ran out or a stop came, which the return below tells
    // apart.
    case Stage::Waiting:
    case Stage::Negotiating:
        break;
    }
    return stopped() ? trouble(Trouble::Other, "stopped") : trouble(Trouble::LineUnconfirmed);
}

// Goes from the most telling reason to the least: the refusal read from first_, then telnet's own
// finding, then the system's words. onEnded() uses it for a port already open too.
Failure QtNetworkPort::endedWhileOpening(Trouble otherwise) {
    if (const std::optional<net::Ser2netRefusal> refusal = net::ReadSer2netRefusal(first_)) {
        return trouble(refusal->trouble, refusal->detail);
    }
    if (telnet_ && telnet_->stage() == net::ComPortClient::Stage::NotTelnet) {
        return trouble(Trouble::NotTelnet, telnet_->detail());
    }
    return trouble(otherwise, endedText_);
}

bool QtNetworkPort::waitFor(const std::function<bool()>& done, std::int64_t deadlineMs) {
    for (;;) {
        // Asked before the deadline and the ending are looked at, so a condition met during the
        // last pass of events still counts, even if the connection ended in that same pass.
        if (done()) {
            return true;
        }
        const std::int64_t left = deadlineMs - nowMs();
        if (left <= 0 || stopped() || (ended_ && !done())) {
            return false;
        }
        // No slot hangs on this timer: its timeout is only an event for the blocked
        // processEvents() to return on, without which a silent network would hold the wait past
        // its deadline.
        wake_.start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

MaybeFailure QtNetworkPort::close() {
    telnet_.reset();
    if (!open_ && socket_.state() == QAbstractSocket::UnconnectedState) {
        return std::nullopt;
    }
    open_ = false;
    closing_ = true;
    socket_.flush();
    socket_.disconnectFromHost();
    // The socket stays in its closing state while bytes are still unsent; abort() drops them
    // rather than wait for a slow peer.
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        socket_.abort();
    }
    closing_ = false;
    qCDebug(lcLink) << "closed" << QString::fromStdString(net::DeviceName(device_));
    return std::nullopt;
}

MaybeFailure QtNetworkPort::write(std::string_view bytes) {
    if (!open_) {
        return gone_ ? lost_ : PortNotOpen();
    }
    qCDebug(lcLink).noquote() << "write"
                              << TraceText(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string wire = telnet_ ? telnet_->send(bytes) : std::string(bytes);
    const auto size = static_cast<qint64>(wire.size());
    // A short count is not tried again: the connection is given up, and lose() has filled lost_ by
    // the time it is returned.
    if (socket_.write(wire.data(), size) != size) {
        lose(trouble(Trouble::Dropped, Text(socket_.errorString())));
        return lost_;
    }
    // write() only fills Qt's buffer; the callers pace the scanner from the moment the
    // bytes leave.
    socket_.flush();
    // flush() can signal a break from within; onEnded() and lose() have then already run inside
    // this call and cleared open_.
    if (!open_) { // it broke while writing
        return gone_ ? lost_ : PortNotOpen();
    }
    return std::nullopt;
}

ReadResult QtNetworkPort::readAll() {
    if (!open_) {
        return {{}, gone_ ? lost_ : PortNotOpen()};
    }
    std::string text;
    // The swap hands over all that has come and leaves input_ empty in one step. An empty text
    // without a failure just means that nothing is waiting.
    text.swap(input_);
    if (!text.empty()) {
        qCDebug(lcLink).noquote() << "read"
                                  << TraceText(text.data(), static_cast<qsizetype>(text.size()));
    }
    return {std::move(text), std::nullopt};
}

MaybeFailure QtNetworkPort::discardInput() {
    if (!open_) {
        return gone_ ? lost_ : PortNotOpen();
    }
    // What Qt holds already goes through telnet too, so that its commands are answered.
    take(socket_.readAll());
    input_.clear();
    qCDebug(lcLink) << "input discarded";
    return std::nullopt;
}

void QtNetworkPort::take(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return;
    }
    AcknowledgeAtOnce(socket_);
    const std::string_view piece(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::string data;
    if (telnet_) {
        data = telnet_->receive(piece);
        // Telnet's answers go out at once, also during open(): negotiate() itself sends nothing
        // and only watches the stage move on.
        const std::string answer = telnet_->takeOutput();
        if (!answer.empty()) {
            socket_.write(answer.data(), static_cast<qint64>(answer.size()));
            socket_.flush();
        }
    } else {
        // Only the first bytes of a raw connection are judged. Once first_ holds something, the
        // same bytes are ordinary data from the scanner.
        if (first_.empty() && input_.empty() && net::telnet::BeginsWithNegotiation(piece)) {
            lose(trouble(Trouble::TelnetOnRaw));
            return;
        }
        data.assign(piece);
    }
    // Cuts within a piece as well: were the limit 10 with 8 bytes kept, 2 more would be added and
    // the rest would go to input_ alone.
    if (first_.size() < net::kFirstDataKept) {
        first_ += data.substr(0, net::kFirstDataKept - first_.size());
    }
    input_ += data;
}

void QtNetworkPort::onReadyRead() {
    if (socket_.state() != QAbstractSocket::ConnectedState || gone_) {
        return;
    }
    take(socket_.readAll());
    // While open() is under way the data stays where its waits can judge it. A piece that held
    // only telnet commands adds nothing, so the listener is not called over an empty input.
    if (input_.empty() || !open_ || opening_ || listener_ == nullptr) {
        return;
    }
    // Qt cannot carry an exception through its event loop: the program would end.
    try {
        listener_->OnComm();
    } catch (const std::exception& e) {
        qCWarning(lcLink, "received text was not handled: %s", e.what());
    }
}

// closing_ filters out the endings this class causes itself, and ended_ the second signal for the
// same ending.
void QtNetworkPort::onEnded() {
    if (closing_ || ended_) {
        return;
    }
    ended_ = true;
    endedText_ = Text(socket_.errorString());
    if (opening_) {
        return; // open() says why
    }
    if (open_) {
        lose(endedWhileOpening(Trouble::Dropped));
    }
}

// Reached from an open port, or from take() while open() is still running. The fields are settled
// before abort(), so whatever runs because of it finds the port closed already; only a port that
// was open has its listener told.
void QtNetworkPort::lose(const Failure& failure) {
    if (gone_) {
        return;
    }
    qCDebug(lcLink) << "connection lost:" << QString::fromStdString(failure.description);
    lost_ = failure;
    gone_ = true;
    const bool wasOpen = open_;
    open_ = false;
    closing_ = true;
    socket_.abort();
    closing_ = false;
    if (!wasOpen) {
        return; // open() is under way and says it
    }
    lostPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // open() clears lostPending_, so the loss of an earlier connection is not reported
            // against a new one.
            if (!lostPending_ || open_) {
                return;
            }
            lostPending_ = false;
            if (listener_ != nullptr) {
                listener_->OnDeviceLost();
            }
        },
        Qt::QueuedConnection);
}

} // namespace veldrix
