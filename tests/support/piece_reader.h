#pragma once
// A file's bytes handed out at most `piece` at a read, as a pipe or a slow disk might,
// so that lines and line ends fall across reads.

#include "platform/files.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace veldrix::testing {

class PieceReader : public ByteReader {
public:
    // `bytes` must outlive the reader.
    PieceReader(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    ReadChunk read(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min({capacity, piece_, bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, n, buffer);
        at_ += n;
        return {n, std::nullopt};
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

} // namespace veldrix::testing
