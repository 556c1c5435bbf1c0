#pragma once
// The monitor's record of a transmission, one line each: CSV after a header line,
// or one JSON object a line with the same fields.
//   start,end,seconds,channel,frequency,tag,level
//   2026-12-21T03:15:00.123+01:00,2026-12-21T03:15:04.456+01:00,4.3,7,154.4300,FIRE,128
//   {"start":"2026-12-21T03:15:00.123+01:00","end":"...","seconds":4.3,"channel":"7",
//    "frequency":154.4300,"tag":"FIRE","level":128}

#include "monitor/transmission.h"

#include <string>
#include <string_view>

namespace veldrix::monitor {

enum class RecordFormat { Csv, Jsonl };

inline constexpr const char* kCsvHeader = "start,end,seconds,channel,frequency,tag,level";

// A record without its line end: a CSV file ends each line with CR LF, a JSON
// Lines file with LF.
std::string CsvRecord(const Transmission& t);
std::string JsonRecord(const Transmission& t);
std::string Record(RecordFormat format, const Transmission& t);
const char* RecordLineEnd(RecordFormat format);

// "146.5200": a frequency in 100 Hz as MHz with four decimals.
std::string FrequencyText(long units);

// A CSV field: as it stands, or quoted (with its quotes doubled) when it holds a
// comma, a quote, a line end, or blanks at an end.
std::string CsvField(std::string_view text);
// A JSON string with its quotes; control characters as \u00XX.
std::string JsonString(std::string_view text);

} // namespace veldrix::monitor
