#include "platform/std/std_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace veldrix {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUnknown = "Unknown file error";

// The failure for an errno value; `fallback` when the stream left errno unset.
Failure FromErrno(int number, int fallback = EIO) {
    if (number == 0)
        number = fallback;
    const char* text = std::strerror(number);
    return {number, (text != nullptr && *text != '\0') ? std::string(text) : kUnknown};
}

Failure FromCode(const std::error_code& ec) {
    std::string text = ec.message();
    return {ec.value(), text.empty() ? std::string(kUnknown) : text};
}

class StdLineWriter : public LineWriter {
public:
    explicit StdLineWriter(std::ofstream out) : out_(std::move(out)) {}

    MaybeFailure writeLine(std::string_view text) override { return put(text, "\r\n"); }
    MaybeFailure write(std::string_view text) override { return put(text, {}); }

    MaybeFailure close() override {
        if (!out_.is_open())
            return FromErrno(EBADF);
        errno = 0;
        out_.flush();
        const bool flushed = static_cast<bool>(out_);
        const int flushError = errno;
        out_.close();
        if (!flushed || !out_)
            return FromErrno(flushError != 0 ? flushError : errno);
        return std::nullopt;
    }

private:
    MaybeFailure put(std::string_view text, std::string_view end) {
        if (!out_.is_open())
            return FromErrno(EBADF);
        errno = 0;
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        out_.write(end.data(), static_cast<std::streamsize>(end.size()));
        if (!out_)
            return FromErrno(errno);
        return std::nullopt;
    }

    std::ofstream out_;
};

} // namespace

ExistsResult StdFiles::exists(const std::string& path) {
    std::error_code ec;
    // A missing file or a path through something that is not a folder is simply
    // not there; only a path that cannot be examined is a failure.
    const fs::file_status status = fs::status(fs::path(path), ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
            return {false, std::nullopt};
        return {false, FromCode(ec)};
    }
    return {fs::is_regular_file(status), std::nullopt};
}

FileContents StdFiles::readAll(const std::string& path) {
    try {
        errno = 0;
        std::ifstream in(fs::path(path), std::ios::binary);
        if (!in.is_open())
            return {{}, FromErrno(errno, ENOENT)};
        std::string bytes;
        char chunk[65536];
        while (in) {
            errno = 0;
            in.read(chunk, sizeof chunk);
            bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        }
        if (in.bad())
            return {std::move(bytes), FromErrno(errno)};
        return {std::move(bytes), std::nullopt};
    } catch (const std::bad_alloc&) {
        return {{}, FromErrno(ENOMEM)};
    }
}

CreateResult StdFiles::create(const std::string& path) {
    errno = 0;
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return {nullptr, FromErrno(errno, EACCES)};
    return {std::make_unique<StdLineWriter>(std::move(out)), std::nullopt};
}

MaybeFailure StdFiles::remove(const std::string& path) {
    std::error_code ec;
    // Only files: never a folder, even an empty one.
    if (fs::is_directory(fs::path(path), ec))
        return FromErrno(EISDIR);
    errno = 0;
    if (std::remove(path.c_str()) != 0)
        return FromErrno(errno);
    return std::nullopt;
}

} // namespace veldrix
