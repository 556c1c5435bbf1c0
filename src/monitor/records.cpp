/*
 * Renders a transmission as one line of text, with the same seven fields in the same order as CSV
 * or JSON. Channels and tag are free text and pass through the quoting of the chosen form; the
 * other fields are built from numbers and need no escaping. The line end is left off, so a writer
 * follows Record with RecordLineEnd for the same format.
 */
#include "monitor/records.h"

#include "channels/text_forms.h"

#include <cstdio>

namespace veldrix::monitor {

std::string FrequencyText(long units) {
    return FourDecimalUnits(units);
}

std::string CsvField(std::string_view text) {
    // A quote inside forces quoting and is doubled below: a"b becomes "a""b".
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        return std::string(text);
    }
    std::string field = "\"";
    for (char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    return field + "\"";
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        // A plain char may be signed; without the cast, bytes of UTF-8 text from 0x80 up could
        // count as below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string CsvRecord(const Transmission& t) {
    return FormatStamp(t.start) + "," + FormatStamp(t.end) + "," + TenthsOfSeconds(t.ms) + "," +
           CsvField(t.channels) + "," + FrequencyText(t.units) + "," + CsvField(t.tag) + "," +
           std::to_string(t.level);
}

std::string JsonRecord(const Transmission& t) {
    return "{\"start\":\"" + FormatStamp(t.start) + "\",\"end\":\"" + FormatStamp(t.end) +
           "\",\"seconds\":" + TenthsOfSeconds(t.ms) + ",\"channel\":" + JsonString(t.channels) +
           ",\"frequency\":" + FrequencyText(t.units) + ",\"tag\":" + JsonString(t.tag) +
           ",\"level\":" + std::to_string(t.level) + "}";
}

std::string Record(RecordFormat format, const Transmission& t) {
    return format == RecordFormat::Csv ? CsvRecord(t) : JsonRecord(t);
}

const char* RecordLineEnd(RecordFormat format) {
    return format == RecordFormat::Csv ? "\r\n" : "\n";
}

} // namespace veldrix::monitor
