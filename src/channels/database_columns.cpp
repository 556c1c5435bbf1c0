// A frequency database's export: what its Mode and tone columns say of a channel,
// and which of its other columns hold a value.
//
// RadioReference writes a tone as "114.8 PL" (CTCSS, in hertz), "134 DPL" (DCS),
// "CSQ" or nothing (carrier squelch: none), or a digital system's code ("293 NAC" for
// P25, "RAN 1", "CC 1"); a mode as AM, FM, FMN (narrow FM), WFM, or a digital or
// trunked system's name (P25, DMR, NXDN, TRS, ...).

#include "channels/csv_fields.h"
#include "channels/list_columns.h"
#include "channels/tones.h"

#include <array>
#include <string>

namespace veldrix {

using namespace csv_fields;

namespace {

std::string_view Cell(const std::vector<std::string>& fields, std::size_t column) {
    return column < fields.size() ? TrimBlanks(fields[column]) : std::string_view();
}

// The modes a channel of this scanner receives, as the database names them.
struct NamedMode {
    std::string_view name;
    ChannelMode mode;
};
constexpr std::array<NamedMode, 5> kModes = {{{"AM", ChannelMode::Am},
                                              {"FM", ChannelMode::Fm},
                                              {"FMN", ChannelMode::Nfm},
                                              {"NFM", ChannelMode::Nfm},
                                              {"WFM", ChannelMode::Wfm}}};

// A tone's text split into its number and the word after it: "114.8 PL", "D023".
struct ToneText {
    std::string_view number;
    std::string_view kind;
};

ToneText SplitTone(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank != std::string_view::npos) {
        return {TrimBlanks(text.substr(0, blank)), TrimBlanks(text.substr(blank + 1))};
    }
    // "D023", "D023N": a DCS code as other lists write it.
    if (text.size() > 1 && (text.front() == 'D' || text.front() == 'd')) {
        std::string_view code = text.substr(1);
        if (!code.empty() && (code.back() == 'N' || code.back() == 'n')) {
            code.remove_suffix(1);
        }
        return {code, "DPL"};
    }
    return {text, {}};
}

// The scanner's code for a tone written so, or nullopt when it has none.
std::optional<int> ToneCodeOf(std::string_view text) {
    const ToneText tone = SplitTone(text);
    if (tone.kind.empty() || SameName(tone.kind, "PL")) {
        const std::optional<int> tenths = TenthsOfHertz(tone.number);
        return tenths ? tones::CtcssCode(*tenths) : std::nullopt;
    }
    if (SameName(tone.kind, "DPL") || SameName(tone.kind, "DCS")) {
        const WholeNumber number = StrictWhole(tone.number);
        return number.valid && number.value <= 777 ? tones::DcsCode(static_cast<int>(number.value))
                                                   : std::nullopt;
    }
    return std::nullopt;
}

bool NoTone(std::string_view text) {
    return text.empty() || SameName(text, "CSQ");
}

} // namespace

void ListColumns::readDatabase(const std::vector<std::string>& fields, RowColumns& row) const {
    for (const char* name : {"PL Output Tone", "PL Tone", "Tone"}) {
        const std::size_t at = column(name);
        if (at == kNoColumn) {
            continue;
        }
        const std::string_view text = Cell(fields, at);
        if (NoTone(text)) {
            row.tone = tones::kNoTone;
        } else if (const std::optional<int> code = ToneCodeOf(text)) {
            row.tone = code;
            row.held.push_back({at, name, Attribute::Tone});
        } else {
            row.notTaken.push_back(std::string(name) + " " + std::string(text));
        }
        break; // one tone column, the first there is
    }

    const std::size_t modeColumn = column("Mode");
    if (const std::string_view mode = Cell(fields, modeColumn); !mode.empty()) {
        bool known = false;
        for (const NamedMode& named : kModes) {
            if (SameName(mode, named.name)) {
                row.mode = named.mode;
                known = true;
            }
        }
        // A mode the scanner has is programmed with "RM"; one it has no receiver for is
        // named by itself in the note.
        if (!known) {
            row.held.push_back({modeColumn, "Mode " + std::string(mode), Attribute::None});
        }
    }

    // What the database says of the repeater's input: a transmitter's side.
    const std::size_t input = column("Frequency Input");
    const std::optional<double> inputMHz = StrictDecimal(Cell(fields, input));
    if (!Cell(fields, input).empty() && !(inputMHz && *inputMHz == 0.0)) {
        row.held.push_back({input, "Frequency Input", Attribute::None});
    }
    const std::size_t inputTone = column("PL Input Tone");
    if (!NoTone(Cell(fields, inputTone))) {
        row.held.push_back({inputTone, "PL Input Tone", Attribute::None});
    }
}

} // namespace veldrix
