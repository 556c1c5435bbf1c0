/*
 * Decides whether a settings file may be used, before anything else opens it, and words the reason
 * when it may not. The name is examined without following links, then a link is resolved and its
 * target judged in its place, and at last the file is read to show that it can be. A link's target
 * must also look like sectioned key=value text; a plain file is accepted whatever it holds. On
 * Windows nothing is examined and the default result is returned.
 */
#include "platform/std/settings_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veldrix {

namespace {

// Settings of a few values: a file far larger than this is something else.
constexpr std::size_t kMostSettingsBytes = 1 << 20;

// The carriage return is cut only at the end, so a line from a CRLF file such as "a=1\r" comes out
// as "a=1".
std::string_view Trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

#ifndef _WIN32

std::string KindText(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "is a named pipe, not a regular file";
    }
    if (S_ISDIR(mode)) {
        return "is a folder, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device, not a regular file";
    }
    return "is not a regular file";
}

// The bytes of the regular file at `path`, opened without waiting; nullopt-like
// `failed` with the reason when it cannot be read.
struct Read {
    std::string bytes;
    std::string failure; // empty when read
};

Read ReadSmall(const std::string& path) {
    Read read;
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer, and O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read.failure = std::strerror(errno);
        return read;
    }
    struct stat st {};
    // Asked of the open descriptor, not the path: what stands at the name can change between the
    // caller's look and this open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        read.failure = "is not a regular file";
        ::close(fd);
        return read;
    }
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            read.failure = std::strerror(errno);
            break;
        }
        // The size is tested before appending, so an oversized file ends up just past the limit
        // instead of cut to fit it, and HoldsSettingsForm can still tell that it is too large.
        if (n == 0 || read.bytes.size() > kMostSettingsBytes) {
            break;
        }
        read.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return read;
}

#endif

} // namespace

// Accepts text made of blank lines, comments, [section] headers and key=value lines within a
// section. Empty text passes.
bool HoldsSettingsForm(std::string_view bytes) {
    if (bytes.size() > kMostSettingsBytes || bytes.find('\0') != std::string_view::npos) {
        return false;
    }
    bool inSection = false;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = Trimmed(bytes.substr(0, end));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Three characters are the least that name a section: "[a]" passes, "[]" does not.
            if (line.back() != ']' || line.size() < 3) {
                return false;
            }
            inSection = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        // A key needs a name and a section above it: "=1" is refused, while "a=" with an empty
        // value passes.
        if (!inSection || equals == 0 || equals == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

SettingsFileCheck CheckSettingsFile(const std::string& path) {
    SettingsFileCheck check;
#ifndef _WIN32
    struct stat st {};
    // lstat() reports a link as itself, which is how a link is told from a regular file here.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return check; // not there: the first write says why it cannot be made
        }
        check.kind = SettingsFileCheck::Kind::Refused;
        check.reason = std::string("cannot be looked at: ") + std::strerror(errno);
        return check;
    }
    std::string file = path;
    const bool link = S_ISLNK(st.st_mode);
    if (link) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::canonical(path, ec);
        // canonical() follows the whole chain and fails on a dangling link. stat() then overwrites
        // `st`, so the kind check below judges the target, not the link.
        if (ec || ::stat(target.c_str(), &st) != 0) {
            check.kind = SettingsFileCheck::Kind::Refused;
            check.reason = "is a link that leads to no file";
            return check;
        }
        file = target.string();
    }
    if (!S_ISREG(st.st_mode)) {
        check.kind = SettingsFileCheck::Kind::Refused;
        check.reason = link ? "is a link to " + file + ", which " + KindText(st.st_mode)
                            : KindText(st.st_mode);
        return check;
    }
    const Read read = ReadSmall(file);
    if (!read.failure.empty()) {
        check.kind = SettingsFileCheck::Kind::Refused;
        check.reason = "cannot be read: " + read.failure;
        return check;
    }
    // A link could lead to some unrelated file that writing settings would spoil, so its contents
    // must fit the form first.
    if (link && !HoldsSettingsForm(read.bytes)) {
        check.kind = SettingsFileCheck::Kind::Refused;
        check.reason = "is a link to " + file + ", which holds no settings of this form";
        return check;
    }
    check.kind = link ? SettingsFileCheck::Kind::Link : SettingsFileCheck::Kind::Regular;
    // Set only on acceptance; for a link this is the resolved target rather than the name passed
    // in.
    check.file = file;
#else
    (void)path; // the registry holds them
#endif
    return check;
}

} // namespace veldrix
