/*
 * Works out which kind of channel list a file holds, and turns formats, moved frequencies and row
 * complaints into names, notes and text. Recognition parses just the first line and returns at the
 * first test that matches, so the order of its tests decides a header that would suit several
 * kinds. Reading is handed on to list_reader with the format and rules the caller chose.
 */
#include "channels/channel_lists.h"

#include "channels/csv_fields.h"
#include "channels/csv_reader.h"
#include "channels/list_layouts.h"
#include "channels/list_reader.h"
#include "channels/text_forms.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace veldrix {

using namespace csv_fields;

namespace {

// A CSV header of some other kind: two fields or more, none a number, some with a letter.
bool LooksLikeHeader(const std::vector<std::string>& fields) {
    if (fields.size() < 2) {
        return false;
    }
    bool letter = false;
    for (const std::string& field : fields) {
        // A number marks a row of data: a first line such as 7;146.52 is no header.
        if (StrictDecimal(field)) {
            return false;
        }
        letter = letter || HasLetter(field);
    }
    return letter;
}

// Columns only CHIRP's generic CSV has: beside a Frequency column they make it CHIRP's.
constexpr const char* kChirpOnly[] = {
    "Duplex",    "Offset", "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode",
    "CrossMode", "TStep",  "Skip",      "URCALL",    "RPT1CALL", "RPT2CALL",     "DVCODE"};

bool Has(const std::vector<std::string>& header, std::string_view name) {
    return FindColumn(header, name) != kNoColumn;
}

} // namespace

std::optional<ListFormat> ListFormatByName(std::string_view name) {
    if (name == "txt") {
        return ListFormat::Txt;
    }
    if (name == "csv") {
        return ListFormat::Chirp;
    }
    if (name == "rigmem") {
        return ListFormat::Rigmem;
    }
    if (name == "spreadsheet") {
        return ListFormat::Spreadsheet;
    }
    if (name == "radioreference") {
        return ListFormat::Database;
    }
    return std::nullopt;
}

// Has to stay in step with ListFormatByName, which reads these names back: Chirp goes out as csv,
// and csv comes in as Chirp.
const char* ListFormatName(ListFormat format) {
    switch (format) {
    case ListFormat::Txt:
        return "txt";
    case ListFormat::Chirp:
        return "csv";
    case ListFormat::Rigmem:
        return "rigmem";
    case ListFormat::Spreadsheet:
        return "spreadsheet";
    case ListFormat::Database:
        return "radioreference";
    }
    return "txt";
}

ListFormat RecogniseListFormat(std::string_view bytes) {
    // Without a line end find_first_of gives npos, and substr then keeps the whole text.
    const std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
    const char separator = list_layouts::SeparatorOf(line);
    const CsvFile first = ReadCsv(line, separator);
    if (first.records.empty()) {
        return ListFormat::Txt;
    }
    const std::vector<std::string>& header = first.records.front().fields;
    // Tested before the separator, so that a database's export is not taken for a spreadsheet when
    // its fields are parted by something other than commas.
    if (list_layouts::IsDatabaseHeader(header)) {
        return ListFormat::Database;
    }
    if (separator != ',') {
        return LooksLikeHeader(header) ? ListFormat::Spreadsheet : ListFormat::Txt;
    }
    if (Has(header, "Location")) {
        return ListFormat::Chirp;
    }
    // A header with both Location and freq does not get here: it has already gone to CHIRP.
    if (Has(header, "num") || Has(header, "freq")) {
        return ListFormat::Rigmem;
    }
    const bool chirpColumns = std::any_of(std::begin(kChirpOnly), std::end(kChirpOnly),
                                          [&](const char* name) { return Has(header, name); });
    // Frequency alone does not decide, since a spreadsheet may use that name too: with Duplex
    // beside it the header is CHIRP's, without such a column it goes on to the spreadsheet test.
    if (Has(header, "Frequency") && chirpColumns) {
        return ListFormat::Chirp;
    }
    if (list_layouts::NamesSpreadsheetFrequency(header)) {
        return ListFormat::Spreadsheet;
    }
    return LooksLikeHeader(header) ? ListFormat::Chirp : ListFormat::Txt;
}

ChannelList ReadChannelList(std::string_view bytes, ListFormat format, const ListRules& rules) {
    return list_reader::Read(bytes, format, rules);
}

// The first channel keeps its default of 1.
ChannelList ReadChannelList(std::string_view bytes, ListFormat format, NameRule names) {
    return ReadChannelList(bytes, format, ListRules{names, UnfitRows::Refuse});
}

std::vector<ListNote> GridMoveNotes(const std::vector<ListedChannel>& channels) {
    std::vector<ListNote> notes;
    for (const ListedChannel& c : channels) {
        // A thousandth of a hertz spares the doubles' last bit.
        if (c.asRead != 0 && std::fabs(c.asRead - c.mhz) > kSaidGridMoveMHz + 1e-9) {
            notes.push_back(
                {ListNote::Kind::MovedOnGrid, c.line, FifteenDigits(c.asRead), FourDecimal(c.mhz)});
        }
    }
    // The channels may be ordered by number and not by row, so the notes are put in line order
    // here; those of the same line keep the order of their channels.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const ListNote& a, const ListNote& b) { return a.line < b.line; });
    return notes;
}

std::string RowProblemText(const RowProblem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.reason;
}

std::string SkippedRowText(const SkippedRow& row) {
    return "line " + std::to_string(row.line) + ": " + row.reason;
}

} // namespace veldrix
