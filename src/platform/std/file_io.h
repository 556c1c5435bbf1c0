#pragma once
// What StdFiles' readers and writers share: what they say when the system refuses,
// what may stand at a name that is about to be read or written, writing it all.

#include "platform/failure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veldrix::std_files {

// The failure for an errno value; `fallback` when the call left errno unset.
inline Failure FromErrno(int number, int fallback = EIO) {
    if (number == 0) {
        number = fallback;
    }
    const char* text = std::strerror(number);
    return {number, (text != nullptr && *text != '\0') ? std::string(text) : "Unknown file error"};
}

inline Failure FromCode(const std::error_code& ec) {
    std::string text = ec.message();
    return {ec.value(), text.empty() ? std::string("Unknown file error") : text};
}

#ifndef _WIN32

// Only a regular file is read or written; a folder says so.
inline MaybeFailure CheckKind(mode_t mode) {
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(mode)) {
        return FromErrno(EISDIR);
    }
    return failures::notARegularFile();
}

// Every byte, as many calls as it takes; a full disk shows at the call it cuts.
// `written`, when given, counts the bytes that went.
inline MaybeFailure WriteAll(int fd, std::string_view bytes, std::size_t* written = nullptr) {
    std::size_t local = 0;
    std::size_t& done = written != nullptr ? *written : local;
    done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return FromErrno(n < 0 ? errno : ENOSPC);
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

#else

// What stands at the name, without following a link there when writing.
inline MaybeFailure CheckName(const std::string& path, bool forWriting) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status =
        forWriting ? fs::symlink_status(fs::path(path), ec) : fs::status(fs::path(path), ec);
    if (ec) {
        return std::nullopt; // not there: opening says why
    }
    if (fs::is_directory(status)) {
        return FromErrno(EISDIR);
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return failures::notARegularFile();
    }
    return std::nullopt;
}

#endif

} // namespace veldrix::std_files
