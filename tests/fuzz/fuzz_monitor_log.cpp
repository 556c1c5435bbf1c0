// The monitor's log reader on arbitrary bytes, fed whole and line by line: no crash,
// and every record it takes, written again in either form, reads back the same.
#include "fuzz_check.h"
#include "monitor/log_reader.h"
#include "monitor/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace veldrix::monitor;

// Feeds the bytes to the reader as they come, then uses each record it took as the source of a
// second round: write it, read it, compare field by field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LogRead read;
    ReadLog(text, "log", read);
    // The count starts at one because a last line needs no line feed: "a\nb" holds one feed and
    // counts as two lines.
    std::size_t lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    FUZZ_CHECK(read.records.size() + read.problems.size() <= lines, "at most one result a line");
    for (const Transmission& t : read.records) {
        FUZZ_CHECK(t.level >= 0 && t.level <= 255, "a level from 0 to 255");
        FUZZ_CHECK(t.end.unixMs >= t.start.unixMs, "the end not before the start");
        for (RecordFormat format : {RecordFormat::Csv, RecordFormat::Jsonl}) {
            // The CSV form is read back under its header line, the other form as a bare record.
            // The header must yield neither a record nor a problem, since exactly one record is
            // expected below.
            std::string again = format == RecordFormat::Csv ? std::string(kCsvHeader) + "\n" : "";
            again += Record(format, t) + RecordLineEnd(format);
            LogRead back;
            ReadLog(again, "again", back);
            FUZZ_CHECK(back.problems.empty() && back.records.size() == 1, "a record reads back");
            const Transmission& b = back.records.front();
            FUZZ_CHECK(b.start == t.start && b.end == t.end && b.channels == t.channels &&
                           b.units == t.units && b.tag == t.tag && b.level == t.level,
                       "the same record");
        }
    }
    return 0;
}
