#include "pty_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

#if defined(__APPLE__) || defined(__OpenBSD__) || defined(__NetBSD__)
#include <util.h>
#elif defined(__FreeBSD__)
#include <libutil.h>
#else
#include <pty.h>
#endif

namespace veldrix::sim {

namespace {

std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

int Baud(speed_t speed) {
    struct Known {
        speed_t code;
        int baud;
    };
    static const Known kSpeeds[] = {
        {B0, 0},         {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},
        {B150, 150},     {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},
        {B1800, 1800},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
        {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
    };
    for (const Known& known : kSpeeds) {
        if (known.code == speed) {
            return known.baud;
        }
    }
    return -1; // a speed the scanner has no setting near
}

std::string ReadLink(const std::string& path) {
    std::vector<char> buffer(4096);
    ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

#if defined(__linux__)
// Whether a process other than this one has `device` open, as the descriptors in /proc
// show. The system tells two like events that come before the first is read as one, so
// a count of opens and closes drifts; the descriptors do not. A program of another user
// (root) is not seen.
bool OthersHold(const std::string& device) {
    namespace fs = std::filesystem;
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    const fs::directory_iterator end;
    for (fs::directory_iterator process("/proc", ec); !ec && process != end;
         process.increment(ec)) {
        const std::string pid = process->path().filename().string();
        if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code unreadable; // gone meanwhile, or another user's
        for (fs::directory_iterator fd(process->path() / "fd", unreadable);
             !unreadable && fd != end; fd.increment(unreadable)) {
            if (ReadLink(fd->path().string()) == device) {
                return true;
            }
        }
    }
    return false;
}
#endif

} // namespace

PtyPort::~PtyPort() {
    close();
}

std::string PtyPort::open() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        return ErrnoText("openpty");
    }
    deviceName_ = name;
    termios raw{};
    if (::tcgetattr(slave_, &raw) != 0) {
        return ErrnoText("tcgetattr");
    }
    ::cfmakeraw(&raw);
    if (::tcsetattr(slave_, TCSANOW, &raw) != 0) {
        return ErrnoText("tcsetattr");
    }
    int flags = ::fcntl(master_, F_GETFL);
    if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
        return ErrnoText("fcntl");
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
#if defined(__linux__)
    // Each close of the programs' side may have been its last user's.
    users_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (users_ >= 0 && ::inotify_add_watch(users_, deviceName_.c_str(), IN_CLOSE) < 0) {
        ::close(users_);
        users_ = -1; // the line still works; only a killed program's exclusive mode stays
    }
#endif
    return {};
}

bool PtyPort::takeUsers() {
#if defined(__linux__)
    bool closed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = users_ < 0 ? -1 : ::read(users_, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            closed = closed || (event->mask & IN_CLOSE) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    int exclusive = 0;
    if (!closed || ::ioctl(slave_, TIOCGEXCL, &exclusive) != 0 || exclusive == 0 ||
        OthersHold(deviceName_)) {
        return false;
    }
    return ::ioctl(slave_, TIOCNXCL) == 0;
#else
    return false;
#endif
}

std::optional<LineSettings> PtyPort::clientSettings() const {
    // The two ends of a pseudo-terminal share one set of line settings: the master
    // reads what the program set on its side.
    termios tio{};
    if (master_ < 0 || ::tcgetattr(master_, &tio) != 0) {
        return std::nullopt;
    }
    LineSettings line;
    line.sendBaud = Baud(::cfgetospeed(&tio));
    // An input speed of 0 means "as the output speed".
    speed_t input = ::cfgetispeed(&tio);
    line.receiveBaud = input == B0 ? line.sendBaud : Baud(input);
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        line.dataBits = 5;
        break;
    case CS6:
        line.dataBits = 6;
        break;
    case CS7:
        line.dataBits = 7;
        break;
    default:
        line.dataBits = 8;
    }
    line.parity = (tio.c_cflag & PARENB) == 0 ? 'N' : (tio.c_cflag & PARODD) != 0 ? 'O' : 'E';
    line.stopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
    return line;
}

void PtyPort::drain(int maxMs) const {
    // Bytes written to the master reach the slave's queue a little later, and on a busy
    // machine that can take many milliseconds; closing the master before then loses them.
    // So the queue must look empty for a while, not just once or twice.
    constexpr int kLookMs = 2;
    constexpr int kQuietMs = 100;
    int quietMs = 0;
    for (int waited = 0; waited < maxMs && quietMs < kQuietMs; waited += kLookMs) {
        ::usleep(kLookMs * 1000);
        int waiting = 0;
        if (::ioctl(slave_, FIONREAD, &waiting) != 0) {
            return;
        }
        quietMs = waiting == 0 ? quietMs + kLookMs : 0;
    }
}

void PtyPort::close() {
    if (users_ >= 0) {
        ::close(users_);
        users_ = -1;
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

LinkResult PlaceLink(const std::string& linkPath, const std::string& device, bool force) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path link(linkPath);
    fs::create_directories(link.parent_path(), ec);
    if (ec) {
        return {LinkOutcome::Failed,
                "cannot make " + link.parent_path().string() + ": " + ec.message()};
    }
    struct stat info {};
    if (::lstat(linkPath.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            return {LinkOutcome::Refused, linkPath + " exists and is not a link; left alone"};
        }
        struct stat target {};
        bool live = ::stat(linkPath.c_str(), &target) == 0;
        if (live && !force) {
            return {LinkOutcome::Refused, linkPath + " points to " + ReadLink(linkPath) +
                                              ", which exists; --force replaces it"};
        }
    }
    // Link under a private name, then rename over the old one: the name is never missing.
    std::string temporary = linkPath + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(device.c_str(), temporary.c_str()) != 0) {
        return {LinkOutcome::Failed, ErrnoText("symlink " + temporary)};
    }
    if (::rename(temporary.c_str(), linkPath.c_str()) != 0) {
        auto result = LinkResult{LinkOutcome::Failed, ErrnoText("rename to " + linkPath)};
        ::unlink(temporary.c_str());
        return result;
    }
    return {LinkOutcome::Placed, {}};
}

void RemoveLink(const std::string& linkPath, const std::string& device) {
    if (ReadLink(linkPath) == device) {
        ::unlink(linkPath.c_str());
    }
}

} // namespace veldrix::sim
