// The CSV reader and the channel lists of other radio tools on arbitrary bytes.
//
// Input: one control byte, then the file. Bit 0 picks rigmem's columns over
// CHIRP's, bit 1 fits names instead of refusing them, bit 2 leaves out the rows the
// scanner has no place for.

#include "channels/channel_lists.h"
#include "channels/channel_names.h"
#include "channels/csv_reader.h"
#include "channels/grid.h"
#include "channels/list_writers.h"
#include "channels/scanner.h"
#include "channels/tones.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace veldrix;

// Counts lines the way the line numbers below are bounded: LF, CR LF and a lone CR each end one,
// and a CR before an LF is left for the LF to count. The count starts at 1, so an empty file has
// one line, and a\r\nb\rc has three.
int Lines(std::string_view bytes) {
    int lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines;
}

// Checks that records come in file order and that CsvLine and ReadCsv are inverses for whatever
// fields the reader produced.
void CheckCsv(std::string_view bytes) {
    const CsvFile file = ReadCsv(bytes);
    const int lines = Lines(bytes);
    int last = 0;
    for (const CsvRecord& record : file.records) {
        FUZZ_CHECK(record.line > last && record.line <= lines, "records start on later lines");
        last = record.line;
        FUZZ_CHECK(!record.fields.empty(), "a record has a field");
        // Each record is written and read alone, so a field whose commas, quotes or line ends were
        // not quoted properly would show as a second record, different fields or an open quote.
        const CsvFile again = ReadCsv(CsvLine(record.fields) + "\r\n");
        FUZZ_CHECK(again.unclosedQuoteLine == 0 && again.records.size() == 1 &&
                       again.records[0].fields == record.fields,
                   "a record written as a line reads back the same");
    }
    // 0 means that no quote was left open; last still holds the line of the final record.
    FUZZ_CHECK(file.unclosedQuoteLine == 0 || file.unclosedQuoteLine > last,
               "an open quote comes after the records read");
}

// Turns listed channels into the form the writers take. A field the list leaves unsaid becomes its
// plain default: not locked out, an empty name, no tone.
std::vector<ScannerChannel> AsScanner(const ChannelList& list) {
    std::vector<ScannerChannel> channels;
    for (const ListedChannel& c : list.channels) {
        ScannerChannel channel;
        channel.channel = c.channel;
        // Frequencies become whole 100 Hz units, 146.5125 MHz giving 1465125. Rounding matters
        // because the product may fall just below the integer, where a plain cast would lose a
        // unit.
        channel.units = std::lround(c.mhz * 10000);
        channel.lockout = c.lockout.value_or(false);
        channel.name = c.name.value_or("");
        channel.tone = c.tone.value_or(tones::kNoTone);
        channels.push_back(channel);
    }
    return channels;
}

// Written out by either writer and read again, the channels come back as they were.
void CheckWritten(const ChannelList& list, ListFormat format, const std::string& text) {
    FUZZ_CHECK(RecogniseListFormat(text) == format, "a written file is recognised");
    // Names are read under Refuse, so a name the writer let through in a form that does not fit
    // would refuse the file and fail the next check.
    const ChannelList back = ReadChannelList(text, format, NameRule::Refuse);
    FUZZ_CHECK(!back.refused(), "a written file is never refused");
    FUZZ_CHECK(back.channels.size() == list.channels.size(), "every channel is written");
    for (std::size_t i = 0; i < list.channels.size(); ++i) {
        const ListedChannel& a = list.channels[i];
        const ListedChannel& b = back.channels[i];
        // Written in 100 Hz units, a frequency comes back at the same point; its tag
        // may differ where the last bit decided it, as for a read-back TXT file.
        FUZZ_CHECK(a.channel == b.channel &&
                       std::lround(a.mhz * 10000) == std::lround(b.mhz * 10000),
                   "a channel reads back at its frequency");
        FUZZ_CHECK(a.name.value_or("") == b.name.value_or(""), "a name reads back the same");
        // An empty optional never equals a bool, so the file read back must state the lockout,
        // even when the original list did not.
        FUZZ_CHECK(b.lockout == a.lockout.value_or(false), "a lockout reads back the same");
        // rigmem's 0 in both tone columns says nothing: "no tone" comes back unsaid.
        const int tone = a.tone.value_or(tones::kNoTone);
        // The conditional covers the whole comparison: a rigmem channel without a tone must come
        // back with none stated, and in the other cases the tone must be stated and equal.
        FUZZ_CHECK(format == ListFormat::Rigmem && tone == tones::kNoTone ? !b.tone
                                                                          : b.tone == tone,
                   "a tone reads back the same");
    }
    // Written from the scanner, a file holds nothing the scanner is not programmed
    // with, but where the last bit put a frequency on the other grid than TStep says.
    for (const UnprogrammedColumn& c : NotProgrammedColumns(back, {true, true, true}).columns) {
        FUZZ_CHECK(format == ListFormat::Chirp && c.column == "TStep",
                   "a written file holds only what is programmed");
    }
}

void CheckList(std::string_view bytes, ListFormat format, NameRule rule, UnfitRows unfit) {
    const ChannelList list = ReadChannelList(bytes, format, ListRules{rule, unfit});
    const int lines = Lines(bytes);
    int last = 0;
    for (const RowProblem& p : list.problems) {
        FUZZ_CHECK(p.line >= 1 && p.line <= lines, "a problem names a line of the file");
        FUZZ_CHECK(p.line >= last, "problems come by line");
        FUZZ_CHECK(!p.reason.empty(), "a problem has a reason");
        FUZZ_CHECK(unfit == UnfitRows::Refuse || !p.unfit, "unfit rows are left out when asked");
        last = p.line;
    }
    last = 0;
    for (const SkippedRow& s : list.skipped) {
        FUZZ_CHECK(unfit == UnfitRows::Skip || list.inFileOrder,
                   "rows are left out only when asked, or from a list in the file's order");
        FUZZ_CHECK(s.line > last && s.line <= lines, "rows left out come by line, each once");
        FUZZ_CHECK(!s.reason.empty(), "a row left out has a reason");
        last = s.line;
    }
    if (list.refused()) {
        FUZZ_CHECK(list.channels.empty() && list.nameChanges.empty(),
                   "a refused file gives nothing to program");
        return;
    }
    FUZZ_CHECK(rule == NameRule::Fit || list.nameChanges.empty(), "names change only when fitted");
    const NotProgrammed none = NotProgrammedColumns(list, {});
    const NotProgrammed some = NotProgrammedColumns(list, {true, true, true});
    FUZZ_CHECK(none.rows <= static_cast<int>(list.channels.size()) && some.rows <= none.rows &&
                   none.empty() == (none.rows == 0),
               "what is not programmed counts rows that are programmed");
    int previous = 0;
    for (const ListedChannel& c : list.channels) {
        FUZZ_CHECK(c.channel > previous && c.channel <= scanner::kChannels,
                   "channels ascend, each once, within 1..500");
        previous = c.channel;
        FUZZ_CHECK(c.mhz >= scanner::kMinMHz && c.mhz <= scanner::kMaxMHz, "within 25..1300 MHz");
        FUZZ_CHECK(scanner::InReceiverBands(std::lround(c.mhz * scanner::kUnitsPerMHz)),
                   "inside the receiver's bands");
        FUZZ_CHECK(!c.tone || (*c.tone >= tones::kNoTone && *c.tone <= tones::kLastCode),
                   "a tone is one of the scanner's codes");
        FUZZ_CHECK((c.nameField == NameField::Given) == c.name.has_value() &&
                       (c.nameField == NameField::NoColumn) == !list.hasNameColumn,
                   "a name is given exactly where its field holds one");
        const double step =
            std::string_view(c.stepTag) == scanner::kTag5k ? scanner::kStep5k : scanner::kStep12k5;
        FUZZ_CHECK(GridCandidate(c.mhz, step) == c.mhz, "on the grid of its tag");
        // A file's name may hold any printable ASCII, as a tag the scanner holds may; it
        // is programmed in upper case, as the display shows it.
        const auto programmable = [](const std::string& name) {
            const auto shown = [](char ch) {
                return ch >= ' ' && ch <= '~' && !(ch >= 'a' && ch <= 'z');
            };
            return !name.empty() && name.size() <= static_cast<std::size_t>(scanner::kNameLength) &&
                   std::all_of(name.begin(), name.end(), shown);
        };
        FUZZ_CHECK(!c.name || programmable(*c.name),
                   "a name to program is printable ASCII in upper case and fits the display");
    }
    for (const NameChange& change : list.nameChanges) {
        FUZZ_CHECK(!CheckFileName(change.from).fits && change.to == FitFileName(change.from),
                   "only a name that does not fit is changed, to the one made to fit");
    }
    CheckWritten(list, ListFormat::Chirp, ChirpCsv(AsScanner(list)));
    CheckWritten(list, ListFormat::Rigmem, RigmemCsv(AsScanner(list)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Bits 0 and 3: CHIRP's, rigmem's, a spreadsheet's, a database's export.
    constexpr ListFormat kFormats[] = {ListFormat::Chirp, ListFormat::Rigmem,
                                       ListFormat::Spreadsheet, ListFormat::Database};
    const ListFormat format = kFormats[(data[0] & 1) | ((data[0] >> 2) & 2)];
    const NameRule rule = (data[0] & 2) != 0 ? NameRule::Fit : NameRule::Refuse;
    const UnfitRows unfit = (data[0] & 4) != 0 ? UnfitRows::Skip : UnfitRows::Refuse;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckCsv(bytes);
    CheckList(bytes, format, rule, unfit);
    for (const char32_t c : {U'a', U',', U'"'}) {
        FUZZ_CHECK(!ShowableInTag(c), "lower case and CSV signs are never shown");
    }
    return 0;
}
