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

std::uint64_t AnswersOwed(std::string_view sent) {
    std::uint64_t answers = 0;
    bool content = false;
    for (char c : sent) {
        if (c == '\r') {
            answers += content ? 1 : 0;
            content = false;
        } else if (c != '\n') {
            content = true;
        }
    }
    return answers;
}

} // namespace veldrix::replies
