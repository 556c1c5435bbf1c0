#pragma once
// Files where "-" names standard input (to read) or standard output (to write);
// every other name goes to the files underneath.

#include "platform/files.h"

#include <istream>
#include <ostream>

namespace veldrix::cli {

class StdioFiles : public Files {
public:
    StdioFiles(Files& disk, std::istream& in, std::ostream& out)
        : disk_(disk), in_(in), out_(out) {}

    ExistsResult exists(const std::string& path) override;
    // "-": standard input, read to its end.
    OpenResult openRead(const std::string& path) override;
    // "-": lines go to standard output; closing flushes it and leaves it open.
    CreateResult create(const std::string& path) override;
    MaybeFailure remove(const std::string& path) override;

private:
    Files& disk_;
    std::istream& in_;
    std::ostream& out_;
};

} // namespace veldrix::cli
