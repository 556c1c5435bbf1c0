// QtSerialPort against real pseudo-terminals: the test holds the device end.
#include "platform/qt/qt_pacer.h"
#include "platform/qt/qt_serial_port.h"
#include "qt_wait.h"
#include "temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace veldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Runs the event loop until `done` holds or five seconds pass.
bool WaitUntil(const std::function<bool()>& done) {
    return testing::waitUntil(done, 5000);
}

// A pseudo-terminal: the program opens the slave as its serial device, the test
// plays the scanner on the master.
class Pty {
public:
    // Opens both ends only to learn the slave's name, then closes the slave, so that the port
    // under test is the one to open it.
    Pty() {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        ::close(slave);
        slave_ = name;
    }
    ~Pty() { closeMaster(); }
    // The object owns the master descriptor; a copy would close it a second time.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& slave() const { return slave_; }
    int master() const { return master_; }
    // Also called early to play an unplugged device. Setting -1 afterwards makes the destructor's
    // call do nothing.
    void closeMaster() {
        if (master_ >= 0) {
            ::close(master_);
        }
        master_ = -1;
    }
    void send(std::string_view bytes) const {
        // A short write fails the test and is not retried. ASSERT leaves only send(), so the
        // caller carries on.
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads from the master until `count` bytes came or nothing more comes.
    std::string receive(std::size_t count) const {
        std::string got;
        while (got.size() < count) {
            pollfd fd{master_, POLLIN, 0};
            // The five seconds apply to each wait, not to the whole read. A timeout or an error
            // ends the loop with what came so far, and the caller's comparison then shows what is
            // missing.
            if (::poll(&fd, 1, 5000) <= 0) {
                break;
            }
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int master_ = -1;
    std::string slave_;
};

// Empties the port on each OnComm and appends the text, so a test can compare the whole stream
// however it was split up. It keeps a reference to the port, which therefore has to exist first.
class Recorder : public SerialListener {
public:
    explicit Recorder(SerialPort& port) : port_(port) {}
    void OnComm() override {
        ++comms;
        ReadResult r = port_.readAll();
        EXPECT_FALSE(r.failure.has_value());
        received += r.text;
    }
    void OnDeviceLost() override {
        ++lost;
        EXPECT_FALSE(port_.isOpen()) << "the port closes before the listener hears of the loss";
    }
    SerialPort& port_;
    std::string received;
    // Counts notifications, not bytes: one may bring many bytes.
    int comms = 0;
    int lost = 0;
};

// Gives each test its own ports folder in which COM7 links to a fresh pseudo-terminal, so opening
// port 7 reaches the master that the test holds.
class SerialPortTest : public ::testing::Test {
protected:
    SerialPortTest() {
        fs::create_directories(ports());
        link(7, pty.slave());
    }
    std::string ports() const { return dir.file("ports"); }
    void link(int port, const std::string& target) const {
        fs::create_symlink(target, fs::path(ports()) / ("COM" + std::to_string(port)));
    }

    TempDir dir;
    Pty pty;
};

TEST(ResolvePortName, FollowsTheLinkElseTheNumberedDevice) {
    TempDir dir;
    const fs::path ports = dir.path() / "ports";
    fs::create_directories(ports);
    const std::string device = dir.write("ttyUSB0", "");
    // The temporary folder may itself lie behind a link, so the expected path is resolved as well.
    const std::string canonicalDevice = fs::canonical(device).string();
    fs::create_symlink(device, ports / "COM3");
    fs::create_symlink(ports / "COM3", ports / "COM4");
    // Relative to the ports folder that holds the link, so it names the device one level up.
    fs::create_symlink("../ttyUSB0", ports / "COM5");
    // Nothing is made at this path, so the name can only come from the link's own text.
    fs::create_symlink(dir.file("gone"), ports / "COM6");
    dir.write("ports/COM9", "not a link");

    struct Row {
        const char* name;
        int port;
        std::string expected;
    };
    // Without a link, the device number is one less than the port number: port 1 gives ttyS0 and
    // port 32 gives ttyS31.
    const std::vector<Row> rows = {
        {"link to a device", 3, canonicalDevice},
        {"link to another link", 4, canonicalDevice},
        {"relative link", 5, canonicalDevice},
        {"dangling link names its target", 6, dir.file("gone")},
        {"no link", 2, "/dev/ttyS1"},
        {"port 1 without link", 1, "/dev/ttyS0"},
        {"port 32 without link", 32, "/dev/ttyS31"},
        {"plain file is not a link", 9, "/dev/ttyS8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ResolvePortName(row.port, ports.string()), row.expected);
    }
    // A missing folder counts as a missing link, so port 3 falls back to ttyS2.
    EXPECT_EQ(ResolvePortName(3, dir.file("missing folder")), "/dev/ttyS2");
}

TEST_F(SerialPortTest, OpensAt8N1AndWritesReachTheDeviceBeforeWriteReturns) {
    // termios reports speeds as B constants, which need not equal the baud number, so both are
    // listed.
    for (const auto& [baud, speed] : {std::pair{9600, B9600}, std::pair{19200, B19200}}) {
        SCOPED_TRACE(baud);
        QtSerialPort serial(ports());
        ASSERT_EQ(serial.open(7, baud), std::nullopt);
        EXPECT_TRUE(serial.isOpen());

        termios mode{};
        // On Linux both ends share one set of terminal modes, so the master shows what open() set
        // on the slave.
        ASSERT_EQ(::tcgetattr(pty.master(), &mode), 0);
        EXPECT_EQ(::cfgetospeed(&mode), speed);
        EXPECT_EQ(::cfgetispeed(&mode), speed);
        EXPECT_EQ(mode.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        // No parity, one stop bit and no hardware flow control; with CS8 above, this is 8N1.
        EXPECT_EQ(mode.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        // With software flow control on, the XON and XOFF bytes would be swallowed instead of
        // passed on as data.
        EXPECT_EQ(mode.c_iflag & (IXON | IXOFF), 0u);

        // No event loop runs between write() and the read below: bytes left in
        // Qt's buffer would never arrive.
        const std::string line = "PM001 01456000\r\n";
        ASSERT_EQ(serial.write(line), std::nullopt);
        EXPECT_EQ(pty.receive(line.size()), line);
        EXPECT_EQ(serial.close(), std::nullopt);
        EXPECT_FALSE(serial.isOpen());
        EXPECT_EQ(serial.close(), std::nullopt) << "closing a closed port does nothing";
    }
}

TEST_F(SerialPortTest, ReceivedBytesReachTheListenerExactly) {
    std::string everyByte;
    // Goes through all 256 byte values 39 times and a little more, so control bytes such as nul,
    // CR and XOFF must come through unchanged too.
    for (int i = 0; i < 10000; ++i) {
        everyByte += static_cast<char>(i % 256);
    }
    struct Row {
        const char* name;
        std::string bytes;
    };
    // The length 7 is given because a string built from the bare literal would end at the nul,
    // after one byte.
    const std::vector<Row> rows = {
        {"CR-only lines", "VR\rCH001 01456000\r"},
        {"nul and 0xFF bytes kept", std::string("a\0b\xFF\xFE\r\n", 7)},
        {"more than one read's worth", everyByte},
    };
    QtSerialPort serial(ports());
    Recorder recorder(serial);
    serial.setListener(&recorder);
    ASSERT_EQ(serial.open(7, 9600), std::nullopt);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.received.clear();
        recorder.comms = 0;
        pty.send(row.bytes);
        EXPECT_TRUE(WaitUntil([&] { return recorder.received.size() >= row.bytes.size(); }));
        EXPECT_EQ(recorder.received, row.bytes);
        // At least one and not exactly one, since a long row may arrive in several notifications.
        EXPECT_GE(recorder.comms, 1);
    }
    EXPECT_EQ(recorder.lost, 0);
}

// Shows that a single yieldOnce() is enough to bring a waiting reply to the listener. No event
// loop runs before it, so `received` can only be filled by that call.
TEST_F(SerialPortTest, OneYieldDeliversWhatArrivedDuringTheSleep) {
    QtSerialPort serial(ports());
    Recorder recorder(serial);
    serial.setListener(&recorder);
    ASSERT_EQ(serial.open(7, 9600), std::nullopt);
    QtPacer pacer;
    ASSERT_EQ(serial.write("SI\r"), std::nullopt);
    ASSERT_EQ(pty.receive(3), "SI\r");
    pty.send("SI BC780XLT,VR\r");
    // Wait until the device end has it, without running the event loop.
    auto* device = serial.findChild<QSerialPort*>();
    ASSERT_NE(device, nullptr);
    // poll() sees that bytes are waiting without taking them, so they are still there for the port
    // to read.
    pollfd fd{static_cast<int>(device->handle()), POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 5000), 1);
    pacer.yieldOnce();
    EXPECT_EQ(recorder.received, "SI BC780XLT,VR\r");
    EXPECT_EQ(recorder.comms, 1);
}

TEST_F(SerialPortTest, ClosedPortRefusesWriteAndRead) {
    QtSerialPort serial(ports());
    // Run for a port never opened and for one closed again, which must refuse in the same way. An
    // ASSERT that fails in here leaves only the lambda.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const MaybeFailure written = serial.write("MA001\r");
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(*written, (Failure{10, "Device is not open"}));
        const ReadResult read = serial.readAll();
        ASSERT_TRUE(read.failure.has_value());
        EXPECT_EQ(*read.failure, (Failure{10, "Device is not open"}));
        EXPECT_EQ(read.text, "");
    };
    check("never opened");
    ASSERT_EQ(serial.open(7, 9600), std::nullopt);
    ASSERT_EQ(serial.close(), std::nullopt);
    check("after close");
}

TEST_F(SerialPortTest, OpenFailsForAMissingDevice) {
    // The link exists but its target does not, so the failure comes from opening the target.
    link(8, dir.file("no-such-device"));
    QtSerialPort serial(ports());
    const MaybeFailure failure = serial.open(8, 9600);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, 1);
    EXPECT_EQ(failure->description, "No such file or directory");
    EXPECT_FALSE(serial.isOpen());
}

// COM7 and COM9 lead to one device. The second row shows that the device itself is held, not just
// the port number.
TEST_F(SerialPortTest, OpenFailsForADeviceInUse) {
    link(9, pty.slave());
    QtSerialPort holder(ports());
    ASSERT_EQ(holder.open(7, 9600), std::nullopt);
    struct Row {
        const char* name;
        int port;
    };
    for (const Row& row : {Row{"same port number", 7}, Row{"another link to the same device", 9}}) {
        SCOPED_TRACE(row.name);
        QtSerialPort second(ports());
        const MaybeFailure failure = second.open(row.port, 9600);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->number, 2);
        EXPECT_FALSE(failure->description.empty());
        EXPECT_FALSE(second.isOpen());
    }
    EXPECT_TRUE(holder.isOpen());
    // The refused attempts must not have disturbed the holder: its bytes still reach the master.
    ASSERT_EQ(holder.write("x"), std::nullopt);
    EXPECT_EQ(pty.receive(1), "x");
}

TEST_F(SerialPortTest, OpenTwiceFailsAndKeepsThePortOpen) {
    QtSerialPort serial(ports());
    ASSERT_EQ(serial.open(7, 9600), std::nullopt);
    const MaybeFailure again = serial.open(7, 19200);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->number, 3);
    EXPECT_TRUE(serial.isOpen());
}

// Closing the master stands in for pulling the plug. The test counts errors on the inner
// QSerialPort as well as losses at the listener, to show that both stop once the port has closed
// itself.
TEST_F(SerialPortTest, VanishedDeviceClosesThePortAndTellsTheListenerOnce) {
    QtSerialPort serial(ports());
    Recorder recorder(serial);
    serial.setListener(&recorder);
    ASSERT_EQ(serial.open(7, 9600), std::nullopt);
    auto* device = serial.findChild<QSerialPort*>();
    ASSERT_NE(device, nullptr);
    int errors = 0;
    QObject::connect(device, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        // The signal can also carry NoError, which is not a failure and would spoil the count.
        if (e != QSerialPort::NoError) {
            ++errors;
        }
    });

    pty.closeMaster();
    ASSERT_TRUE(WaitUntil([&] { return recorder.lost > 0; }));
    EXPECT_FALSE(serial.isOpen());
    // Kept to compare after the event loop has run on: a higher count then would mean the device
    // was still open and failing.
    const int errorsAtLoss = errors;
    EXPECT_GE(errorsAtLoss, 1);

    // Left open, the port would fail thousands of times here.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(recorder.lost, 1);
    EXPECT_EQ(errors, errorsAtLoss);
    // Later writes say the device is gone, not merely that the port is closed.
    MaybeFailure write = serial.write("x");
    ASSERT_TRUE(write.has_value());
    // A port closed by close() answers with 10 instead, so a caller can tell the two cases apart.
    EXPECT_EQ(write->number, 6);
    EXPECT_EQ(write->description, "The device is gone (unplugged or switched off)");
    // Reading reports the same loss as writing.
    EXPECT_EQ(serial.readAll().failure, write);
}

} // namespace
} // namespace veldrix
