/*
 * Turns a CSV list's header line into the layout its rows are read by. SeparatorOf finds what
 * divides the line, the header tests tell a database export or a spreadsheet from its column
 * names, and LayoutOf then fills in the names, unit and number form for the format chosen.
 * FindColumn and ReadHeaderName serve all of these, so a unit written after a column's name does
 * not hide that name.
 */
#include "channels/list_layouts.h"

#include "channels/csv_fields.h"
#include "channels/csv_reader.h"

#include <algorithm>
#include <optional>

namespace veldrix::list_layouts {

namespace {

using csv_fields::SameName;
using csv_fields::TrimBlanks;

// What a spreadsheet's header may call its columns: the common English names, and
// those of the languages whose spreadsheets write ";" between fields.
const Column kSheetChannel = {
    "Channel",
    {"Channel", "Location", "Ch", "Chan", "Memory", "Kanal", "Canal", "Speicher", "Nr", "No"}};
const Column kSheetName = {"Name",
                           {"Name", "Tag", "Alpha Tag", "Label", "Bezeichnung", "Kennung", "Nom",
                            "Nombre", "Nome", "Naam"}};
// "MHz" can stand here as a name because ReadHeaderName gives a header of that one word back as
// its own name. A lone "kHz" is read as a unit too, but matches no name here.
const Column kSheetFrequency = {"Frequency",
                                {"Frequency", "Freq", "Frequency Output", "Frequenz",
                                 "Fr\xC3\xA9quence", "Frecuencia", "Frequenza", "Frequentie",
                                 "MHz"}};

// RadioReference's exports: a county's or an agency's download ("Frequency Output"),
// a metro area's (the same with County and State), the database page's table
// ("Frequency", "Tone").
const Column kDatabaseFrequency = {"Frequency Output", {"Frequency Output", "Frequency"}};
const Column kDatabaseName = {"Alpha Tag", {"Alpha Tag"}};

struct Unit {
    std::string_view name;
    // How many of the unit make one MHz, so a field is divided by it: 146520 in kHz is 146520 /
    // 1e3 = 146.52 MHz.
    double unitsPerMHz;
};
// Names must stay string literals: LayoutOf keeps a bare pointer to one, and needs the terminating
// zero.
constexpr Unit kUnits[] = {{"MHz", 1.0}, {"kHz", 1e3}, {"Hz", 1e6}, {"GHz", 1e-3}};

std::optional<Unit> UnitNamed(std::string_view text) {
    for (const Unit& unit : kUnits) {
        if (SameName(text, unit.name)) {
            return unit;
        }
    }
    return std::nullopt;
}

} // namespace

// The name returned is a view into `field`, which must outlive it. A last word or bracket that is
// no unit stays in the name: "Alpha Tag" comes back whole, with unitsPerMHz 0.
HeaderName ReadHeaderName(std::string_view field) {
    const std::string_view name = TrimBlanks(field);
    HeaderName read{name, 0, {}};
    // "Frequency (MHz)", "Frequenz [kHz]"
    if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
        const char open = name.back() == ')' ? '(' : '[';
        const std::size_t at = name.rfind(open);
        if (at != std::string_view::npos) {
            // The 2 taken off is for both brackets: "Frequency (MHz)" has 15 characters with "("
            // at 10, which leaves 15 - 10 - 2 = 3, "MHz".
            if (const std::optional<Unit> unit =
                    UnitNamed(name.substr(at + 1, name.size() - at - 2))) {
                return {TrimBlanks(name.substr(0, at)), unit->unitsPerMHz, unit->name};
            }
        }
        return read;
    }
    // "Freq MHz", and "MHz" alone, which names the frequency column itself.
    const std::size_t blank = name.rfind(' ');
    const std::string_view last = blank == std::string_view::npos ? name : name.substr(blank + 1);
    if (const std::optional<Unit> unit = UnitNamed(last)) {
        const std::string_view before =
            blank == std::string_view::npos ? name : TrimBlanks(name.substr(0, blank));
        return {before, unit->unitsPerMHz, unit->name};
    }
    return read;
}

std::size_t FindColumn(const std::vector<std::string>& header, const Column& column) {
    // The header is the outer loop, so the leftmost matching field wins, whatever the order of the
    // known names.
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string_view name = ReadHeaderName(header[i]).name;
        for (std::string_view known : column.names) {
            if (SameName(name, known)) {
                return i;
            }
        }
    }
    return csv_fields::kNoColumn;
}

char SeparatorOf(std::string_view firstLine) {
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (char c : firstLine) {
        if (c == '"') {
            // A doubled quote inside a quoted field flips this twice and so changes nothing.
            quoted = !quoted;
        } else if (!quoted) {
            commas += c == ',' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
            tabs += c == '\t' ? 1 : 0;
        }
    }
    // A tie with commas goes to the comma, and one between semicolons and tabs to the semicolon. A
    // line with none of the three gets a comma.
    if (semicolons > commas && semicolons >= tabs) {
        return ';';
    }
    if (tabs > commas && tabs > semicolons) {
        return '\t';
    }
    return ',';
}

// "Frequency" alone is also CHIRP's and a spreadsheet's name, so it needs "Alpha Tag" beside it.
// Any header accepted here also passes NamesSpreadsheetFrequency, so a caller telling the two
// apart must ask this first.
bool IsDatabaseHeader(const std::vector<std::string>& header) {
    const bool output =
        FindColumn(header, Column{"", {"Frequency Output"}}) != csv_fields::kNoColumn;
    const bool frequency = FindColumn(header, Column{"", {"Frequency"}}) != csv_fields::kNoColumn;
    const bool alphaTag = FindColumn(header, kDatabaseName) != csv_fields::kNoColumn;
    return output || (frequency && alphaTag);
}

bool NamesSpreadsheetFrequency(const std::vector<std::string>& header) {
    return FindColumn(header, kSheetFrequency) != csv_fields::kNoColumn;
}

Layout LayoutOf(ListFormat format, const std::vector<std::string>& header, char separator) {
    Layout layout;
    switch (format) {
    case ListFormat::Txt:
    case ListFormat::Chirp:
        layout.channel = {"Location", {"Location"}};
        layout.name = {"Name", {"Name"}};
        layout.frequency = {"Frequency", {"Frequency"}};
        layout.kind = "CHIRP's generic CSV";
        // The fixed forms return early: they keep the comma and the decimal point whatever
        // `separator` is, and take no unit from the header.
        return layout;
    case ListFormat::Rigmem:
        layout.channel = {"num", {"num"}};
        layout.name = {"channel_desc", {"channel_desc"}};
        layout.frequency = {"freq", {"freq"}};
        layout.unitsPerMHz = 1e6;
        layout.unit = "Hz";
        layout.kind = "a file of Hamlib's rigmem";
        return layout;
    case ListFormat::Spreadsheet:
        layout.channel = kSheetChannel;
        layout.name = kSheetName;
        layout.frequency = kSheetFrequency;
        layout.channelOptional = true;
        layout.kind = "a spreadsheet's list";
        break;
    case ListFormat::Database:
        // The channel column is left without names, so FindColumn finds none for it.
        layout.name = kDatabaseName;
        layout.frequency = kDatabaseFrequency;
        layout.channelOptional = true;
        layout.kind = "a frequency database's export";
        break;
    }
    layout.separator = separator;
    // A comma can be a decimal sign just where it does not divide the fields: in "5;146,520" it is
    // one.
    layout.decimalComma = separator != ',';
    const std::size_t at = FindColumn(header, layout.frequency);
    if (at != csv_fields::kNoColumn) {
        const HeaderName named = ReadHeaderName(header[at]);
        // Without a unit in the header this is 0, and the layout stays in MHz.
        if (named.unitsPerMHz > 0) {
            layout.unitsPerMHz = named.unitsPerMHz;
            layout.unit = named.unit.data();
        }
    }
    return layout;
}

} // namespace veldrix::list_layouts
