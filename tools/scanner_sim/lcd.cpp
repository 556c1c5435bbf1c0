/*
 * Lays out what the display shows as the text of an "LCD" answer. `DisplayLines` builds the full
 * set in a fixed order, and both the whole answer and a single field are taken from it, so the two
 * agree. No state is held: each call formats the `DisplayShown` it is given.
 */
#include "lcd.h"

#include <algorithm>
#include <cstdio>

namespace veldrix::sim {

namespace {

constexpr std::size_t kWidth = 16;

std::string Padded(std::string_view text) {
    // Longer text is cut and shorter text filled, so the closing bracket keeps its place: "MENU"
    // gets twelve blanks.
    std::string line(text.substr(0, kWidth));
    line.resize(kWidth, ' ');
    return line;
}

std::string TextLine(std::string_view name, std::string_view text) {
    return std::string(name) + " [" + Padded(text) + "][" + std::string(kWidth, ' ') + "]";
}

std::string Channel(int channel) {
    char text[24];
    if (channel <= 0) {
        return "CHN [   ]";
    }
    std::snprintf(text, sizeof text, "CHN [%03d]", channel);
    return text;
}

// " 430.3500": MHz with four decimals, right-aligned in nine characters.
std::string Frequency(long units) {
    char text[32];
    if (units <= 0) {
        return "FRQ [         ]";
    }
    // 1460500 splits into 146 and 500; the zero fill makes that " 146.0500" and not " 146.500".
    std::snprintf(text, sizeof text, "FRQ [%4ld.%04ld]", units / 10000, units % 10000);
    return text;
}

} // namespace

void DisplayShown::light(std::string_view icon, char mark) {
    const auto at = std::find(kIcons.begin(), kIcons.end(), icon);
    if (at != kIcons.end()) {
        icons[static_cast<std::size_t>(at - kIcons.begin())] = mark;
    }
}

int BarsOfLevel(int level) {
    // Adding 254 rounds the division up, so any signal lights a bar: level 1 gives 260 / 255 = 1,
    // 42 still one, 43 two.
    return std::clamp((level * 6 + 254) / 255, 0, 6);
}

std::vector<std::string> DisplayLines(const DisplayShown& shown) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kIcons.size(); ++i) {
        const char mark = shown.icons[i] == '\0' ? '-' : shown.icons[i];
        lines.push_back(std::string(kIcons[i]) + " " + mark);
    }
    // Bounded here too, as `signalBars` is a plain field: above 6, `6 - bars` would become a huge
    // string length.
    const int bars = std::clamp(shown.signalBars, 0, 6);
    lines.push_back("BAR " + std::string(29, '-'));
    lines.push_back("SMT " + std::string(static_cast<std::size_t>(bars), '+') +
                    std::string(static_cast<std::size_t>(6 - bars), '-'));
    lines.push_back("BNK " + shown.banks);
    lines.push_back(Channel(shown.channel));
    lines.push_back(Frequency(shown.frequency));
    lines.push_back("CTC [      ]");
    lines.push_back(TextLine("LINE1", shown.line1));
    lines.push_back(TextLine("LINE2", shown.line2));
    return lines;
}

std::string WholeDisplay(const DisplayShown& shown, bool lastCr) {
    std::string answer;
    for (const std::string& line : DisplayLines(shown)) {
        answer += line + '\r';
    }
    if (!lastCr) {
        answer.pop_back();
    }
    return answer;
}

std::optional<std::string> DisplayField(const DisplayShown& shown, std::string_view name) {
    // The first match is returned, so the blank after the name matters: without it "S" would give
    // the "SCAN" line.
    for (const std::string& line : DisplayLines(shown)) {
        // A line begins with its field's name, then a blank.
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
            line[name.size()] == ' ') {
            return line;
        }
    }
    return std::nullopt;
}

} // namespace veldrix::sim
