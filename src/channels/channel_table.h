#pragma once
// The channel table: rows 0..1500, row i is the scanner's channel i; row 0 is never used.

#include "channels/scanner.h"

#include <array>
#include <cstdint>
#include <string>

namespace veldrix {

struct ChannelEntry {
    double FreqMHz = 0.0;
    std::string StepTag;
    std::string Reply;
};

// Any access outside 0..1500 throws ChannelTable::OutOfRange, which callers turn
// into the "Subscript out of range" failure. Never clipped.
class ChannelTable {
public:
    struct OutOfRange {};
    static constexpr int kLastRow = scanner::kTableRows;

    ChannelEntry& operator()(int row) {
        check(row);
        return rows_[static_cast<std::size_t>(row)];
    }
    const ChannelEntry& operator()(int row) const {
        check(row);
        return rows_[static_cast<std::size_t>(row)];
    }

private:
    static void check(int row) {
        if (row < 0 || row > kLastRow) {
            throw OutOfRange{};
        }
    }
    std::array<ChannelEntry, kLastRow + 1> rows_{};
};

} // namespace veldrix
