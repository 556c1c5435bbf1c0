// StdFiles' new files: written under a name of their own beside the target, and
// renamed to it only when whole.
#include "platform/line_end.h"
#include "platform/std/file_io.h"
#include "platform/std/std_files.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

namespace veldrix {

namespace {

using std_files::FromErrno;

enum class Placing {
    Replace,      // over whatever file is at the name
    OnlyWhereFree // never over anything
};

// Tries at most this many names before giving up: each clash means another writer
// took the name an instant before, which a random part makes all but impossible.
constexpr int kNameAttempts = 100;
// The target's own name in the new file's name is cut here, so that the longer
// name still fits where the target's did (255 bytes on most file systems).
constexpr std::size_t kTargetNameKept = 200;

struct Place {
    std::string folder; // "" for the working folder
    std::string name;
};

Place SplitPath(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    if (slash == std::string::npos) {
        return {{}, path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Six letters and digits, different for every call in every process.
std::string RandomPart() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 draw([] {
        std::random_device device;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(now);
    }());
    std::string part(6, 'x');
    for (char& c : part) {
        c = kLetters[draw() % (sizeof kLetters - 1)];
    }
    return part;
}

// ".NAME.XXXXXX.tmp" beside NAME: hidden, and never taken for a file of ours.
std::string NewFileName(const Place& target) {
    return target.folder + "." + target.name.substr(0, kTargetNameKept) + "." + RandomPart() +
           ".tmp";
}

// What every new file goes through: written, closed, then put at a name or removed.
// The system's part is left to the form for each system.
class NewFileBase : public NewFile {
public:
    MaybeFailure writeLine(std::string_view text) override { return put(text, kCrLf); }
    MaybeFailure write(std::string_view text) override { return put(text, {}); }

    MaybeFailure close() override {
        if (!open_) {
            return FromErrno(EBADF);
        }
        return finish();
    }

    MaybeFailure commit() override { return commitAs(target_); }

    MaybeFailure commitAs(const std::string& path) override {
        if (ended_) {
            return FromErrno(EBADF);
        }
        if (open_) {
            (void)finish();
        }
        if (failure_) {
            return failure_;
        }
        return putAt(path);
    }

    MaybeFailure keepAs(const std::string& path) override {
        if (ended_) {
            return FromErrno(EBADF);
        }
        if (open_) {
            (void)finish();
        }
        return putAt(path);
    }

    void discard() override {
        if (open_) {
            open_ = false;
            closeQuietly();
        }
        if (!ended_) {
            ended_ = true;
            removeWritten();
        }
    }

protected:
    NewFileBase(std::string target, Placing placing)
        : target_(std::move(target)), placing_(placing) {}

    const std::string& target() const { return target_; }
    Placing placing() const { return placing_; }

    virtual MaybeFailure writeAll(std::string_view bytes) = 0;
    // Flushes what was written to the disk and closes the file.
    virtual MaybeFailure flushAndClose() = 0;
    virtual void closeQuietly() = 0;
    // Renames the file written to `path`, by the placing rule.
    virtual MaybeFailure moveTo(const std::string& path) = 0;
    virtual void removeWritten() = 0;

private:
    MaybeFailure put(std::string_view text, std::string_view end) {
        if (!open_) {
            return FromErrno(EBADF);
        }
        line_.assign(text);
        line_ += end;
        return note(writeAll(line_));
    }

    MaybeFailure finish() {
        open_ = false;
        return note(flushAndClose());
    }

    MaybeFailure putAt(const std::string& path) {
        if (MaybeFailure failure = moveTo(path)) {
            return failure;
        }
        ended_ = true;
        return std::nullopt;
    }

    // The first failure is the one that counts: it is why the file is not whole.
    MaybeFailure note(MaybeFailure failure) {
        if (failure && !failure_) {
            failure_ = failure;
        }
        return failure;
    }

    std::string target_;
    Placing placing_;
    bool open_ = true;
    bool ended_ = false; // committed, kept or discarded
    MaybeFailure failure_;
    std::string line_;
};

#ifndef _WIN32

using std_files::CheckKind;
using std_files::WriteAll;

// After the rename, the folder's entry is what must reach the disk. The file is at
// its name either way, so a folder that cannot be flushed changes nothing said.
void FlushFolderOf(const std::string& path) {
    const Place place = SplitPath(path);
    const std::string folder = place.folder.empty() ? std::string(".") : place.folder;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Puts `from` at `to` only while nothing is there.
MaybeFailure RenameOnlyWhereFree(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return std::nullopt;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return FromErrno(errno);
    }
#endif
    // Where the file system has no such rename, a second name refuses one taken.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return FromErrno(errno);
    }
    (void)::unlink(from.c_str());
    return std::nullopt;
}

class FdNewFile : public NewFileBase {
public:
    FdNewFile(int fd, std::string target, std::string temp, Placing placing, bool replacing)
        : NewFileBase(std::move(target), placing), fd_(fd), temp_(std::move(temp)),
          replacing_(replacing) {}
    ~FdNewFile() override { discard(); }
    FdNewFile(const FdNewFile&) = delete;
    FdNewFile& operator=(const FdNewFile&) = delete;

private:
    MaybeFailure writeAll(std::string_view bytes) override { return WriteAll(fd_, bytes); }

    // Gives the file the mode of the one it replaces, as that one is now, then flushes
    // and closes it.
    MaybeFailure flushAndClose() override {
        MaybeFailure failure;
        struct stat st {};
        if (replacing_ && ::lstat(target().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // Another owner or group is kept where the system allows it (root, or a
            // group of this user's); the mode is kept in any case.
            if (::fchown(fd_, st.st_uid, st.st_gid) != 0 &&
                ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) != 0) {
                errno = 0; // the file stays this user's
            }
            if (::fchmod(fd_, st.st_mode & 07777) != 0) {
                failure = FromErrno(errno);
            }
        }
        // A file system that cannot flush a file (EINVAL) writes it through anyway.
        if (!failure && ::fsync(fd_) != 0 && errno != EINVAL) {
            failure = FromErrno(errno);
        }
        // Not retried on EINTR: the descriptor is gone either way.
        if (::close(fd_) != 0 && errno != EINTR && !failure) {
            failure = FromErrno(errno);
        }
        fd_ = -1;
        return failure;
    }

    void closeQuietly() override {
        ::close(fd_);
        fd_ = -1;
    }

    MaybeFailure moveTo(const std::string& path) override {
        // Looked at again: a link, a pipe or a folder may have come meanwhile.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (MaybeFailure refused = CheckKind(st.st_mode)) {
                return refused;
            }
            if (placing() == Placing::OnlyWhereFree) {
                return FromErrno(EEXIST);
            }
        } else if (errno != ENOENT) {
            return FromErrno(errno);
        }
        if (placing() == Placing::Replace) {
            if (::rename(temp_.c_str(), path.c_str()) != 0) {
                return FromErrno(errno);
            }
        } else if (MaybeFailure failure = RenameOnlyWhereFree(temp_, path)) {
            return failure;
        }
        FlushFolderOf(path);
        return std::nullopt;
    }

    void removeWritten() override { (void)::unlink(temp_.c_str()); }

    int fd_;
    std::string temp_;
    bool replacing_; // a file was at the name when this one was opened
};

NewFileResult OpenNewFile(const std::string& path, Placing placing) {
    // Refused as create() refuses, before anything is made.
    bool replacing = false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (MaybeFailure refused = CheckKind(st.st_mode)) {
            return {nullptr, refused};
        }
        if (placing == Placing::OnlyWhereFree) {
            return {nullptr, FromErrno(EEXIST)};
        }
        // A file its owner keeps from being written is not replaced either.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            return {nullptr, FromErrno(errno, EACCES)};
        }
        replacing = true;
    } else if (errno != ENOENT) {
        return {nullptr, FromErrno(errno)};
    }
    const Place target = SplitPath(path);
    if (target.name.empty()) {
        return {nullptr, FromErrno(EISDIR)};
    }
    // Private while written when it replaces a file, whose mode it takes at the end;
    // a file new at its name gets the mode that create() would give it.
    const mode_t mode = replacing ? 0600 : 0666;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temp = NewFileName(target);
        const int fd = ::open(
            temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0) {
            return {std::make_unique<FdNewFile>(fd, path, std::move(temp), placing, replacing),
                    std::nullopt};
        }
        if (errno != EEXIST) {
            return {nullptr, FromErrno(errno, EACCES)};
        }
    }
    return {nullptr, FromErrno(EEXIST)};
}

#else

using std_files::CheckName;

namespace fs = std::filesystem;

// The errno of a Windows failure where the callers look at its number.
Failure FromWindows(DWORD error) {
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return FromErrno(EEXIST);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FromErrno(ENOENT);
    case ERROR_ACCESS_DENIED:
        return FromErrno(EACCES);
    default:
        break;
    }
    return std_files::FromCode(std::error_code(static_cast<int>(error), std::system_category()));
}

class HandleNewFile : public NewFileBase {
public:
    HandleNewFile(int fd, std::string target, fs::path temp, Placing placing)
        : NewFileBase(std::move(target), placing), fd_(fd), temp_(std::move(temp)) {}
    ~HandleNewFile() override { discard(); }
    HandleNewFile(const HandleNewFile&) = delete;
    HandleNewFile& operator=(const HandleNewFile&) = delete;

private:
    MaybeFailure writeAll(std::string_view bytes) override {
        while (!bytes.empty()) {
            const int n = ::_write(fd_, bytes.data(), static_cast<unsigned>(bytes.size()));
            if (n <= 0) {
                return FromErrno(n < 0 ? errno : ENOSPC);
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return std::nullopt;
    }

    MaybeFailure flushAndClose() override {
        MaybeFailure failure;
        if (::_commit(fd_) != 0) {
            failure = FromErrno(errno);
        }
        if (::_close(fd_) != 0 && !failure) {
            failure = FromErrno(errno);
        }
        fd_ = -1;
        return failure;
    }

    void closeQuietly() override {
        ::_close(fd_);
        fd_ = -1;
    }

    MaybeFailure moveTo(const std::string& path) override {
        if (MaybeFailure refused = CheckName(path, true)) {
            return refused;
        }
        DWORD flags = MOVEFILE_WRITE_THROUGH;
        if (placing() == Placing::Replace) {
            flags |= MOVEFILE_REPLACE_EXISTING;
        }
        if (!::MoveFileExW(temp_.c_str(), fs::path(path).c_str(), flags)) {
            return FromWindows(::GetLastError());
        }
        return std::nullopt;
    }

    void removeWritten() override { (void)::_wunlink(temp_.c_str()); }

    int fd_;
    fs::path temp_;
};

NewFileResult OpenNewFile(const std::string& path, Placing placing) {
    if (MaybeFailure refused = CheckName(path, true)) {
        return {nullptr, refused};
    }
    std::error_code ec;
    if (placing == Placing::OnlyWhereFree && fs::exists(fs::symlink_status(path, ec))) {
        return {nullptr, FromErrno(EEXIST)};
    }
    const Place target = SplitPath(path);
    if (target.name.empty()) {
        return {nullptr, FromErrno(EISDIR)};
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path temp(NewFileName(target));
        const int fd =
            ::_wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            return {std::make_unique<HandleNewFile>(fd, path, std::move(temp), placing),
                    std::nullopt};
        }
        if (errno != EEXIST) {
            return {nullptr, FromErrno(errno, EACCES)};
        }
    }
    return {nullptr, FromErrno(EEXIST)};
}

#endif

} // namespace

NewFileResult StdFiles::replace(const std::string& path) {
    return OpenNewFile(path, Placing::Replace);
}

NewFileResult StdFiles::place(const std::string& path) {
    return OpenNewFile(path, Placing::OnlyWhereFree);
}

} // namespace veldrix
