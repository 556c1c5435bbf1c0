#pragma once
// Which reader a list file goes to, told from its first bytes: the one rule that
// veldrix-cli and the Desk open a list by.

#include <cstddef>
#include <string_view>

namespace veldrix {

enum class ListForm {
    Lines,       // a TXT list: its frequencies become channels 1, 2, ...
    ChannelFile, // a read-back file, backup or report: each line at its own channel
    Csv,         // CHIRP's or rigmem's rows, each at its own channel
};

// A read-back file, a backup or a report is far smaller than this: a longer file
// that begins like one is read as a TXT list, piece by piece.
inline constexpr std::size_t kChannelFileLimit = 4 << 20;

// A file whose first line is a read-back line, or that begins the backup table.
// Only the whole file (up to kChannelFileLimit) tells whether it is one
// (RecogniseBackup).
bool LooksLikeChannelFile(std::string_view head);

// A file of UTF-16 text, told by its byte-order mark, as a spreadsheet saves "Unicode
// Text": no reader takes it, since every other byte of it is 0.
bool IsUtf16Text(std::string_view head);

} // namespace veldrix
