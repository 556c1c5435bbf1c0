#pragma once
// Lists larger than a disk should hold, made up as they are read, and lists that are
// mostly a hole: for trying the loader on hostile files without storing them.

#include "platform/files.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::lists {

// A head, a body repeated (and cut) until the file has the size asked for, a tail.
struct ListShape {
    const char* name;
    const char* what;
    std::string head;
    std::string body;
    std::string tail;
};

const std::vector<ListShape>& Shapes();
// Null when there is no shape of that name.
const ListShape* FindShape(std::string_view name);

// The bytes of a shape, made as they are read.
class GeneratedReader : public ByteReader {
public:
    GeneratedReader(const ListShape& shape, std::uint64_t size);
    ReadChunk read(char* buffer, std::size_t capacity) override;

private:
    const ListShape& shape_;
    std::uint64_t size_;
    std::uint64_t bodyEnd_; // where the tail starts
    std::uint64_t at_ = 0;
    std::string block_;
};

// One list file, `path`, made up as it is read; nothing can be written.
class GeneratedFiles : public Files {
public:
    GeneratedFiles(const ListShape& shape, std::uint64_t size, std::string path)
        : shape_(shape), size_(size), path_(std::move(path)) {}
    ExistsResult exists(const std::string& path) override { return {path == path_, {}}; }
    OpenResult openRead(const std::string& path) override;
    CreateResult create(const std::string& path) override;
    MaybeFailure remove(const std::string& path) override;

private:
    const ListShape& shape_;
    std::uint64_t size_;
    std::string path_;
};

// Writes `head`, then a hole of `holeBytes` (which reads as NUL bytes and takes no
// room on disk), then `tail`. False when the file could not be written.
bool WriteSparseList(const std::string& path, std::string_view head, std::uint64_t holeBytes,
                     std::string_view tail);

} // namespace veldrix::lists
