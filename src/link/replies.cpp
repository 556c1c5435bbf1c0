#include "link/replies.h"

#include "channels/number_parse.h"

namespace veldrix::replies {

namespace {
constexpr std::size_t kFrequencyChars = 8;
constexpr double kUnitsPerMHz = 10000.0;
} // namespace

bool ProbeAnswered(std::string_view console) {
    return console.find("VR") != std::string_view::npos;
}

double ReadBackFrequency(std::string_view console) {
    const std::size_t f = console.find('F');
    // Without an "F" the field is read from the very start of the text.
    const std::size_t start = f == std::string_view::npos ? 0 : f + 1;
    const std::string_view field =
        start < console.size() ? console.substr(start, kFrequencyChars) : std::string_view();
    return LeadingNumber(field) / kUnitsPerMHz;
}

} // namespace veldrix::replies
