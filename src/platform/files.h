#pragma once
// Files: single-byte text, one char per byte, CR LF after every written line
// (other line ends only where a file's format asks for them).

#include "failure.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace veldrix {

struct ExistsResult {
    bool exists = false;
    MaybeFailure failure; // the path could not be examined
};

struct ReadChunk {
    std::size_t size = 0; // bytes put into the buffer; 0 and no failure: the end
    MaybeFailure failure; // reading failed after those bytes
};

// A file read from its start, piece by piece, so that no file needs to fit in memory.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Fills up to `capacity` bytes of `buffer`.
    virtual ReadChunk read(char* buffer, std::size_t capacity) = 0;
};

struct OpenResult {
    std::unique_ptr<ByteReader> reader; // null when failure is set
    MaybeFailure failure;
};

class LineWriter {
public:
    virtual ~LineWriter() = default;
    // Writes the text and CR LF. A failure (a full disk) may leave part of it written.
    virtual MaybeFailure writeLine(std::string_view text) = 0;
    // Writes the text as it stands, for a file whose format ends its lines otherwise.
    virtual MaybeFailure write(std::string_view text) = 0;
    // Closes; later writes fail. A failure here may mean that lines were lost.
    virtual MaybeFailure close() = 0;
};

struct CreateResult {
    std::unique_ptr<LineWriter> writer; // null when failure is set
    MaybeFailure failure;
};

// Opening never waits: a named pipe or a device would block until someone else
// acts, so only regular files are read or written.
class Files {
public:
    virtual ~Files() = default;
    // True only for an existing regular file (a folder is not a file).
    virtual ExistsResult exists(const std::string& path) = 0;
    // Opens a regular file for reading; anything else is refused.
    virtual OpenResult openRead(const std::string& path) = 0;
    // Creates the file, replacing an existing one. Only the named file is written:
    // a name that is a link, a pipe, a device or a folder is refused.
    virtual CreateResult create(const std::string& path) = 0;
    virtual MaybeFailure remove(const std::string& path) = 0;
};

struct FileContents {
    std::string bytes; // with a failure: what was read before it
    MaybeFailure failure;
};

// A file read whole is one of the scanner's channels (a backup, a table): far below
// this. Anything larger is refused before it can take the memory.
inline constexpr std::size_t kWholeFileLimit = std::size_t{16} << 20;

// The rest of `reader` after `head`, in memory, at most `limit` bytes in all.
inline FileContents ReadRestOf(ByteReader& reader, std::string head,
                               std::size_t limit = kWholeFileLimit) {
    FileContents contents{std::move(head), std::nullopt};
    char buffer[1 << 16];
    while (contents.bytes.size() <= limit) {
        const ReadChunk chunk = reader.read(buffer, sizeof buffer);
        contents.bytes.append(buffer, chunk.size);
        if (chunk.failure || chunk.size == 0) {
            contents.failure = chunk.failure;
            return contents;
        }
    }
    contents.failure = failures::tooLargeToReadWhole(limit);
    return contents;
}

// The whole of a file that must be seen at once, in memory. A list is read in
// pieces instead, since it may be of any size.
inline FileContents ReadWholeFile(Files& files, const std::string& path,
                                  std::size_t limit = kWholeFileLimit) {
    OpenResult opened = files.openRead(path);
    if (opened.failure || !opened.reader) {
        return {{}, opened.failure.value_or(Failure{5, "Input/output error"})};
    }
    return ReadRestOf(*opened.reader, {}, limit);
}

// Bytes already in memory, read as a file; optionally failing once they are read.
class MemoryReader : public ByteReader {
public:
    explicit MemoryReader(std::string bytes, MaybeFailure failAtEnd = std::nullopt)
        : bytes_(std::move(bytes)), failAtEnd_(std::move(failAtEnd)) {}
    ReadChunk read(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min(capacity, bytes_.size() - at_);
        if (n > 0) {
            std::memcpy(buffer, bytes_.data() + at_, n);
        }
        at_ += n;
        if (n == 0 && failAtEnd_) {
            return {0, failAtEnd_};
        }
        return {n, std::nullopt};
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
    MaybeFailure failAtEnd_;
};

} // namespace veldrix
