#include "platform/std/std_files.h"

#include "platform/line_end.h"
#include "platform/std/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veldrix {

namespace {

namespace fs = std::filesystem;
using std_files::FromCode;
using std_files::FromErrno;
#ifndef _WIN32
using std_files::CheckKind;
using std_files::WriteAll;
#else
using std_files::CheckName;
#endif

#ifndef _WIN32

class FdReader : public ByteReader {
public:
    explicit FdReader(int fd) : fd_(fd) {}
    ~FdReader() override { ::close(fd_); }
    FdReader(const FdReader&) = delete;
    FdReader& operator=(const FdReader&) = delete;

    ReadChunk read(char* buffer, std::size_t capacity) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, capacity);
            if (n >= 0) {
                return {static_cast<std::size_t>(n), std::nullopt};
            }
            if (errno != EINTR) {
                return {0, FromErrno(errno)};
            }
        }
    }

private:
    int fd_;
};

class FdLineWriter : public LineWriter {
public:
    // `whole`: a write that fails takes back what it wrote, so that the file never
    // ends in a piece of it (an appended record).
    explicit FdLineWriter(int fd, bool whole = false) : fd_(fd), whole_(whole) {}
    ~FdLineWriter() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FdLineWriter(const FdLineWriter&) = delete;
    FdLineWriter& operator=(const FdLineWriter&) = delete;

    // One write per line, unbuffered: a full disk shows at the line it cuts.
    MaybeFailure writeLine(std::string_view text) override { return put(text, kCrLf); }
    MaybeFailure write(std::string_view text) override { return put(text, {}); }

    MaybeFailure close() override {
        if (fd_ < 0) {
            return FromErrno(EBADF);
        }
        const int fd = fd_;
        fd_ = -1;
        // Not retried on EINTR: the descriptor is gone either way.
        if (::close(fd) != 0 && errno != EINTR) {
            return FromErrno(errno);
        }
        return std::nullopt;
    }

private:
    MaybeFailure put(std::string_view text, std::string_view end) {
        if (fd_ < 0) {
            return FromErrno(EBADF);
        }
        line_.assign(text);
        line_ += end;
        if (!whole_) {
            return WriteAll(fd_, line_);
        }
        struct stat before {};
        if (::fstat(fd_, &before) != 0) {
            return FromErrno(errno);
        }
        std::size_t written = 0;
        MaybeFailure failure = WriteAll(fd_, line_, &written);
        if (failure && written > 0) {
            TakeBack(before.st_size, written);
        }
        return failure;
    }

    // After a write that failed on its way (a full disk): the file cut back to its end
    // before it, unless another writer added to it meanwhile, whose part stays.
    void TakeBack(off_t end, std::size_t written) {
        struct stat after {};
        if (::fstat(fd_, &after) == 0 && after.st_size == end + static_cast<off_t>(written)) {
            [[maybe_unused]] const int cut = ::ftruncate(fd_, end);
        }
    }

    int fd_;
    bool whole_;
    std::string line_;
};

#else

class StreamReader : public ByteReader {
public:
    explicit StreamReader(std::ifstream in) : in_(std::move(in)) {}
    ReadChunk read(char* buffer, std::size_t capacity) override {
        errno = 0;
        in_.read(buffer, static_cast<std::streamsize>(capacity));
        const auto n = static_cast<std::size_t>(in_.gcount());
        if (in_.bad()) {
            return {n, FromErrno(errno)};
        }
        return {n, std::nullopt};
    }

private:
    std::ifstream in_;
};

class StreamLineWriter : public LineWriter {
public:
    explicit StreamLineWriter(std::ofstream out) : out_(std::move(out)) {}

    MaybeFailure writeLine(std::string_view text) override { return put(text, kCrLf); }
    MaybeFailure write(std::string_view text) override { return put(text, {}); }

    MaybeFailure close() override {
        if (!out_.is_open()) {
            return FromErrno(EBADF);
        }
        errno = 0;
        out_.close();
        if (!out_) {
            return FromErrno(errno);
        }
        return std::nullopt;
    }

private:
    MaybeFailure put(std::string_view text, std::string_view end) {
        if (!out_.is_open()) {
            return FromErrno(EBADF);
        }
        errno = 0;
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        out_.write(end.data(), static_cast<std::streamsize>(end.size()));
        out_.flush(); // a full disk shows at the line it cuts
        if (!out_) {
            return FromErrno(errno);
        }
        return std::nullopt;
    }

    std::ofstream out_;
};

#endif

} // namespace

namespace {

// A missing file or a path through something that is not a folder is simply not
// there; only a path that cannot be examined is a failure.
ExistsResult StatusIs(const std::string& path, bool (*kind)(fs::file_status)) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(path), ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
            return {false, std::nullopt};
        }
        return {false, FromCode(ec)};
    }
    return {kind(status), std::nullopt};
}

} // namespace

ExistsResult StdFiles::exists(const std::string& path) {
    return StatusIs(path, [](fs::file_status s) { return fs::is_regular_file(s); });
}

ExistsResult StdFiles::folderExists(const std::string& path) {
    return StatusIs(path, [](fs::file_status s) { return fs::is_directory(s); });
}

#ifndef _WIN32

OpenResult StdFiles::openRead(const std::string& path) {
    // Non-blocking, so that a pipe put at the name opens at once, to be refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return {nullptr, FromErrno(errno, ENOENT)};
    }
    struct stat st {};
    MaybeFailure refused =
        ::fstat(fd, &st) != 0 ? MaybeFailure(FromErrno(errno)) : CheckKind(st.st_mode);
    if (refused) {
        ::close(fd);
        return {nullptr, refused};
    }
    return {std::make_unique<FdReader>(fd), std::nullopt};
}

namespace {

// Opens a regular file for writing with `flags` added, as create() and append() do:
// look first, so that a device is never even opened; then open without following a
// link and without waiting for a pipe's reader, and look again at what was opened,
// in case the name changed in between.
CreateResult OpenForWriting(const std::string& path, int flags, bool empty, bool whole) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (MaybeFailure refused = CheckKind(st.st_mode)) {
            return {nullptr, refused};
        }
    } else if (errno != ENOENT) {
        return {nullptr, FromErrno(errno)};
    }
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, 0666);
    if (fd < 0) {
        // A link (ELOOP) or a pipe without a reader (ENXIO) appeared at the name.
        if (errno == ELOOP || errno == ENXIO) {
            return {nullptr, failures::notARegularFile()};
        }
        return {nullptr, FromErrno(errno, EACCES)};
    }
    MaybeFailure refused =
        ::fstat(fd, &st) != 0 ? MaybeFailure(FromErrno(errno)) : CheckKind(st.st_mode);
    // Emptied only now that it is known to be a regular file.
    if (!refused && empty && ::ftruncate(fd, 0) != 0) {
        refused = FromErrno(errno);
    }
    if (refused) {
        ::close(fd);
        return {nullptr, refused};
    }
    return {std::make_unique<FdLineWriter>(fd, whole), std::nullopt};
}

} // namespace

CreateResult StdFiles::create(const std::string& path) {
    return OpenForWriting(path, 0, true, false);
}

CreateResult StdFiles::append(const std::string& path) {
    return OpenForWriting(path, O_APPEND, false, true);
}

#else

OpenResult StdFiles::openRead(const std::string& path) {
    if (MaybeFailure refused = CheckName(path, false)) {
        return {nullptr, refused};
    }
    errno = 0;
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in.is_open()) {
        return {nullptr, FromErrno(errno, ENOENT)};
    }
    return {std::make_unique<StreamReader>(std::move(in)), std::nullopt};
}

CreateResult StdFiles::create(const std::string& path) {
    if (MaybeFailure refused = CheckName(path, true)) {
        return {nullptr, refused};
    }
    errno = 0;
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return {nullptr, FromErrno(errno, EACCES)};
    }
    return {std::make_unique<StreamLineWriter>(std::move(out)), std::nullopt};
}

CreateResult StdFiles::append(const std::string& path) {
    if (MaybeFailure refused = CheckName(path, true)) {
        return {nullptr, refused};
    }
    errno = 0;
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::app);
    if (!out.is_open()) {
        return {nullptr, FromErrno(errno, EACCES)};
    }
    return {std::make_unique<StreamLineWriter>(std::move(out)), std::nullopt};
}

#endif

MaybeFailure StdFiles::remove(const std::string& path) {
    std::error_code ec;
    // Only files: never a folder, even an empty one.
    if (fs::is_directory(fs::path(path), ec)) {
        return FromErrno(EISDIR);
    }
    errno = 0;
    if (std::remove(path.c_str()) != 0) {
        return FromErrno(errno);
    }
    return std::nullopt;
}

} // namespace veldrix
