#include "channels/line_rule.h"

#include "channels/number_parse.h"
#include "channels/scanner.h"

namespace veldrix {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

LineReading ReadListLine(std::string_view line) {
    const std::string trimmed = Trim(line);
    if (trimmed.find(',') != std::string::npos)
        return {LineReading::Kind::Comma, 0.0};

    // A channel-file line: the frequency field is characters 6..15.
    std::string field = trimmed;
    if (trimmed.find('>') != std::string::npos)
        field = trimmed.size() < 6 ? std::string() : Trim(std::string_view(trimmed).substr(5, 10));

    const double value = LeadingNumber(field);
    if (value >= scanner::kMinMHz && value <= scanner::kMaxMHz)
        return {LineReading::Kind::Accepted, value};
    return {LineReading::Kind::Skipped, value};
}

} // namespace veldrix
