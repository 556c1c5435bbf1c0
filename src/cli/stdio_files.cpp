#include "cli/stdio_files.h"

#include "cli/arguments.h"
#include "platform/line_end.h"

#include <cerrno>
#include <cstring>

namespace veldrix::cli {

namespace {

Failure StreamFailure() {
    return {EIO, std::strerror(EIO)};
}

class StreamLineWriter : public LineWriter {
public:
    explicit StreamLineWriter(std::ostream& out) : out_(out) {}

    MaybeFailure writeLine(std::string_view text) override { return put(text, kCrLf); }
    MaybeFailure write(std::string_view text) override { return put(text, {}); }

    MaybeFailure close() override {
        if (closed_) {
            return Failure{EBADF, std::strerror(EBADF)};
        }
        closed_ = true;
        out_.flush();
        if (!out_) {
            return StreamFailure();
        }
        return std::nullopt;
    }

private:
    MaybeFailure put(std::string_view text, std::string_view end) {
        if (closed_) {
            return Failure{EBADF, std::strerror(EBADF)};
        }
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        out_.write(end.data(), static_cast<std::streamsize>(end.size()));
        if (!out_) {
            return StreamFailure();
        }
        return std::nullopt;
    }

    std::ostream& out_;
    bool closed_ = false;
};

class StreamReader : public ByteReader {
public:
    explicit StreamReader(std::istream& in) : in_(in) {}

    ReadChunk read(char* buffer, std::size_t capacity) override {
        in_.read(buffer, static_cast<std::streamsize>(capacity));
        const auto n = static_cast<std::size_t>(in_.gcount());
        if (in_.bad()) {
            return {n, StreamFailure()};
        }
        return {n, std::nullopt};
    }

private:
    std::istream& in_;
};

} // namespace

ExistsResult StdioFiles::exists(const std::string& path) {
    if (path == kStdio) {
        return {true, std::nullopt};
    }
    return disk_.exists(path);
}

OpenResult StdioFiles::openRead(const std::string& path) {
    if (path != kStdio) {
        return disk_.openRead(path);
    }
    return {std::make_unique<StreamReader>(in_), std::nullopt};
}

CreateResult StdioFiles::create(const std::string& path) {
    if (path != kStdio) {
        return disk_.create(path);
    }
    return {std::make_unique<StreamLineWriter>(out_), std::nullopt};
}

MaybeFailure StdioFiles::remove(const std::string& path) {
    // Standard output is never removed: the upload deletes its old report first.
    if (path == kStdio) {
        return std::nullopt;
    }
    return disk_.remove(path);
}

} // namespace veldrix::cli
