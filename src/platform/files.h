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

// A file written beside the one at its name, under a name of its own, that takes
// the name only when it is whole. Until then the name keeps what it had, whatever
// happens to the writing: a failure, an exception, a signal that ends the run.
class NewFile : public LineWriter {
public:
    // Flushes what was written to the disk and closes the new file; nothing at the
    // name changes. A failure here means lines may be lost: the file can then no
    // longer be committed, only kept or discarded.
    MaybeFailure close() override = 0;
    // Puts the file at its name, closing it first when still open: over the file
    // there for a replacement (which keeps that file's mode), only where nothing is
    // yet for a placement (EEXIST otherwise). Refused with the first failure after
    // any write or close failed. On a failure nothing at the name has changed and
    // the file is still there to be committed elsewhere, kept or discarded.
    virtual MaybeFailure commit() = 0;
    // The same at another name in the same folder: a placement's next free name.
    virtual MaybeFailure commitAs(const std::string& path) = 0;
    // Puts what was written at `path` instead, a name that says it is not whole
    // ("FILE.partial"), by the same rule as commit(), even after a failed write.
    virtual MaybeFailure keepAs(const std::string& path) = 0;
    // Removes the new file; the name keeps what it had. A file neither committed nor
    // kept is discarded when it is destroyed.
    virtual void discard() = 0;
};

struct NewFileResult {
    std::unique_ptr<NewFile> file; // null when failure is set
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
    // True only for an existing folder. Files that have none need not offer it.
    virtual ExistsResult folderExists(const std::string& path) {
        (void)path;
        return {};
    }

    // A new file that replaces the one at `path` when committed, written in the same
    // folder, created for this writer alone. Refused at once, as create() refuses:
    // a link, a pipe, a device or a folder at the name, and a file that may not be
    // written. Files that only read need not offer it: they refuse.
    virtual NewFileResult replace(const std::string& path) {
        (void)path;
        return {nullptr, failures::fileNotCreated()};
    }
    // The same for a name that must be new, such as a backup's: refused with EEXIST
    // when a file is at the name, now or when committed (even by another process at
    // the same moment), so that the caller can take the next free name.
    virtual NewFileResult place(const std::string& path) {
        (void)path;
        return {nullptr, failures::fileNotCreated()};
    }
    // Opens the file to add to its end, creating it when it is not there; what it
    // holds stays, and every write goes to the end even when another writer added to
    // it meanwhile. A write is whole or takes nothing: one that fails on its way (a
    // full disk) cuts the file back to where it began (on POSIX systems; unless another
    // writer added to it in that moment). Refused as create() refuses. Files that
    // only read need not offer it: they refuse.
    virtual CreateResult append(const std::string& path) {
        (void)path;
        return {nullptr, failures::fileNotCreated()};
    }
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
