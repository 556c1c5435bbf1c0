/*
 * Cuts received text at its CRs. The results are views into the caller's text, not copies, so they
 * hold only as long as that text does.
 */
#include "link/answers.h"

#include <algorithm>

namespace veldrix::replies {

std::size_t CountAnswers(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
}

std::vector<std::string_view> Answers(std::string_view text) {
    std::vector<std::string_view> answers;
    // Each pass cuts one answer off the front: "A\rB\rC" gives "A\r" and "B\r", and the unfinished
    // "C" is dropped.
    for (std::size_t cr; (cr = text.find('\r')) != std::string_view::npos;
         text.remove_prefix(cr + 1)) {
        answers.push_back(text.substr(0, cr + 1));
    }
    return answers;
}

std::optional<std::string_view> NthAnswer(std::string_view text, std::size_t n) {
    // Ensures that a CR is left after `n` answers are dropped, so the `find` below cannot fail.
    // For "A\rB\r", n = 1 gives "B\r" and n = 2 stops here.
    if (CountAnswers(text) <= n) {
        return std::nullopt;
    }
    const std::string_view rest = DropAnswers(text, n);
    return rest.substr(0, rest.find('\r') + 1);
}

std::string_view DropAnswers(std::string_view text, std::uint64_t n) {
    for (; n > 0; --n) {
        const std::size_t cr = text.find('\r');
        if (cr == std::string_view::npos) {
            break;
        }
        text.remove_prefix(cr + 1);
    }
    return text;
}

std::optional<std::string_view> FindAnswer(std::string_view text,
                                           const std::function<bool(std::string_view)>& is) {
    for (std::string_view answer : Answers(text)) {
        if (is(answer)) {
            return answer;
        }
    }
    return std::nullopt;
}

std::string_view WithoutCr(std::string_view answer) {
    if (!answer.empty() && answer.back() == '\r') {
        answer.remove_suffix(1);
    }
    return answer;
}

} // namespace veldrix::replies
