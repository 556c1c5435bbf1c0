#include "channels/backup_parts.h"

#include "channels/csv_fields.h"
#include "channels/grid.h"
#include "channels/number_parse.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <algorithm>
#include <cmath>

namespace veldrix::backup_parts {

using namespace csv_fields;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number of at most nine digits, blanks around it.
std::optional<long> Whole(std::string_view text) {
    const WholeNumber number = StrictWhole(text);
    if (!number.valid || TrimBlanks(text).size() > 9) {
        return std::nullopt;
    }
    return static_cast<long>(number.value);
}

// A frequency in MHz, "146.5250", read exactly into 100 Hz units: digits, a point,
// decimals beyond the fourth only when they are 0.
std::optional<long> DecimalUnits(std::string_view text) {
    text = TrimBlanks(text);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), IsDigit);
    };
    constexpr std::size_t kWholeDigits = scanner::kFrequencyDigits - 4;
    if (whole.empty() || whole.size() > kWholeDigits || !digits(whole) || !digits(fraction)) {
        return std::nullopt;
    }
    long units = *Whole(whole);
    for (std::size_t i = 0; i < 4; ++i) {
        units = units * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    if (fraction.size() > 4 && fraction.find_first_not_of('0', 4) != std::string_view::npos) {
        return std::nullopt;
    }
    return units;
}

long UnitsOf(double mhz) {
    return std::lround(mhz * scanner::kUnitsPerMHz);
}

bool InWindow(long units) {
    return units >= UnitsOf(scanner::kMinMHz) && units <= UnitsOf(scanner::kMaxMHz);
}

// The grid frequency of `units`, to 100 Hz as a list shows it.
long GridUnits(long units) {
    return UnitsOf(RoundToGrid(static_cast<double>(units) / scanner::kUnitsPerMHz).mhz);
}

// Lines end at CR LF, a lone CR or a lone LF: a backup edited elsewhere reads too.
std::vector<std::string_view> AnyLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            continue;
        }
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        lines.push_back(bytes.substr(start));
    }
    return lines;
}

// "TA C 007" or "TA C 007 TOWER": channel 7's answer to the read of its tag. Any other
// answer kept in its place (a status word, garbage) says nothing of the tag.
bool IsTagAnswerOf(std::string_view answer, int channel) {
    const std::string own = "TA C " + ChannelField(channel);
    return answer.substr(0, own.size()) == own &&
           (answer.size() == own.size() || answer[own.size()] == ' ');
}

std::string ChannelText(int channel) {
    return "channel " + ChannelField(channel);
}

// The channels in order of their numbers, and the problems in order of file and line.
void Tidy(BackupContents& contents) {
    std::sort(contents.channels.begin(), contents.channels.end(),
              [](const BackupChannel& a, const BackupChannel& b) { return a.channel < b.channel; });
    std::stable_sort(contents.problems.begin(), contents.problems.end(),
                     [](const BackupProblem& a, const BackupProblem& b) {
                         return a.file != b.file ? a.file < b.file : a.line < b.line;
                     });
    if (contents.channels.empty() && contents.problems.empty()) {
        contents.problems.push_back({BackupProblem::File::Backup, 0, "the file gives no channel"});
        ++contents.problemCount;
    }
}

} // namespace veldrix::backup_parts
