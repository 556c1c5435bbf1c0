#pragma once
// Cutting a CSV file into records, the way spreadsheets and radio tools write it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

struct CsvRecord {
    int line = 0; // line of the file on which the record starts, from 1
    std::vector<std::string> fields;
};

struct CsvFile {
    std::vector<CsvRecord> records;
    // The line of a quoted field that the file never closes, 0 when all are closed.
    // That record and everything after it is missing from `records`.
    int unclosedQuoteLine = 0;
};

// Fields are separated by "," (or `separator`: ";" and a tab as spreadsheets write
// them) and records end at LF, CR LF or a lone CR. A field that starts with a quote
// runs to the next lone quote, and holds separators, line ends and doubled quotes
// ("" for one); text after its closing quote is kept. A quote inside an unquoted
// field is an ordinary character. A UTF-8 byte-order mark at the start is dropped.
// Empty lines give no record. Bytes are kept as they are: no character set is
// assumed.
CsvFile ReadCsv(std::string_view bytes, char separator = ',');

// The same records one at a time, as they are cut: `take` gets each in turn and
// nothing of them is kept, so that a file of a million rows takes the space of one.
// Returns the line of a quoted field that the file never closes (that record and
// everything after it are not given), 0 when all are closed.
int ForEachCsvRecord(std::string_view bytes, const std::function<void(CsvRecord&)>& take,
                     char separator = ',');

// One field as it stands in a CSV line: quoted, with its quotes doubled, when it
// holds a comma, a quote, CR or LF, or begins with the bytes of a byte-order mark
// (which at the start of a file would be taken for one).
std::string CsvField(std::string_view field);

// One record's fields as a CSV line without its line end. A lone empty field is
// written as "", since an empty line holds no record.
std::string CsvLine(const std::vector<std::string>& fields);

} // namespace veldrix
