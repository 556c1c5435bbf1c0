#include "platform/qt/qt_serial_port.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <array>
#include <exception>
#include <utility>

namespace veldrix {

Q_LOGGING_CATEGORY(lcLink, "veldrix.link", QtWarningMsg)

namespace {

// After the device vanished, say so rather than the bare "not open".
Failure Gone() {
    return {static_cast<int>(QSerialPort::ResourceError),
            "The device is gone (unplugged or switched off)"};
}

} // namespace

Failure PortNotOpen() {
    return {static_cast<int>(QSerialPort::NotOpenError), "Device is not open"};
}

QByteArray TraceText(const char* data, qsizetype size) {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string ResolvePortName(int port, const std::string& portsFolder) {
#ifdef _WIN32
    (void)portsFolder;
    return "COM" + std::to_string(port);
#else
    const QFileInfo link(QFile::decodeName(QByteArray::fromStdString(portsFolder)) +
                         QStringLiteral("/COM") + QString::number(port));
    if (link.isSymLink()) {
        // The device itself rather than the link, so that the lock taken on opening
        // is the device's: two links to one adapter cannot both open it.
        QString target = link.canonicalFilePath();
        if (target.isEmpty()) { // a dangling link: opening reports the missing device
            target = link.symLinkTarget();
        }
        return QFile::encodeName(target).toStdString();
    }
    return "/dev/ttyS" + std::to_string(port - 1);
#endif
}

QtSerialPort::QtSerialPort(std::string portsFolder)
    : portsFolder_(std::move(portsFolder)), port_(this) {
    connect(&port_, &QSerialPort::readyRead, this, &QtSerialPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort() {
    listener_ = nullptr;
    close();
}

Failure QtSerialPort::lastFailure() const {
    QString text = port_.errorString();
    if (text.isEmpty()) {
        text = QStringLiteral("Unknown error");
    }
    return {static_cast<int>(port_.error()), text.toStdString()};
}

MaybeFailure QtSerialPort::open(int port, int baud) {
    if (port_.isOpen()) {
        return Failure{static_cast<int>(QSerialPort::OpenError), "Device is already open"};
    }
    const std::string name = device_.empty() ? ResolvePortName(port, portsFolder_) : device_;
    port_.setPortName(QFile::decodeName(QByteArray::fromStdString(name)));
    // DTR and RTS are left as the driver has them: a pseudo-terminal refuses to set them.
    if (!port_.setBaudRate(baud) || !port_.setDataBits(QSerialPort::Data8) ||
        !port_.setParity(QSerialPort::NoParity) || !port_.setStopBits(QSerialPort::OneStop) ||
        !port_.setFlowControl(QSerialPort::NoFlowControl)) {
        return lastFailure();
    }
    lostPending_ = false;
    gone_ = false;
    if (!port_.open(QIODevice::ReadWrite)) {
        return lastFailure();
    }
    qCDebug(lcLink) << "opened" << port_.portName() << "at" << baud;
    return std::nullopt;
}

MaybeFailure QtSerialPort::close() {
    if (!port_.isOpen()) {
        return std::nullopt;
    }
    closing_ = true;
    port_.close();
    closing_ = false;
    qCDebug(lcLink) << "closed" << port_.portName();
    return std::nullopt;
}

MaybeFailure QtSerialPort::write(std::string_view bytes) {
    if (!port_.isOpen()) {
        return gone_ ? Gone() : PortNotOpen();
    }
    qCDebug(lcLink).noquote() << "write"
                              << TraceText(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const auto size = static_cast<qint64>(bytes.size());
    port_.clearError(); // error() keeps the last failure; only this write's may count
    if (port_.write(bytes.data(), size) != size) {
        if (port_.error() == QSerialPort::NoError) {
            return Failure{static_cast<int>(QSerialPort::WriteError), "Error writing to device"};
        }
        return lastFailure();
    }
    // write() only fills Qt's buffer, which drains on a later pass of the event loop;
    // the callers pace the scanner from the moment the bytes leave.
    if (!port_.flush() && port_.error() != QSerialPort::NoError) {
        return lastFailure();
    }
    if (!port_.isOpen()) { // the device vanished while writing
        return gone_ ? Gone() : PortNotOpen();
    }
    return std::nullopt;
}

ReadResult QtSerialPort::readAll() {
    if (!port_.isOpen()) {
        return {{}, gone_ ? Gone() : PortNotOpen()};
    }
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty()) {
        qCDebug(lcLink).noquote() << "read" << TraceText(bytes.constData(), bytes.size());
    }
    return {std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), std::nullopt};
}

MaybeFailure QtSerialPort::discardInput() {
    if (!port_.isOpen()) {
        return gone_ ? Gone() : PortNotOpen();
    }
    // Qt's own buffer may hold what the event loop has read already; clear() drops
    // it together with the driver's (tcflush).
    port_.clearError();
    if (!port_.clear(QSerialPort::Input)) {
        return lastFailure();
    }
    qCDebug(lcLink) << "input discarded";
    return std::nullopt;
}

void QtSerialPort::onReadyRead() {
    if (listener_ == nullptr) {
        return;
    }
    // Qt cannot carry an exception through its event loop: the program would end.
    try {
        listener_->OnComm();
    } catch (const std::exception& e) {
        qCWarning(lcLink, "received text was not handled: %s", e.what());
    }
}

void QtSerialPort::onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) {
        return;
    }
    if (closing_ || lostPending_ || !port_.isOpen()) {
        return;
    }
    // A vanished device keeps failing thousands of times a second while the port stays
    // open, so close it at the first failure. Qt raises this from inside its read and
    // write paths, which touch nothing after signalling; the listener hears of it later,
    // from the event loop, never from inside write() or readAll().
    qCDebug(lcLink) << "device lost:" << error << port_.errorString();
    lostPending_ = true;
    gone_ = true;
    close();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!lostPending_ || port_.isOpen()) {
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
