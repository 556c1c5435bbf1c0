#pragma once
// The serial port on QSerialPort, delivering its notifications on the event loop.

#include "platform/serial_port.h"

#include <QLoggingCategory>
#include <QObject>
#include <QSerialPort>
#include <string>

namespace veldrix {

// Bytes written and read, for tracing a session: QT_LOGGING_RULES="veldrix.link.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcLink)

// Printable ASCII as it is, everything else as \r, \n or \xHH, so a trace shows every byte.
QByteArray TraceText(const char* data, qsizetype size);

// What a port says of a write or read while closed.
Failure PortNotOpen();

// The device for port number `port`: "COMn" on Windows; elsewhere the target of the
// link `<portsFolder>/COMn` when it exists, else /dev/ttyS(n-1).
std::string ResolvePortName(int port, const std::string& portsFolder);

class QtSerialPort : public QObject, public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(std::string portsFolder);
    ~QtSerialPort() override;

    // From now on open() opens `device` itself, whatever the port number; an empty
    // name goes back to numbered ports.
    void setDevice(std::string device) { device_ = std::move(device); }

    MaybeFailure open(int port, int baud) override;
    MaybeFailure close() override;
    bool isOpen() const override { return port_.isOpen(); }
    bool deviceGone() const override { return gone_ && !port_.isOpen(); }
    MaybeFailure write(std::string_view bytes) override;
    ReadResult readAll() override;
    MaybeFailure discardInput() override;
    void setListener(SerialListener* listener) override { listener_ = listener; }
    int roundTripMs() const override { return 0; }

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    Failure lastFailure() const;

    std::string portsFolder_;
    std::string device_;
    QSerialPort port_;
    SerialListener* listener_ = nullptr;
    bool closing_ = false;     // errors raised by our own close() mean nothing
    bool lostPending_ = false; // the device vanished; the listener is yet to hear of it
    bool gone_ = false;        // closed because the device vanished
};

} // namespace veldrix
