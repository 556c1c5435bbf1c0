/*
 * Checks reading CSV text into records and writing fields back as a line. The reader cases give
 * raw bytes and expect the fields together with the line on which a record starts, or the line of
 * a quote left open. The writer cases compare the exact line and then feed it to the reader, so
 * quoting on one side has to match unquoting on the other.
 */
#include "channels/csv_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace veldrix {
namespace {

using Fields = std::vector<std::string>;
using Records = std::vector<std::pair<int, Fields>>; // line, fields

// Turns records into plain pairs, which compare with == and which the test library can print when
// a case fails.
Records Flatten(const CsvFile& file) {
    Records records;
    for (const CsvRecord& r : file.records) {
        records.emplace_back(r.line, r.fields);
    }
    return records;
}

TEST(ReadCsv, FieldsRecordsAndTheLinesTheyStartOn) {
    struct Case {
        const char* name;
        std::string bytes;
        Records expected;
        // Stays 0 in the rows that leave it out, which stands for no open quote.
        int unclosedQuoteLine = 0;
    };
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"LF line ends", "a,b\nc,d\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"CR LF line ends", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"lone CR ends a line", "a\rb", {{1, {"a"}}, {2, {"b"}}}},
        {"last line without end", "a\nb", {{1, {"a"}}, {2, {"b"}}}},
        {"byte-order mark dropped", "\xEF\xBB\xBFnum,freq\n", {{1, {"num", "freq"}}}},
        {"byte-order mark later is text", "a\n\xEF\xBB\xBF", {{1, {"a"}}, {2, {"\xEF\xBB\xBF"}}}},
        {"trailing comma gives an empty field", "a,b,\n", {{1, {"a", "b", ""}}}},
        {"empty fields kept", ",,\n", {{1, {"", "", ""}}}},
        {"empty lines skipped but counted", "a\n\n\r\nb\n", {{1, {"a"}}, {4, {"b"}}}},
        {"blanks kept", " a , b \n", {{1, {" a ", " b "}}}},
        {"quoted comma", "1,\"Fire, Dispatch\",2\n", {{1, {"1", "Fire, Dispatch", "2"}}}},
        {"doubled quote", "\"say \"\"hi\"\"\"\n", {{1, {"say \"hi\""}}}},
        {"empty quoted field", "\"\",x\n", {{1, {"", "x"}}}},
        {"quoted line end kept, lines still counted",
         "\"two\r\nlines\",x\r\nnext\r\n",
         {{1, {"two\r\nlines", "x"}}, {3, {"next"}}}},
        {"quoted LF", "\"a\nb\"\nc\n", {{1, {"a\nb"}}, {3, {"c"}}}},
        {"text after the closing quote kept", "\"ab\"cd,e\n", {{1, {"abcd", "e"}}}},
        {"quote inside an unquoted field is a character",
         "Last \"q\",1\n",
         {{1, {"Last \"q\"", "1"}}}},
        {"quote left open", "a,b\n\"open,\nc\n", {{1, {"a", "b"}}}, 2},
        {"bytes beyond ASCII kept", "caf\xC3\xA9,\xFF\n", {{1, {"caf\xC3\xA9", "\xFF"}}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const CsvFile file = ReadCsv(row.bytes);
        EXPECT_EQ(Flatten(file), row.expected);
        EXPECT_EQ(file.unclosedQuoteLine, row.unclosedQuoteLine);
    }
}

TEST(CsvLine, QuotesOnlyWhatNeedsItAndReadsBack) {
    struct Case {
        const char* name;
        Fields fields;
        std::string expected;
    };
    // Two cases are quoted for the reader's sake. A single empty field would give an empty line,
    // which the reader skips, and a leading byte-order mark would be dropped at the start of a
    // file.
    const std::vector<Case> cases = {
        {"plain", {"1", "TOWER", "146.525000"}, "1,TOWER,146.525000"},
        {"empty fields", {"", "", ""}, ",,"},
        {"one empty field", {""}, "\"\""},
        {"begins like a byte-order mark", {"\xEF\xBB\xBFx", "y"}, "\"\xEF\xBB\xBFx\",y"},
        {"comma", {"Fire, Dispatch"}, "\"Fire, Dispatch\""},
        {"quote", {"Last \"q\""}, "\"Last \"\"q\"\"\""},
        {"line ends", {"a\r\nb", "c\nd"}, "\"a\r\nb\",\"c\nd\""},
        {"blanks stay unquoted", {" a "}, " a "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string line = CsvLine(row.fields);
        EXPECT_EQ(line, row.expected);
        const CsvFile back = ReadCsv(line + "\r\n");
        // Stops the test before records[0] is touched when nothing was read back.
        ASSERT_EQ(back.records.size(), 1u);
        EXPECT_EQ(back.records[0].fields, row.fields);
    }
}

} // namespace
} // namespace veldrix
