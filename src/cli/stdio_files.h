#pragma once
// Files where "-" names standard input (to read) or standard output (to write);
// every other name goes to the files underneath.

#include "platform/files.h"

#include <cstdio>
#include <istream>
#include <memory>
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
    // "-": standard output cannot wait for the end, so lines go out as they are
    // written. Closing, committing and keeping flush it and say whether everything
    // went out; keeping makes no file. What went out stays out, even when discarded.
    NewFileResult replace(const std::string& path) override;
    NewFileResult place(const std::string& path) override;
    // "-": lines go to standard output, as create() sends them.
    CreateResult append(const std::string& path) override;

private:
    Files& disk_;
    std::istream& in_;
    std::ostream& out_;
};

// Standard output as veldrix-cli writes its results: through the C library's stream,
// keeping the first failure with the system's reason (a full device, a closed pipe),
// which an ostream's state alone does not tell.
class ResultsStream : public std::ostream {
public:
    explicit ResultsStream(std::FILE* file);
    ~ResultsStream() override;
    ResultsStream(const ResultsStream&) = delete;
    ResultsStream& operator=(const ResultsStream&) = delete;

    // The first failure so far; empty while everything went out.
    const MaybeFailure& failure() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
};

// Flushes `out`: the first failure of anything written to it, with the system's
// reason where `out` is a ResultsStream, else an input/output error.
MaybeFailure FlushResults(std::ostream& out);

// At the end of a run: flushes the results. When they did not all go out, a run that
// was done (or found a difference) ends with a file error instead, and the failure is
// said on `err` ("ERR:  28", "No space left on device: standard output") unless the
// run ended with a file error, which it has said itself.
int EndOfResults(std::ostream& out, std::ostream& err, int status);

} // namespace veldrix::cli
