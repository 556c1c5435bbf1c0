#include "link/replies.h"

#include "channels/number_parse.h"
#include "channels/scanner.h"

namespace veldrix::replies {

namespace {

// Where the probe's answer begins.
std::size_t ProbeAnswerAt(std::string_view console) {
    return console.find("VR");
}

} // namespace

bool ProbeAnswered(std::string_view console) {
    return ProbeAnswerAt(console) != std::string_view::npos;
}

bool ProbeAnswerComplete(std::string_view console) {
    const std::size_t vr = ProbeAnswerAt(console);
    return vr != std::string_view::npos && console.find('\r', vr + 2) != std::string_view::npos;
}

double ReadBackFrequency(std::string_view console) {
    // C001 F01183500 TF DN LF AF RF N000
    //       ^^^^^^^^    the field: up to 8 characters after the first "F"; without
    //                   an "F" it is read from the very start of the text.
    const std::size_t f = console.find('F');
    const std::size_t start = f == std::string_view::npos ? 0 : f + 1;
    const std::string_view field = start < console.size()
                                       ? console.substr(start, scanner::kFrequencyDigits)
                                       : std::string_view();
    return LeadingNumber(field) / scanner::kUnitsPerMHz;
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
