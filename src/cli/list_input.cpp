/*
 * Reads the start of a list into memory to tell its format, then hands on those bytes followed by
 * the rest, so the source is read through once. ListInput carries the state: `head` grows as the
 * reader advances, and `ended` or `headFailure` says why no more will come. ReadListInput comes
 * first and ReadAhead may lengthen the head; then either ReadRest or one openRead of ReadListFiles
 * takes what remains.
 */
#include "cli/list_input.h"

#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "transfer/reply_text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace veldrix::cli {

namespace {

// Enough of a file to hold any header line that a list format has.
constexpr std::size_t kHeadLimit = 1 << 16;

// The list's first bytes again, then the rest of it.
class HeadFirstReader : public ByteReader {
public:
    // Takes the reader out of `input`, so a second openRead of the same path finds none and fails.
    // `input` is kept by reference and must outlive this object.
    explicit HeadFirstReader(ListInput& input)
        : input_(input), reader_(std::move(input.opened.reader)) {}

    ReadChunk read(char* buffer, std::size_t capacity) override {
        if (at_ < input_.head.size()) {
            // With a head of 5000 bytes and a capacity of 4096, the calls give 4096, then 904, and
            // only then bytes from the file.
            const std::size_t n = std::min(capacity, input_.head.size() - at_);
            std::memcpy(buffer, input_.head.data() + at_, n);
            at_ += n;
            return {n, std::nullopt};
        }
        // A failure met while the head was read is held back until its bytes have been served, as
        // the file itself would have given them.
        if (input_.headFailure) {
            return {0, input_.headFailure};
        }
        if (input_.ended || !reader_) {
            return {0, std::nullopt};
        }
        return reader_->read(buffer, capacity);
    }

private:
    ListInput& input_;
    std::unique_ptr<ByteReader> reader_;
    std::size_t at_ = 0;
};

} // namespace

ListInput ReadListInput(Files& files, const std::string& path, std::optional<ListFormat> forced) {
    ListInput input;
    input.found = files.exists(path);
    if (input.found.exists && !input.found.failure) {
        input.opened = files.openRead(path);
        if (input.opened.reader) {
            char buffer[4096];
            while (input.head.find_first_of("\r\n") == std::string::npos &&
                   input.head.size() < kHeadLimit) {
                const ReadChunk chunk = input.opened.reader->read(buffer, sizeof buffer);
                // Appended before the failure and the end are looked at, so bytes that came with a
                // failure are kept.
                input.head.append(buffer, chunk.size);
                if (chunk.failure) {
                    input.headFailure = chunk.failure;
                    break;
                }
                if (chunk.size == 0) {
                    input.ended = true;
                    break;
                }
            }
        }
    }
    input.format = forced ? *forced : RecogniseListFormat(input.head);
    return input;
}

// Whole chunks are appended, so the head may pass `limit` by up to 4095 bytes.
void ReadAhead(ListInput& input, std::size_t limit) {
    char buffer[4096];
    while (!input.ended && !input.headFailure && input.opened.reader && input.head.size() < limit) {
        const ReadChunk chunk = input.opened.reader->read(buffer, sizeof buffer);
        input.head.append(buffer, chunk.size);
        if (chunk.failure) {
            input.headFailure = chunk.failure;
        } else if (chunk.size == 0) {
            input.ended = true;
        }
    }
}

FileContents ReadRest(ListInput& input) {
    if (input.headFailure || input.ended || !input.opened.reader) {
        return {input.head, input.headFailure};
    }
    return ReadRestOf(*input.opened.reader, input.head);
}

ExistsResult ReadListFiles::exists(const std::string& path) {
    return path == path_ ? input_.found : files_.exists(path);
}

OpenResult ReadListFiles::openRead(const std::string& path) {
    if (path != path_) {
        return files_.openRead(path);
    }
    if (!input_.opened.reader) {
        // A reader that is missing without a recorded failure, as after an earlier openRead, is
        // reported as an input error.
        return {nullptr, input_.opened.failure.value_or(Failure{5, "Input/output error"})};
    }
    return {std::make_unique<HeadFirstReader>(input_), std::nullopt};
}

} // namespace veldrix::cli
