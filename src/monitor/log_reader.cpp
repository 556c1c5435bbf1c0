/*
 * Turns the text of a log into Transmission records, line by line. The first line that is not
 * blank settles the form for the rest; CSV and JSON lines are then both brought to the same map of
 * names and texts, so that ToRecord applies one set of checks to either. A line that fails is
 * looked at again, to tell a record that merely stops early (skipped) from a real problem.
 * LogLines carries the form and the line number from call to call, so it must be given every line
 * in order, blank ones too.
 */
#include "monitor/log_reader.h"

#include "monitor/records.h"
#include "monitor/safe_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>

namespace veldrix::monitor {

namespace {

// The seven fields of a record, as text, by name.
using Fields = std::map<std::string, std::string, std::less<>>;

// In the order of the CSV columns: CsvLine pairs values with names by position, and
// CsvRecordCutShort relies on the same positions (0 and 1 are times, 3 the channel, 5 the tag).
// The size is also the number of fields a CSV record must have.
const char* const kNames[] = {"start", "end", "seconds", "channel", "frequency", "tag", "level"};

std::optional<double> Number(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "4.3s" is no number. from_chars also reads "inf" and
    // "nan", which the finite test refuses.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool ChannelsText(std::string_view text) {
    // "", "7" or "3/17": numbers from 1 to 500 joined with "/".
    if (text.empty()) {
        return true;
    }
    std::size_t at = 0;
    for (;;) {
        const std::size_t slash = text.find('/', at);
        // On the last number slash is npos, and substr cuts the huge length down to what is left.
        // "3/17" gives "3", then "17" from position 2; "3/" ends with an empty number and is
        // refused.
        const std::string_view number = text.substr(at, slash - at);
        int value = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
            value < 1 || value > 500) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        at = slash + 1;
    }
}

// The record the fields describe, or why they do not describe one.
std::variant<Transmission, std::string> ToRecord(const Fields& fields) {
    // All names are looked for first, because at() below would throw on a missing one. Other names
    // in a JSON record are passed over without a word.
    for (const char* name : kNames) {
        if (fields.find(name) == fields.end()) {
            return std::string("no field \"") + name + "\"";
        }
    }
    Transmission t;
    const auto start = ParseStamp(fields.at("start"));
    const auto end = ParseStamp(fields.at("end"));
    if (!start || !end) {
        return std::string("start and end must be times like 2026-12-21T03:15:00.123+01:00");
    }
    // Equal times pass: a transmission may have no length between its stamps.
    if (end->unixMs < start->unixMs) {
        return std::string("end is before start");
    }
    t.start = *start;
    t.end = *end;
    const auto seconds = Number(fields.at("seconds"));
    if (!seconds || *seconds < 0) {
        return std::string("seconds must be a number, not negative");
    }
    // The length comes from the seconds field, not from the stamps: the example in records.h has
    // stamps 4.333 s apart but gives 4300 ms.
    t.ms = std::llround(*seconds * 1000);
    t.channels = fields.at("channel");
    if (!ChannelsText(t.channels)) {
        return std::string("channel must be empty or channels 1-500 joined with \"/\"");
    }
    const auto mhz = Number(fields.at("frequency"));
    if (!mhz || *mhz <= 0 || *mhz > 100000) {
        return std::string("frequency must be a number of MHz");
    }
    // Units of 100 Hz: 154.4300 becomes 1544300. Rounding matters, since such decimals are seldom
    // exact in binary and cutting off could lose a unit. The limit above keeps the product at
    // 1000000000 or less, which fits a 32-bit long.
    t.units = std::lround(*mhz * 10000);
    t.tag = fields.at("tag");
    const auto level = Number(fields.at("level"));
    // The floor test refuses 128.5 but lets 128.0 through, so the cast below loses nothing.
    if (!level || *level < 0 || *level > 255 || *level != std::floor(*level)) {
        return std::string("level must be a whole number from 0 to 255");
    }
    t.level = static_cast<int>(*level);
    return t;
}

// SplitCsv puts at least one field in here, even for an empty line, so fields.back() and size() -
// 1 are sound.
struct SplitLine {
    std::vector<std::string> fields;
    bool quoteOpen = false; // the line stops inside a quoted field
};

// A CSV line cut at its commas, with quoted fields read.
SplitLine SplitCsv(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one; the extra step keeps its second half
            // from being taken for the closing quote. "a ""b""" in quotes is read as a "b".
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"' && fields.back().empty()) {
            // A quote opens a quoted field only while the field is still empty; further in, it is
            // a plain character. Commas are then text until the closing quote.
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return {std::move(fields), quoted};
}

// A CSV line's fields, with quoted fields read; nullopt when a quote is left open.
std::optional<std::vector<std::string>> CsvFields(std::string_view line) {
    SplitLine split = SplitCsv(line);
    if (split.quoteOpen) {
        return std::nullopt;
    }
    return std::move(split.fields);
}

// Whether `line`, no CSV record, is the beginning of one: fewer fields than a record,
// or a quote still open, each field before the last as a record has it, the last
// (where the line stops) as far as it goes.
bool CsvRecordCutShort(std::string_view line) {
    const SplitLine split = SplitCsv(line);
    const std::vector<std::string>& fields = split.fields;
    const bool quoted = split.quoteOpen;
    // With all its fields there and no quote open, the line is a complete but wrong record, and
    // its error is to be reported.
    if (!quoted && fields.size() >= std::size(kNames)) {
        return false;
    }
    // Also the position of the field the line stops in: a line with four fields gives 3, so 0 to 2
    // must be whole and the last is held against the channel's characters.
    const std::size_t whole = fields.size() - 1; // the fields before the one it stops in
    for (std::size_t i = 0; i < whole; ++i) {
        const std::string& f = fields[i];
        const bool fine = i < 2    ? ParseStamp(f).has_value()
                          : i == 3 ? ChannelsText(f)
                          : i == 5 ? true
                                   : Number(f).has_value();
        if (!fine) {
            return false;
        }
    }
    // Where it stops, what there is of its field is a beginning of that field; only
    // the tag is ever quoted.
    const std::string& last = fields.back();
    constexpr std::array<const char*, 7> kCharacters = {"0123456789-T:.+Z", "0123456789-T:.+Z",
                                                        "0123456789.",      "0123456789/",
                                                        "0123456789.",      nullptr,
                                                        "0123456789"};
    // This must come before kCharacters is indexed: a line with an open quote can have more than
    // seven fields, which would put the index past the table.
    if (quoted) {
        return whole == 5;
    }
    // The tag may hold any text, so it has no list of characters. An empty last field is fine when
    // the line stops right after a comma, but not as the very first field, which begins nothing.
    // "2026-12-2" passes as a beginning; "hello" does not.
    return kCharacters[whole] == nullptr ||
           (!(whole == 0 && last.empty()) &&
            last.find_first_not_of(kCharacters[whole]) == std::string::npos);
}

// Whether `line`, no JSON record, stops inside its object: the object is never closed.
bool JsonRecordCutShort(std::string_view line) {
    // Counts open braces, leaving out those inside strings. {"start":"2026 ends with depth 1 and
    // is cut short.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // The character after a backslash is stepped over, so that an escaped quote does not
            // end the string.
            i += c == '\\' ? 1 : 0;
            inString = c != '"';
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            // The object was closed, so whatever is wrong with the line, it is not that it stops
            // early.
            return false;
        }
    }
    return depth > 0;
}

std::variant<Transmission, std::string> CsvLine(std::string_view line) {
    const auto values = CsvFields(line);
    if (!values) {
        return std::string("a quote is left open");
    }
    // This check also keeps kNames[i] in range in the loop below.
    if (values->size() != std::size(kNames)) {
        return "has " + std::to_string(values->size()) + " fields, not 7";
    }
    Fields fields;
    for (std::size_t i = 0; i < values->size(); ++i) {
        fields[kNames[i]] = (*values)[i];
    }
    return ToRecord(fields);
}

// A flat JSON object of strings and numbers, read strictly.
class JsonObject {
public:
    // Only a view is kept: the text must outlive the object. at_ moves on through it and is not
    // set back, so an object serves for one read().
    explicit JsonObject(std::string_view text) : text_(text) {}

    // Numbers are kept as their text, like strings, so "channel":7 and "channel":"7" come out the
    // same and ToRecord does all the converting.
    std::variant<Fields, std::string> read() {
        Fields fields;
        skip();
        if (!take('{')) {
            return std::string("not a JSON object");
        }
        skip();
        // An empty object is well formed here; ToRecord then refuses it for having no "start".
        if (take('}')) {
            return finish(fields);
        }
        // Each round reads one name and its value. After a comma another name must follow, so a
        // comma before the closing brace is refused.
        for (;;) {
            skip();
            std::optional<std::string> key = string();
            skip();
            if (!key || !take(':')) {
                return std::string("not a JSON object of names and values");
            }
            skip();
            // Anything that does not begin with a quote must be a number: true, null, arrays and
            // nested objects all end as nullopt.
            std::optional<std::string> value = peek() == '"' ? string() : number();
            if (!value) {
                // The name comes from the log and goes into a message, so it is made printable
                // first.
                return "the value of \"" + PrintableText(*key) + "\" is not a string or a number";
            }
            // emplace does not replace a name already there, and says so, which is how a repeated
            // one is found.
            if (!fields.emplace(*key, *value).second) {
                return "\"" + PrintableText(*key) + "\" is given twice";
            }
            skip();
            if (take('}')) {
                return finish(fields);
            }
            if (!take(',')) {
                return std::string("not a JSON object of names and values");
            }
        }
    }

private:
    std::variant<Fields, std::string> finish(Fields& fields) {
        skip();
        // Only blanks may follow the closing brace; two objects on one line are refused.
        if (at_ != text_.size()) {
            return std::string("text after the JSON object");
        }
        return std::move(fields);
    }
    // '\0' stands for the end of the text, so callers can test for a character without checking
    // the bounds.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool take(char c) {
        if (peek() != c) {
            return false;
        }
        ++at_;
        return true;
    }
    void skip() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    // The lead byte tells the length and each further byte carries six bits: U+00E9 becomes C3 A9.
    // Halves of a surrogate pair must not get here; string() joins or refuses them first.
    static void AppendUtf8(std::string& out, std::uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    std::optional<std::uint32_t> hex4() {
        if (at_ + 4 > text_.size()) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        auto [end, ec] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        // All four must be hex digits: from_chars stops early at anything else, and then at_ stays
        // where it was.
        if (ec != std::errc() || end != text_.data() + at_ + 4) {
            return std::nullopt;
        }
        at_ += 4;
        return value;
    }
    // The text between the quotes with its escapes resolved; nullopt for a bad escape, a bare
    // control character or a missing closing quote.
    std::optional<std::string> string() {
        if (!take('"')) {
            return std::nullopt;
        }
        std::string out;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                return out;
            }
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and all
            // UTF-8 beyond ASCII would be refused.
            if (static_cast<unsigned char>(c) < 0x20) {
                return std::nullopt;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = peek();
            ++at_;
            static const std::string_view kSimple = "\"\\/bfnrt";
            static const std::string_view kMeant = "\"\\/\b\f\n\r\t";
            // The two strings run in parallel: "n" is at 5 in kSimple, and kMeant has the line
            // feed at 5.
            if (const std::size_t k = kSimple.find(e); e != '\0' && k != std::string_view::npos) {
                out += kMeant[k];
                continue;
            }
            if (e != 'u') {
                return std::nullopt;
            }
            std::optional<std::uint32_t> code = hex4();
            if (!code) {
                return std::nullopt;
            }
            if (*code >= 0xD800 && *code < 0xDC00 && take('\\') && take('u')) {
                const std::optional<std::uint32_t> low = hex4();
                if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                    return std::nullopt;
                }
                *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
            } else if (*code >= 0xD800 && *code <= 0xDFFF) {
                return std::nullopt;
            }
            AppendUtf8(out, *code);
        }
        return std::nullopt;
    }
    std::optional<std::string> number() {
        // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
        const std::size_t start = at_;
        auto digits = [this] {
            const std::size_t from = at_;
            while (peek() >= '0' && peek() <= '9') {
                ++at_;
            }
            return at_ > from;
        };
        take('-');
        // After a 0 no more digits are taken, so "007" leaves "07" behind, where read() expects a
        // comma or a brace and refuses the line.
        if (take('0')) {
            // a leading zero stands alone
        } else if (!digits()) {
            return std::nullopt;
        }
        if (take('.') && !digits()) {
            return std::nullopt;
        }
        if (take('e') || take('E')) {
            if (!take('+')) {
                take('-');
            }
            if (!digits()) {
                return std::nullopt;
            }
        }
        return std::string(text_.substr(start, at_ - start));
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::variant<Transmission, std::string> JsonLine(std::string_view line) {
    auto object = JsonObject(line).read();
    if (auto* problem = std::get_if<std::string>(&object)) {
        return *problem;
    }
    return ToRecord(std::get<Fields>(object));
}

} // namespace

void LogRead::addProblem(LogProblem problem) {
    // keep() is told of every problem, but only those it answers true for are listed, so the list
    // can be shorter than the number of bad lines.
    if (problemKinds.keep(problem.line, ProblemText(problem))) {
        problems.push_back(std::move(problem));
    }
}

void LogRead::addSkipped(LogProblem line) {
    if (skippedKinds.keep(line.line, ProblemText(line))) {
        skipped.push_back(std::move(line));
    }
}

std::string ProblemText(const LogProblem& problem) {
    return problem.file + ":" + std::to_string(problem.line) + ": " + problem.reason;
}

void LogLines::add(std::string_view line) {
    // Counted before any return, so that blank and skipped lines keep the numbers true to the
    // file.
    ++number_;
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Once the form is neither, the rest is passed over: a wrong file gives one problem, not one
    // for each line.
    if (kind_ == Kind::Neither || line.find_first_not_of(" \t") == std::string_view::npos) {
        return;
    }
    if (kind_ == Kind::Unknown) {
        if (line == kCsvHeader) {
            kind_ = Kind::Csv;
            return;
        }
        // The brace must be the very first character; with a blank before it the file is not taken
        // for JSON Lines.
        if (line.front() != '{') {
            kind_ = Kind::Neither;
            into_.addProblem({file_, number_,
                              "neither the header of the monitor's CSV (" +
                                  std::string(kCsvHeader) + ") nor a JSON record"});
            return;
        }
        // No return here: unlike the CSV header, this line is itself a record and is read below.
        kind_ = Kind::Jsonl;
    }
    // Must come before CsvLine, which would find seven fields and report "start" as a bad time.
    if (kind_ == Kind::Csv && line == kCsvHeader) {
        into_.addSkipped(
            {file_, number_, "the header again (two monitors began this log): skipped"});
        return;
    }
    auto record = kind_ == Kind::Csv ? CsvLine(line) : JsonLine(line);
    if (auto* problem = std::get_if<std::string>(&record)) {
        const bool cut = kind_ == Kind::Csv ? CsvRecordCutShort(line) : JsonRecordCutShort(line);
        if (cut) {
            into_.addSkipped(
                {file_, number_, "a record cut short (its monitor stopped writing it): skipped"});
        } else {
            into_.addProblem({file_, number_, *problem});
        }
    } else {
        into_.records.push_back(std::move(std::get<Transmission>(record)));
    }
}

void ReadLog(std::string_view text, const std::string& file, LogRead& into) {
    LogLines lines(file, into);
    // A last line without a line end is still read, and a line end at the very end adds no blank
    // line: "a\nb" is two lines, "a\n" is one.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.add(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
}

} // namespace veldrix::monitor
