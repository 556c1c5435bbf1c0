/*
 * Lets code written for files work on standard input and output: the name kStdio gets small
 * adapters over the streams, and other names pass to the files underneath. The adapters borrow the
 * streams and never close them. ResultsStream sends its bytes through a C stream and keeps the
 * errno of the first failure, which StreamFailure() later digs out for the writers and for
 * FlushResults(). EndOfResults() comes last in a run, because buffered output may fail only when
 * it is flushed.
 */
#include "cli/stdio_files.h"

#include "cli/arguments.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "platform/line_end.h"
#include "transfer/reply_text.h"

#include <cerrno>
#include <cstring>
#include <streambuf>

namespace veldrix::cli {

namespace {

// A call may fail without setting errno; a 0 becomes EIO, so that the failure never carries the
// number and words of success.
Failure FromErrno(int number) {
    if (number == 0) {
        number = EIO;
    }
    return {number, std::strerror(number)};
}

// Why `out` failed: the system's reason where it was kept.
Failure StreamFailure(std::ostream& out) {
    // A plain ostream keeps only state bits, so the reason is already lost there and EIO has to
    // do.
    if (const auto* results = dynamic_cast<ResultsStream*>(&out);
        results != nullptr && results->failure()) {
        return *results->failure();
    }
    return FromErrno(EIO);
}

// Closing flushes the borrowed stream and only marks this writer closed; writing or closing after
// that answers EBADF, as a closed descriptor would.
class StreamLineWriter : public LineWriter {
public:
    explicit StreamLineWriter(std::ostream& out) : out_(out) {}

    MaybeFailure writeLine(std::string_view text) override { return put(text, kCrLf); }
    MaybeFailure write(std::string_view text) override { return put(text, {}); }

    MaybeFailure close() override {
        if (closed_) {
            return FromErrno(EBADF);
        }
        closed_ = true;
        return FlushResults(out_);
    }

private:
    MaybeFailure put(std::string_view text, std::string_view end) {
        if (closed_) {
            return FromErrno(EBADF);
        }
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        out_.write(end.data(), static_cast<std::streamsize>(end.size()));
        // The stream's failed state stays set, so once a write has failed, each later one reports
        // the failure too.
        if (!out_) {
            return StreamFailure(out_);
        }
        return std::nullopt;
    }

    std::ostream& out_;
    bool closed_ = false;
};

// Standard output as a new file: written as it goes, since nothing can be held back.
class StreamNewFile : public NewFile {
public:
    explicit StreamNewFile(std::ostream& out) : out_(out) {}

    MaybeFailure writeLine(std::string_view text) override { return note(out_.writeLine(text)); }
    MaybeFailure write(std::string_view text) override { return note(out_.write(text)); }
    MaybeFailure close() override { return note(out_.close()); }
    MaybeFailure commit() override { return end(); }
    MaybeFailure commitAs(const std::string&) override { return end(); }
    MaybeFailure keepAs(const std::string&) override { return end(); }
    // Takes nothing back from the stream; it only makes a later commit answer EBADF.
    void discard() override { ended_ = true; }

private:
    MaybeFailure end() {
        if (ended_) {
            return FromErrno(EBADF);
        }
        ended_ = true;
        if (!closed_) {
            closed_ = true;
            (void)note(out_.close());
        }
        return failure_;
    }

    // Remembers the first failure only, and hands the caller the result of its own call unchanged.
    MaybeFailure note(MaybeFailure failure) {
        if (failure && !failure_) {
            failure_ = failure;
        }
        return failure;
    }

    StreamLineWriter out_;
    bool closed_ = false;
    bool ended_ = false;
    MaybeFailure failure_;
};

class StreamReader : public ByteReader {
public:
    explicit StreamReader(std::istream& in) : in_(in) {}

    // A short read is no failure: at the end of input the stream sets eof and fail, but not bad.
    // Ten bytes read with a capacity of 4 come as 4, 4, 2 and then 0. On a real error, the bytes
    // that did arrive are returned with it.
    ReadChunk read(char* buffer, std::size_t capacity) override {
        in_.read(buffer, static_cast<std::streamsize>(capacity));
        const auto n = static_cast<std::size_t>(in_.gcount());
        if (in_.bad()) {
            return {n, FromErrno(EIO)};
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
    // Each reader shares the one stream, so a second one goes on where the first stopped.
    return {std::make_unique<StreamReader>(in_), std::nullopt};
}

CreateResult StdioFiles::create(const std::string& path) {
    if (path != kStdio) {
        return disk_.create(path);
    }
    return {std::make_unique<StreamLineWriter>(out_), std::nullopt};
}

CreateResult StdioFiles::append(const std::string& path) {
    // A stream has no old content to keep or cut off, so appending and creating are the same here.
    return path == kStdio ? create(path) : disk_.append(path);
}

MaybeFailure StdioFiles::remove(const std::string& path) {
    // Standard output is never removed: the upload deletes its old report first.
    if (path == kStdio) {
        return std::nullopt;
    }
    return disk_.remove(path);
}

NewFileResult StdioFiles::replace(const std::string& path) {
    if (path != kStdio) {
        return disk_.replace(path);
    }
    return {std::make_unique<StreamNewFile>(out_), std::nullopt};
}

NewFileResult StdioFiles::place(const std::string& path) {
    if (path != kStdio) {
        return disk_.place(path);
    }
    return {std::make_unique<StreamNewFile>(out_), std::nullopt};
}

// Hands every byte to the C stream at once (it buffers them itself), and keeps the
// errno of the first call that failed: after it nothing more is taken.
class ResultsStream::Buffer : public std::streambuf {
public:
    // The file is borrowed, not closed here. No put area is set up, so every character comes
    // straight to overflow() or xsputn().
    explicit Buffer(std::FILE* file) : file_(file) {}
    const MaybeFailure& failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override {
        // An eof argument brings no character to write; the answer must be something other than
        // eof, or the stream would take it for a failure.
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        if (failure_ || count <= 0) {
            return 0;
        }
        // Cleared first, so that a number left by an earlier call is not reported as the reason.
        errno = 0;
        const std::size_t done = std::fwrite(bytes, 1, static_cast<std::size_t>(count), file_);
        // A short count makes the ostream set its bad state: of 100 bytes with 60 taken, 60 is
        // returned and the failure kept.
        if (done < static_cast<std::size_t>(count)) {
            failure_ = FromErrno(errno);
        }
        return static_cast<std::streamsize>(done);
    }

    // Output that fwrite() only buffered can fail here for the first time, on a full device for
    // example. After any failure it answers -1 without trying again.
    int sync() override {
        if (failure_) {
            return -1;
        }
        errno = 0;
        if (std::fflush(file_) != 0) {
            failure_ = FromErrno(errno);
            return -1;
        }
        return 0;
    }

private:
    std::FILE* file_;
    MaybeFailure failure_;
};

// The base is built before buffer_ exists, so it starts with no buffer and in a bad state; setting
// the buffer in the body also clears that state.
ResultsStream::ResultsStream(std::FILE* file)
    : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(file)) {
    rdbuf(buffer_.get());
}

// buffer_ is destroyed before the ostream base, so the last flush happens here and the base is
// then left without a pointer to it.
ResultsStream::~ResultsStream() {
    flush();
    rdbuf(nullptr);
}

const MaybeFailure& ResultsStream::failure() const {
    return buffer_->failure();
}

MaybeFailure FlushResults(std::ostream& out) {
    // Does not clear an earlier failure, so the check below catches lost writes as well as a
    // failed flush.
    out.flush();
    if (!out) {
        return StreamFailure(out);
    }
    return std::nullopt;
}

int EndOfResults(std::ostream& out, std::ostream& err, int status) {
    const MaybeFailure failure = FlushResults(out);
    if (!failure || status == exit_code::kFileError) {
        return status;
    }
    SayFailure(err, *failure, "standard output");
    // An earlier, graver outcome is not covered up: kNoScanner stays kNoScanner, though the
    // failure has been said, while kDone becomes kFileError.
    return status == exit_code::kDone || status == exit_code::kNotDone ? exit_code::kFileError
                                                                       : status;
}

} // namespace veldrix::cli
