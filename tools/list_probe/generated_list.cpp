/*
 * Makes list files of any size from a short pattern, without holding them in memory. A shape is
 * looked up by name and given to a file system of one path, and each open there yields a reader
 * that works out its bytes from its position alone. Readers and file systems keep a reference to
 * the shape, so it must outlive them. Apart from these, one function writes a real file that is
 * mostly a hole.
 */
#include "generated_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace veldrix::lists {

const std::vector<ListShape>& Shapes() {
    // Built on the first call and kept until the program ends, so pointers from FindShape and the
    // references readers hold stay valid.
    static const std::vector<ListShape> shapes = {
        {"digits", "digits without a line end", "", "1234567890", ""},
        {"frequency-then-digits", "a frequency, then one line of digits", "146.525\r\n",
         "9876543210", ""},
        {"frequencies", "the same frequency on every line", "", "146.525\r\n", ""},
        {"short-lines", "short lines out of range, a frequency last", "", "24\r\n",
         "\r\n155.005\r\n"},
        {"blanks", "blanks, then a frequency", "", " ", "146.525"},
        {"line-ends", "nothing but line ends", "", "\r\n", ""},
        {"long-reply", "a report line with a huge reply", "CH001 146.5250 >", "OK ", "\r\n"},
        {"comma-at-end", "digits with a comma at the very end", "", "1111111111", ","},
    };
    return shapes;
}

const ListShape* FindShape(std::string_view name) {
    for (const ListShape& shape : Shapes()) {
        if (name == shape.name) {
            return &shape;
        }
    }
    return nullptr;
}

// A size too small for head and tail is raised to their sum, which keeps bodyEnd_ from wrapping
// below zero: "comma-at-end" asked for 0 bytes gives 1, the comma. The initializers need size_
// declared before bodyEnd_.
GeneratedReader::GeneratedReader(const ListShape& shape, std::uint64_t size)
    : shape_(shape), size_(std::max<std::uint64_t>(size, shape.head.size() + shape.tail.size())),
      bodyEnd_(size_ - shape.tail.size()) {
    // The body repeated into one block, so that a read copies large pieces.
    while (block_.size() < (1U << 16)) {
        // The body must not be empty, or this would never end. Only whole copies are added, so the
        // block can pass 65536 bytes: 7282 copies of the 9-byte "146.525\r\n" make 65538.
        block_ += shape_.body;
    }
}

ReadChunk GeneratedReader::read(char* buffer, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && at_ < size_) {
        std::string_view from;
        std::uint64_t offset = 0;
        std::uint64_t room = 0; // bytes left in this part
        if (at_ < shape_.head.size()) {
            from = shape_.head;
            offset = at_;
            room = shape_.head.size() - at_;
        } else if (at_ < bodyEnd_) {
            from = block_;
            // Taken modulo the body and not the block, the offset falls in the first copy, which
            // leaves a long run to copy. With a 9-byte head and a 10-byte body, position 25 gives
            // 16 % 10 = 6. The room also stops at bodyEnd_, where the body may be cut in
            // mid-pattern.
            offset = (at_ - shape_.head.size()) % shape_.body.size();
            room = std::min<std::uint64_t>(block_.size() - offset, bodyEnd_ - at_);
        } else {
            from = shape_.tail;
            offset = at_ - bodyEnd_;
            room = shape_.tail.size() - offset;
        }
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(room, capacity - n));
        std::memcpy(buffer + n, from.data() + offset, take);
        n += take;
        at_ += take;
    }
    return {n, std::nullopt};
}

OpenResult GeneratedFiles::openRead(const std::string& path) {
    if (path != path_) {
        return {nullptr, Failure{2, "No such file or directory"}};
    }
    return {std::make_unique<GeneratedReader>(shape_, size_), std::nullopt};
}

CreateResult GeneratedFiles::create(const std::string&) {
    return {nullptr, Failure{30, "Read-only file system"}};
}

MaybeFailure GeneratedFiles::remove(const std::string&) {
    return Failure{30, "Read-only file system"};
}

bool WriteSparseList(const std::string& path, std::string_view head, std::uint64_t holeBytes,
                     std::string_view tail) {
    {
        // The inner block closes this stream before the resize, so the head is not still waiting
        // in its buffer when the file grows.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        if (!out) {
            return false;
        }
    }
    // Growing a file leaves a hole.
    std::error_code ec;
    std::filesystem::resize_file(path, head.size() + holeBytes, ec);
    if (ec) {
        return false;
    }
    // Append mode keeps what is there and writes at the grown end: a head of 9 bytes and a hole of
    // 1000 put the tail at 1009.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    // Closing flushes the tail, so a write that fails only then still shows in the returned state.
    out.close();
    return static_cast<bool>(out);
}

} // namespace veldrix::lists
