#include "cli/system.h"

#include "platform/qt/qt_settings_store.h"
#include "platform/std/settings_file.h"

#include <QFile>
#include <QSerialPortInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <iostream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace veldrix::cli {

namespace {

// Shared between the handler and the run, hence volatile sig_atomic_t: how many stops came, and
// the number of the first.
volatile std::sig_atomic_t gCount = 0;
volatile std::sig_atomic_t gFirst = 0;
#ifndef _WIN32
volatile std::sig_atomic_t gHungUp = 0;
int gWake[2] = {-1, -1};
#endif

extern "C" void OnStopSignal(int number) {
#ifndef _WIN32
    // A hang-up comes from the terminal and again from the shell that loses it, and
    // once more when that shell ends: one stop, not a second one that ends at once.
    const bool again = number == SIGHUP && gHungUp != 0;
    if (number == SIGHUP) {
        gHungUp = 1;
    }
#else
    const bool again = false;
#endif
    if (!again) {
        if (gFirst == 0) {
            gFirst = number;
        }
        gCount = gCount + 1;
    }
#ifndef _WIN32
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(gWake[1], &byte, 1);
    errno = saved;
#endif
}

// The signals that stop a run after the channel under way. SIGQUIT (Ctrl-\\) is one:
// its default, a core dump, would leave a file half-written and a cleared scanner
// without a word.
#ifndef _WIN32
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#else
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
#endif

// Uses Qt's file name encoding, so that the result can be handed to file calls.
std::string Bytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace

void WritesFailInsteadOfEnding() {
#ifndef _WIN32
    // With SIGPIPE ignored, writing to a closed pipe returns EPIPE, which can be reported, instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A standard number left closed would go to the next file or port opened, and messages would
    // land in it. Going upwards matters: with 0 and 2 closed, the opens return 0 and then 2. Call
    // this before anything else is opened.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number: this very one. Read-only, so that a write fails.
            (void)::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
    }
#endif
}

bool SystemTerminal::inputIsTerminal() const {
#ifndef _WIN32
    return ::isatty(STDIN_FILENO) == 1;
#else
    return false;
#endif
}

bool SystemTerminal::errorIsTerminal() const {
#ifndef _WIN32
    return ::isatty(STDERR_FILENO) == 1;
#else
    return false;
#endif
}

bool SystemTerminal::outputIsTerminal() const {
#ifndef _WIN32
    return ::isatty(STDOUT_FILENO) == 1;
#else
    return false;
#endif
}

// Nothing is returned when input ends or fails before a character is read; an empty line is
// returned as an empty string, so the two stay distinct.
std::optional<std::string> SystemTerminal::readLine() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        return std::nullopt;
    }
    // Lines ending in CR LF keep their CR after getline: "yes\r" becomes "yes".
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

SignalStop::SignalStop() {
#ifndef _WIN32
    // The pipe is ready before the handlers are installed, so the handler finds its write end.
    // Both ends are non-blocking: a full pipe cannot hold up the handler, and the drain loop ends
    // when the pipe is empty.
    if (::pipe(gWake) == 0) {
        for (int fd : gWake) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        notifier_ = std::make_unique<QSocketNotifier>(gWake[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
            char drain[64];
            while (::read(gWake[0], drain, sizeof drain) > 0) {
            }
        });
    }
    // No SA_RESTART: a question waiting for its answer ends at the signal.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int number : kStopSignals) {
        ::sigaction(number, &action, nullptr);
    }
#else
    for (int number : kStopSignals) {
        std::signal(number, OnStopSignal);
    }
#endif
}

SignalStop::~SignalStop() {
    // The order matters: default handling first, so that no handler writes to a closed descriptor,
    // then the notifier, which watches the read end, and the pipe last. The counts are kept.
    for (int number : kStopSignals) {
        std::signal(number, SIG_DFL);
    }
    notifier_.reset();
#ifndef _WIN32
    for (int& fd : gWake) {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = -1;
    }
#endif
}

int SignalStop::count() const {
    return gCount;
}

int SignalStop::signal() const {
    return gFirst;
}

std::string WindowSettingsPassedOver() {
    const std::string path = SettingsLocation(QStringLiteral("VELDRIX"));
    const SettingsFileCheck check = CheckSettingsFile(path);
    return check.kind == SettingsFileCheck::Kind::Refused ? path + " " + check.reason
                                                          : std::string();
}

std::vector<SerialDevice> SystemSerialDevices() {
    std::vector<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice device;
        device.device = Bytes(info.systemLocation());
        device.description = info.description().toStdString();
        device.manufacturer = info.manufacturer().toStdString();
        device.serialNumber = info.serialNumber().toStdString();
        // Devices without USB identifiers keep the fields' defaults, so a missing identifier is
        // not recorded as one read from the port.
        if (info.hasVendorIdentifier()) {
            device.vendorId = info.vendorIdentifier();
        }
        if (info.hasProductIdentifier()) {
            device.productId = info.productIdentifier();
        }
        devices.push_back(device);
    }
    return devices;
}

std::string BackupFolder() {
    return Bytes(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           "/VELDRIX/backups";
}

std::string TagLogPath() {
    return Bytes(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           "/VELDRIX/tag-changes.csv";
}

long UtcOffsetNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    std::tm local{};
#ifndef _WIN32
    ::gmtime_r(&now, &utc);
    ::localtime_r(&now, &local);
#else
    ::gmtime_s(&utc, &now);
    ::localtime_s(&local, &now);
#endif
    // Both read as local time: the difference is the offset, daylight saving included.
    utc.tm_isdst = local.tm_isdst;
    // In seconds, positive east of Greenwich: at 14:00 local and 12:00 UTC the result is 7200.
    return static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&utc)));
}

} // namespace veldrix::cli
