#include "link/commands.h"

#include "channels/number_parse.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace veldrix::commands {

namespace {

// Nearest whole number, a value exactly halfway going to the even neighbour,
// whatever rounding mode the floating-point unit happens to be in.
double RoundHalfEven(double x) {
    const double down = std::floor(x);
    const double fraction = x - down;
    if (fraction > 0.5) {
        return down + 1.0;
    }
    if (fraction < 0.5) {
        return down;
    }
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

} // namespace

std::string Probe() {
    return "VR";
}

std::string Attenuator(bool on) {
    return on ? "ATN" : "ATF";
}

std::optional<std::string> Mode(int index) {
    static constexpr const char* kModes[] = {"AM", "NFM", "FM", "WFM", "AUTO"};
    if (index < 0 || index >= static_cast<int>(std::size(kModes))) {
        return std::nullopt;
    }
    return std::string("RM ") + kModes[index];
}

std::string Squelch() {
    return "SQ";
}

std::string Signal() {
    return "SG";
}

std::string Key(int index) {
    return "KEY" + ZeroPad(index, 2);
}

std::string ClearAll() {
    return std::string("AC") + std::string(kCrLf);
}

std::string SelectChannel(int channel) {
    return "MA" + ChannelField(channel);
}

std::string SelectChannelFromListLine(std::string_view listLine) {
    // 012345
    // CH007 146.5200      the three digits after "CH"; a shorter line gives what it has
    const std::string_view digits =
        listLine.size() > 2 ? listLine.substr(2, 3) : std::string_view();
    return "MA" + std::string(digits);
}

std::string Step(std::string_view tag) {
    return "ST " + std::string(tag);
}

std::string TagQuery(int channel) {
    return "TA C " + ChannelField(channel);
}

std::string ProgramTag(int channel, std::string_view text) {
    std::string line = TagQuery(channel);
    line += ' ';
    const std::size_t head = line.size();
    // A line end inside would end the command early and send the rest as another.
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 32) {
            line.push_back(c);
        }
    }
    return line.size() == head ? ClearTag(channel) : line;
}

std::string ClearTag(int channel) {
    return TagQuery(channel) + ' ' + std::string(scanner::kNameLength, ' ');
}

std::string Lockout(bool on) {
    return on ? "LON" : "LOF";
}

std::string LockoutQuery() {
    return "LO";
}

std::string Delay(const ChannelDelay& delay) {
    if (!delay.on) {
        return "DLF";
    }
    return delay.time ? std::string("DLN ") + DelayTimeText(*delay.time) : std::string("DLN");
}

std::string DelayQuery() {
    return "DL";
}

std::string SetMode(ChannelMode mode) {
    return std::string("RM ") + ModeText(mode);
}

std::string ModeQuery() {
    return "RM";
}

std::string AttenuatorQuery() {
    return "AT";
}

std::vector<std::string> ReportsOff() {
    return {"QUF", "RIF", "IDF"};
}

std::string FrequencyField(double mhz) {
    const double units = std::floor(mhz * scanner::kUnitsPerMHz);
    return ZeroPad(static_cast<std::int64_t>(units), scanner::kFrequencyDigits);
}

long ProgrammedUnits(double mhz) {
    // A frequency the program takes (25..1300 MHz) fits a long on every system.
    return static_cast<long>(std::floor(mhz * scanner::kUnitsPerMHz));
}

std::string Program(int channel, double mhz) {
    return "PM" + ChannelField(channel) + " " + FrequencyField(mhz);
}

std::string Tune(double mhz) {
    // Fifteen significant digits turn 25.0007 * 10000 (a hair below 250007) back
    // into 250007; truncating it would tune 100 Hz too low.
    return "RF" + ZeroPad(FifteenDigits(mhz * scanner::kUnitsPerMHz), scanner::kFrequencyDigits);
}

PortNumber ParsePortNumber(std::string_view text) {
    const double parsed = LeadingNumber(Trim(text));
    if (!std::isfinite(parsed)) {
        return {0, failures::overflow()};
    }
    const double rounded = RoundHalfEven(parsed);
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return {0, failures::overflow()};
    }
    return {static_cast<std::int16_t>(rounded), std::nullopt};
}

std::string ReplaceFirstComma(std::string_view text) {
    std::string out(text);
    const std::size_t comma = out.find(',');
    if (comma != std::string::npos) {
        out[comma] = '.';
    }
    return out;
}

} // namespace veldrix::commands
