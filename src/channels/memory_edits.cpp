/*
 * Turns the text of one edited cell into the value the memory holds, or into a reason for refusing
 * it, and turns held values back into text. The entry functions keep no state: each tests its text
 * step by step and leaves at the first match through Taken or Refused. Modes and delays are
 * matched against the very texts that show them, so what is shown can be typed back. Frequencies
 * go through the grid before the band check, and a move onto the grid is told in the note.
 */
#include "channels/memory_edits.h"

#include "channels/channel_names.h"
#include "channels/csv_fields.h"
#include "channels/grid.h"
#include "channels/text_forms.h"
#include "channels/tones.h"

#include <algorithm>
#include <cmath>

namespace veldrix {

using csv_fields::SameName;
using csv_fields::TrimBlanks;

namespace {

template <typename T> Entry<T> Taken(T value, std::string note = {}) {
    return {std::move(value), {}, std::move(note)};
}

// T cannot be deduced from a reason, so callers name it, as in Refused<long>.
template <typename T> Entry<T> Refused(std::string reason) {
    return {std::nullopt, std::move(reason), {}};
}

std::string InQuotes(std::string_view text) {
    return csv_fields::Quoted(text);
}

// Rounded, not cut off: a product that lands a hair below a whole unit would otherwise lose one.
long UnitsOf(double mhz) {
    return std::lround(mhz * scanner::kUnitsPerMHz);
}

// What was typed, without the blanks around it, and with a comma for a point.
std::string WithPoint(std::string_view text) {
    std::string fixed(TrimBlanks(text));
    for (char& c : fixed) {
        c = c == ',' ? '.' : c;
    }
    return fixed;
}

// `text` begins with `start`, ASCII case aside.
bool StartsWithText(std::string_view text, std::string_view start) {
    // Only a to z change, so the result does not depend on the locale.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    // The length is tested first because std::equal reads start.size() characters from `text`.
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(),
                      [&](char a, char b) { return upper(a) == upper(b); });
}

} // namespace

Entry<long> FrequencyEntry(std::string_view typed) {
    const std::string_view text = TrimBlanks(typed);
    if (text.empty()) {
        return Taken(0L);
    }
    // Tested before the number is parsed, so that the refusal can show the corrected text.
    if (text.find(',') != std::string_view::npos) {
        return Refused<long>(InQuotes(text) + " has a decimal comma: type \".\" (" +
                             WithPoint(text) + ")");
    }
    const std::optional<double> mhz = csv_fields::StrictDecimal(text);
    if (!mhz) {
        return Refused<long>(InQuotes(text) + " is not a frequency in MHz");
    }
    if (*mhz == 0.0) {
        return Taken(0L);
    }
    // Written as a negated range so that a NaN, which fails both comparisons, would be refused as
    // well. Negative numbers end here too.
    if (!(*mhz >= scanner::kMinMHz && *mhz <= scanner::kMaxMHz)) {
        return Refused<long>(std::string(text) + " MHz is outside 25-1300 MHz");
    }
    const GridPoint point = RoundToGrid(*mhz);
    const long units = UnitsOf(point.mhz);
    // The bands are checked on the rounded units, the value that would be held, not on what was
    // typed.
    if (!scanner::InReceiverBands(units)) {
        return Refused<long>(FourDecimalUnits(units) + " MHz is outside the receiver's bands (" +
                             ReceiverBandsText() + ")");
    }
    // Moved when the grid point is not what was typed, to the hertz.
    if (std::llround(*mhz * 1e6) != std::llround(point.mhz * 1e6)) {
        // "155.0063" gives 155006300 Hz against 155005000 Hz for its grid point, so it is noted;
        // whole hertz keep tiny binary differences from counting as a move.
        return Taken(units, std::string(text) + " MHz moved onto the " + GridName(point.tag) +
                                " grid: " + FourDecimalUnits(units));
    }
    return Taken(units);
}

// The name rules see the text untrimmed, and a tag that is taken keeps the blanks typed around it.
Entry<std::string> TagEntry(std::string_view typed) {
    if (std::string problem = NameProblem("Tag", typed); !problem.empty()) {
        return Refused<std::string>(std::move(problem));
    }
    // Blanks alone are no tag, as the scanner's answer of 16 blanks is read.
    return Taken(TrimBlanks(typed).empty() ? std::string() : std::string(typed));
}

std::string ToneText(int code) {
    if (code == tones::kNoTone) {
        return {};
    }
    if (const std::optional<int> tenths = tones::CtcssTenthsOf(code)) {
        return tones::TenthsText(*tenths) + " Hz";
    }
    if (const std::optional<int> dcs = tones::DcsOf(code)) {
        return "DCS " + tones::DcsText(*dcs);
    }
    // A code in neither table keeps its number, so ToneEntry can take the text back unchanged.
    return "code " + std::to_string(code);
}

std::vector<int> ToneCodes() {
    std::vector<int> codes;
    for (int code = tones::kNoTone; code <= tones::kLastCode; ++code) {
        codes.push_back(code);
    }
    return codes;
}

// The prefix decides the form: after "code " or "D" a bad remainder is refused at once and is not
// tried as a frequency.
Entry<int> ToneEntry(std::string_view typed) {
    std::string_view text = TrimBlanks(typed);
    if (text.empty() || SameName(std::string(text), "none")) {
        return Taken(tones::kNoTone);
    }
    const auto whole = [](std::string_view digits) { return csv_fields::StrictWhole(digits); };
    if (StartsWithText(text, "code ")) {
        const csv_fields::WholeNumber code = whole(text.substr(5));
        // Any number from 0 to 999 is taken without a look at the tone tables, which is how codes
        // beyond them survive an edit.
        if (code.valid && code.value >= 0 && code.value <= 999) {
            return Taken(static_cast<int>(code.value));
        }
        return Refused<int>(InQuotes(text) + " is not a tone code (0-999)");
    }
    if (StartsWithText(text, "DCS") || StartsWithText(text, "D")) {
        // "DCS 023" drops three characters and "D023" one; both leave "023".
        const std::string_view digits =
            TrimBlanks(text.substr(StartsWithText(text, "DCS") ? 3 : 1));
        const csv_fields::WholeNumber dcs = whole(digits);
        // Three digits are required, so "DCS 23" is refused although its value is that of "023".
        if (dcs.valid && digits.size() == 3) {
            if (const std::optional<int> code = tones::DcsCode(static_cast<int>(dcs.value))) {
                return Taken(*code);
            }
        }
        return Refused<int>(InQuotes(text) + " is not one of the scanner's " +
                            std::to_string(tones::kDcsCodes.size()) + " DCS codes");
    }
    // The size test keeps size() - 2 from wrapping round on a single character.
    if (text.size() >= 2 && StartsWithText(text.substr(text.size() - 2), "Hz")) {
        text = TrimBlanks(text.substr(0, text.size() - 2));
    }
    const std::optional<double> hz = csv_fields::StrictDecimal(text);
    if (hz) {
        const long tenths = std::lround(*hz * 10);
        // "88.5" gives 885 tenths exactly; "88.55" gives 885.5, half a tenth from 886, and is
        // refused, not rounded. The margin allows for binary fractions.
        if (std::fabs(*hz * 10 - static_cast<double>(tenths)) < 1e-6) {
            if (const std::optional<int> code = tones::CtcssCode(static_cast<int>(tenths))) {
                return Taken(*code);
            }
        }
        return Refused<int>(InQuotes(TrimBlanks(typed)) + " is not one of the scanner's " +
                            std::to_string(tones::kCtcssTenths.size()) + " CTCSS tones");
    }
    return Refused<int>(InQuotes(TrimBlanks(typed)) +
                        " is not a tone: a CTCSS tone in Hz (88.5) or a DCS code (DCS 023)");
}

Entry<ChannelMode> ModeEntry(std::string_view typed) {
    const std::string_view text = TrimBlanks(typed);
    for (ChannelMode mode : kChannelModes) {
        if (SameName(std::string(text), ModeText(mode))) {
            return Taken(mode);
        }
    }
    return Refused<ChannelMode>(InQuotes(text) + " is not a mode: AUTO, AM, NFM, FM or WFM");
}

std::vector<ChannelDelay> DelayChoices() {
    // Off comes without a time; only a delay that is on is paired with the times below.
    std::vector<ChannelDelay> choices = {ChannelDelay{false, std::nullopt},
                                         ChannelDelay{true, std::nullopt}};
    for (DelayTime time : kDelayTimes) {
        choices.push_back(ChannelDelay{true, time});
    }
    return choices;
}

Entry<ChannelDelay> DelayEntry(std::string_view typed) {
    const std::string_view text = TrimBlanks(typed);
    for (const ChannelDelay& delay : DelayChoices()) {
        if (SameName(std::string(text), DelayText(delay))) {
            return Taken(delay);
        }
    }
    return Refused<ChannelDelay>(InQuotes(text) +
                                 " is not a delay: off, on, +1, +2, +4, +-, -2, -5 or -10");
}

const char* FlagText(bool on) {
    return on ? "on" : "off";
}

Entry<bool> FlagEntry(std::string_view column, std::string_view typed) {
    const std::string text(TrimBlanks(typed));
    if (SameName(text, "on")) {
        return Taken(true);
    }
    if (SameName(text, "off")) {
        return Taken(false);
    }
    return Refused<bool>(std::string(column) + " " + InQuotes(text) + " is neither on nor off");
}

std::string StepText(long units) {
    // Zero is an empty channel and lies on no grid, so it leaves before the rounding.
    if (units == 0) {
        return {};
    }
    return RoundToGrid(static_cast<double>(units) / scanner::kUnitsPerMHz).tag;
}

std::string GridName(const char* stepTag) {
    // Compared as text through string_view; two plain pointers would compare addresses. Any other
    // tag reads as 5 kHz.
    return std::string_view(stepTag) == scanner::kTag12k5 ? "12.5 kHz" : "5 kHz";
}

std::string FrequencyText(long units) {
    return units == 0 ? std::string() : FourDecimalUnits(units);
}

} // namespace veldrix
