#pragma once
// What each CSV form of a list calls its columns, how its fields are separated and
// its frequencies written, told from its header line: CHIRP's generic CSV, rigmem's
// file, a spreadsheet's table and a frequency database's export. Used by the list
// reader (channels/channel_lists.cpp).

#include "channels/channel_lists.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::list_layouts {

// A column of a form: the name its messages give it, and the names it goes by (compared
// without case and without the blanks around them).
struct Column {
    const char* said = "";
    std::vector<std::string_view> names;
};

struct Layout {
    Column channel; // no names: the form has no channel column (rows in the file's order)
    Column name;
    Column frequency;
    double unitsPerMHz = 1.0; // of the frequency column
    const char* unit = "MHz";
    const char* kind = ""; // what a file without its channel column is not
    char separator = ',';
    bool decimalComma = false; // "146,520" is a frequency too
    // Without a channel column the rows go to channels in the file's order; with one
    // they go to the channels they name.
    bool channelOptional = false;
};

// A header field as a spreadsheet writes it: the name and a unit after it,
// "Frequency (MHz)", "Frequenz [kHz]", "Freq Hz"; unitsPerMHz 0 without a unit.
struct HeaderName {
    std::string_view name;
    double unitsPerMHz = 0;
    std::string_view unit;
};
HeaderName ReadHeaderName(std::string_view field);

// The first column whose name is one of `column`'s, kNoColumn when none is.
std::size_t FindColumn(const std::vector<std::string>& header, const Column& column);

// The separator of a header line: ';' or a tab where it divides the line more than
// a comma does, else ','. Quotes are respected.
char SeparatorOf(std::string_view firstLine);

// The form's layout, for its header (a spreadsheet's unit and channel column, a
// database export's columns) and separator.
Layout LayoutOf(ListFormat format, const std::vector<std::string>& header, char separator);

// A frequency database's export ("Frequency Output" and "Alpha Tag"), told by its
// header's names.
bool IsDatabaseHeader(const std::vector<std::string>& header);
// A header that names a frequency column as a spreadsheet's may.
bool NamesSpreadsheetFrequency(const std::vector<std::string>& header);

} // namespace veldrix::list_layouts
