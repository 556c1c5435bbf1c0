/*
 * Finds out which process holds a serial device, or which dead one left its lock behind, from the
 * lock files programs leave in shared folders. A device path becomes a lock file name, each folder
 * is tried in order, and the text found there is parsed into a process number and a program name.
 * Both searches share that walk and differ only in the test they pass to it: a living process for
 * one, a vanished one for the other. On Windows both find nothing.
 */
#include "platform/port_holder.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace veldrix {

namespace {

// Spaces are stripped at both ends because a lock file may pad its number, as in "      1234\n",
// and std::from_chars skips no leading blanks. Text without a newline is taken whole.
std::string FirstLine(std::string_view text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    while (!line.empty() && line.front() == ' ') {
        line.remove_prefix(1);
    }
    return std::string(line);
}

#ifndef _WIN32 // lock files are where a POSIX system's programs leave them
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
#endif

} // namespace

// The name is flat, so slashes left after "/dev/" become underscores: "/dev/ttyS0" gives
// "LCK..ttyS0" and "/dev/pts/3" gives "LCK..pts_3".
std::string LockFileName(std::string_view device) {
    constexpr std::string_view kDev = "/dev/";
    std::string name(device.substr(0, kDev.size()) == kDev ? device.substr(kDev.size()) : device);
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return "LCK.." + name;
}

std::optional<PortHolder> ReadLockFile(std::string_view text) {
    const std::string first = FirstLine(text);
    long pid = 0;
    const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), pid);
    // The whole line must be one positive number: "1234 abc" is refused. Zero and negatives must
    // not get through, since kill() takes them as process groups rather than one process.
    if (ec != std::errc() || end != first.data() + first.size() || pid <= 0) {
        return std::nullopt;
    }
    PortHolder holder;
    holder.pid = pid;
    const std::size_t second = text.find('\n');
    if (second != std::string_view::npos) {
        holder.program = FirstLine(text.substr(second + 1));
    }
    return holder;
}

const std::vector<std::string>& LockFolders() {
    // Where Qt's serial port looks for a lock folder, and the usual UUCP ones.
    static const std::vector<std::string> folders = {
        "/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
        "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};
    return folders;
}

#ifndef _WIN32
namespace {

// The first lock file for `device` in `folders` that names a process `take` accepts,
// with its path; folders are looked in in order.
template <typename Take>
std::optional<std::pair<std::string, PortHolder>>
FirstLock(const std::string& device, const std::vector<std::string>& folders, Take take) {
    const std::string name = LockFileName(device);
    for (const std::string& folder : folders) {
        std::string path = folder + "/" + name;
        const std::optional<std::string> text = ReadText(path);
        std::optional<PortHolder> holder = text ? ReadLockFile(*text) : std::nullopt;
        // A file that is missing, unparsable or refused by `take` does not end the search; a later
        // folder may still hold a lock that counts.
        if (holder && take(path, *holder)) {
            return std::pair{std::move(path), std::move(*holder)};
        }
    }
    return std::nullopt;
}

} // namespace
#endif

std::optional<PortHolder> FindPortHolder(const std::string& device,
                                         const std::vector<std::string>& folders) {
#ifdef _WIN32
    (void)device;
    (void)folders;
    return std::nullopt;
#else
    // A lock whose process is gone holds nothing: a program that opens the port
    // takes it over.
    std::optional<std::pair<std::string, PortHolder>> found =
        FirstLock(device, folders, [](const std::string&, const PortHolder& holder) {
            // Signal 0 delivers nothing and only asks whether the process exists. EPERM means it
            // does, but belongs to another user.
            return ::kill(static_cast<pid_t>(holder.pid), 0) == 0 || errno == EPERM;
        });
    if (!found) {
        return std::nullopt;
    }
    PortHolder& holder = found->second;
    // Where /proc has no entry for the process, the holder is still returned, just without its
    // command.
    if (const std::optional<std::string> comm =
            ReadText("/proc/" + std::to_string(holder.pid) + "/comm")) {
        holder.command = FirstLine(*comm);
    }
    return holder;
#endif
}

std::optional<LeftLock> FindLeftLock(const std::string& device,
                                     const std::vector<std::string>& folders) {
#ifdef _WIN32
    (void)device;
    (void)folders;
    return std::nullopt;
#else
    struct stat status {};
    const std::optional<std::pair<std::string, PortHolder>> found =
        FirstLock(device, folders, [&status](const std::string& path, const PortHolder& holder) {
            // Only ESRCH proves the process gone. stat() comes last, so `status` is filled for a
            // dead process's lock alone, and as acceptance ends the search, it describes the very
            // file returned.
            return ::kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH &&
                   ::stat(path.c_str(), &status) == 0;
        });
    if (!found) {
        return std::nullopt;
    }
    const auto& [path, holder] = *found;
    return LeftLock{path, holder.pid, holder.program, status.st_uid != ::geteuid()};
#endif
}

} // namespace veldrix
