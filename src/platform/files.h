#pragma once
// Files: single-byte text, one char per byte, CR LF after every written line
// (other line ends only where a file's format asks for them).

#include "failure.h"

#include <memory>
#include <string>
#include <string_view>

namespace veldrix {

struct ExistsResult {
    bool exists = false;
    MaybeFailure failure; // the path could not be examined
};

struct FileContents {
    std::string bytes; // with a failure: what was read before it
    MaybeFailure failure;
};

class LineWriter {
public:
    virtual ~LineWriter() = default;
    // Writes the text and CR LF.
    virtual MaybeFailure writeLine(std::string_view text) = 0;
    // Writes the text as it stands, for a file whose format ends its lines otherwise.
    virtual MaybeFailure write(std::string_view text) = 0;
    // Flushes and closes; later writes fail.
    virtual MaybeFailure close() = 0;
};

struct CreateResult {
    std::unique_ptr<LineWriter> writer; // null when failure is set
    MaybeFailure failure;
};

class Files {
public:
    virtual ~Files() = default;
    // True only for an existing regular file (a folder is not a file).
    virtual ExistsResult exists(const std::string& path) = 0;
    virtual FileContents readAll(const std::string& path) = 0;
    // Creates the file, replacing an existing one.
    virtual CreateResult create(const std::string& path) = 0;
    virtual MaybeFailure remove(const std::string& path) = 0;
};

} // namespace veldrix
