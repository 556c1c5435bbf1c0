/*
 * Turns scanner channels into CSV text for CHIRP or rigmem, and tallies what either form has no
 * place for. One row builder serves both formats. ListText joins the header, the rows and the
 * format's line end around it, and a caller writing channel by channel can do the same joining
 * itself. The tally runs apart from the writing: KeepsOf describes the format, PartsHeldBy the
 * channel, and CountLeftOut compares the two and adds to the caller's counters. Nothing is
 * remembered between calls.
 */
#include "channels/list_writers.h"

#include "channels/channel_names.h"
#include "channels/csv_reader.h"
#include "channels/grid.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "channels/tones.h"
#include "platform/line_end.h"

#include <string_view>

namespace veldrix {

namespace {

// The 21 names stand in the same order as the cells ListRow passes to CsvLine, so a column added
// or moved here must be added or moved there too.
constexpr std::string_view kChirpHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
// The closing comma belongs to the form: ListRow ends each rigmem row with one as well.
constexpr std::string_view kRigmemHeader = "num,channel_desc,freq,ctcss_sql,dcs_sql,flags,";

// 100 Hz units as MHz with six decimals, exactly: 1465250 -> "146.525000".
std::string SixDecimalMHz(long units) {
    // Whole-number division and remainder avoid the rounding a double could bring.
    const std::string whole = std::to_string(units / scanner::kUnitsPerMHz);
    // The padding keeps zeros after the point: 1460050 leaves a remainder of 50, which becomes
    // "0050" and gives "146.005000".
    return whole + "." + ZeroPad(units % scanner::kUnitsPerMHz, 4) + "00";
}

// The channel's mode as CHIRP names it; Auto (the band's) where it was not read.
std::string ChirpModeText(const std::optional<ChannelMode>& mode) {
    return !mode || *mode == ChannelMode::Auto ? std::string("Auto") : std::string(ModeText(*mode));
}

const char* ChirpStep(long units) {
    // Only the grid's tag is used, so a frequency on any grid but the 12.5 kHz one is written with
    // step 5.00.
    const GridPoint point = RoundToGrid(static_cast<double>(units) / scanner::kUnitsPerMHz);
    return std::string_view(point.tag) == scanner::kTag12k5 ? "12.50" : "5.00";
}

// CHIRP's tone columns for a tone code, from Tone to CrossMode.
struct ChirpTone {
    std::string mode;          // Tone
    std::string tone = "88.5"; // rToneFreq and cToneFreq
    std::string dtcs = "023";  // DtcsCode and RxDtcsCode
};

// CTCSS is tried first, then DCS. A code neither lookup knows gets the defaults: an empty Tone
// cell, with 88.5 and 023 still filling their columns.
ChirpTone ChirpToneOf(int code) {
    if (const std::optional<int> tenths = tones::CtcssTenthsOf(code)) {
        return {"TSQL", tones::TenthsText(*tenths)};
    }
    if (const std::optional<int> dcs = tones::DcsOf(code)) {
        return {"DTCS", "88.5", tones::DcsText(*dcs)};
    }
    return {};
}

// Hamlib's ctcss_sql and dcs_sql for a tone code.
std::string RigmemTone(int code) {
    const std::optional<int> tenths = tones::CtcssTenthsOf(code);
    const std::optional<int> dcs = tones::DcsOf(code);
    return std::to_string(tenths.value_or(0)) + "," + std::to_string(dcs.value_or(0));
}

} // namespace

std::string ListHeader(ListFormat format) {
    return std::string(format == ListFormat::Rigmem ? kRigmemHeader : kChirpHeader);
}

std::string_view ListLineEnd(ListFormat format) {
    return format == ListFormat::Rigmem ? "\n" : kCrLf;
}

std::string ListRow(ListFormat format, const ScannerChannel& c) {
    if (format == ListFormat::Rigmem) {
        std::string row = std::to_string(c.channel);
        row += ',';
        row += CsvField(c.name);
        row += ',';
        // The cast must come before the multiplication, so that the product is worked out in long
        // long: 1465250 units become 146525000 Hz.
        row += std::to_string(static_cast<long long>(c.units) * 100); // beyond 32 bits
        row += ',';
        row += RigmemTone(c.tone);
        row += ',';
        row += c.lockout ? "1" : "0";
        row += ',';
        return row;
    }
    // This also keeps zero and negative units away from SixDecimalMHz and ChirpStep.
    if (c.units <= 0) {
        return {};
    }
    const ChirpTone tone = ChirpToneOf(c.tone);
    return CsvLine({
        std::to_string(c.channel),
        Latin1ToUtf8(c.name),
        SixDecimalMHz(c.units),
        "",                    // Duplex
        "0.000000",            // Offset
        tone.mode,             // Tone
        tone.tone,             // rToneFreq
        tone.tone,             // cToneFreq
        tone.dtcs,             // DtcsCode
        "NN",                  // DtcsPolarity
        tone.dtcs,             // RxDtcsCode
        "Tone->Tone",          // CrossMode
        ChirpModeText(c.mode), // Mode
        ChirpStep(c.units),
        c.lockout ? "S" : "",
        "", // Power
        "", // Comment
        "", // URCALL
        "", // RPT1CALL
        "", // RPT2CALL
        "", // DVCODE
    });
}

std::string ListText(ListFormat format, const std::vector<ScannerChannel>& channels) {
    const std::string_view end = ListLineEnd(format);
    std::string text = ListHeader(format);
    text += end;
    for (const ScannerChannel& c : channels) {
        const std::string row = ListRow(format, c);
        // Skipped before the line end is added, or a channel left out would leave a blank line.
        if (row.empty()) {
            continue;
        }
        text += row;
        text += end;
    }
    return text;
}

std::string ChirpCsv(const std::vector<ScannerChannel>& channels) {
    return ListText(ListFormat::Chirp, channels);
}

std::string RigmemCsv(const std::vector<ScannerChannel>& channels) {
    return ListText(ListFormat::Rigmem, channels);
}

// The tag keeps its default of true, as both forms have a column for it. Mode and empty channels
// are opposites: CHIRP has a mode column but no row without a frequency, rigmem the reverse.
FormKeeps KeepsOf(ListFormat format) {
    FormKeeps keeps;
    keeps.delay = false;
    keeps.delayTime = false;
    keeps.attenuator = false;
    keeps.trunkAndRecord = false;
    keeps.toneAbove142 = false;
    keeps.mode = format == ListFormat::Chirp;
    keeps.emptyChannels = format != ListFormat::Chirp;
    return keeps;
}

PartsHeld PartsHeldBy(const ScannerChannel& channel) {
    PartsHeld held;
    held.empty = channel.units <= 0;
    held.tag = !channel.name.empty();
    held.mode = channel.mode && *channel.mode != ChannelMode::Auto;
    held.delay = channel.delay;
    held.delayTime = channel.delay && channel.delayTime.has_value();
    held.attenuator = channel.attenuator;
    held.trunk = channel.trunk;
    held.record = channel.record;
    held.toneAbove142 = channel.tone > tones::kLastCode;
    // The delay time and the high tone code need no term of their own, since delay and a nonzero
    // tone already cover them. Lockout counts here although PartsHeld has no field for it.
    held.anything = held.tag || held.mode || held.delay || held.attenuator || held.trunk ||
                    held.record || channel.lockout || channel.tone != 0;
    return held;
}

void CountLeftOut(const FormKeeps& keeps, const PartsHeld& held, LeftOutParts& parts) {
    // A channel with no row is counted once at most: for CHIRP, an empty channel with a tag and
    // trunk on adds one to emptyHolding and nothing to trunk.
    if (held.empty && !keeps.emptyChannels) {
        parts.emptyHolding += held.anything ? 1 : 0;
        return;
    }
    const auto count = [](bool kept, bool holds, int& n) { n += !kept && holds ? 1 : 0; };
    count(keeps.tag, held.tag, parts.tag);
    count(keeps.mode, held.mode, parts.mode);
    count(keeps.delay, held.delay, parts.delay);
    // Where the delay itself is left out, its time goes with it, said once.
    count(keeps.delayTime || !keeps.delay, held.delayTime, parts.delayTime);
    count(keeps.attenuator, held.attenuator, parts.attenuator);
    count(keeps.trunkAndRecord, held.trunk, parts.trunk);
    count(keeps.trunkAndRecord, held.record, parts.record);
    count(keeps.toneAbove142, held.toneAbove142, parts.tone);
}

} // namespace veldrix
