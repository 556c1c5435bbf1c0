#include "cli/messages.h"

#include "channels/number_parse.h"
#include "cli/file_checks.h"
#include "cli/terminal_text.h"
#include "transfer/reply_text.h"

#include <algorithm>
#include <cctype>

namespace veldrix::cli {

void Say(std::ostream& err, std::string_view text) {
    // One message, one line: a line end in a name from outside is shown as \x0a, so
    // that it cannot start a line that looks like the program's own.
    err << kProgram << ": " << Escaped(text) << "\n";
    err.flush();
}

std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const bool last = end == std::string_view::npos;
        if (!(last && line.empty() && start > 0)) {
            lines.emplace_back(line);
        }
        if (last) {
            break;
        }
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

void SayLines(std::ostream& err, std::string_view text) {
    for (const std::string& line : TextLines(text)) {
        Say(err, line);
    }
}

std::vector<std::string> FailureLines(const Failure& failure, std::string_view name) {
    // A file past the size that any file of the scanner's channels stays far below is
    // refused by that size, not for want of memory.
    if (const std::string limit = failures::SizeLimitOf(failure); !limit.empty()) {
        return {std::string(name) + " is larger than " + limit +
                ", far more than a list or backup of the scanner's channels holds: it is not "
                "read"};
    }
    // A link is refused for being one: "not a regular file" would tell of the file it
    // points to.
    if (failure.description == failures::notARegularFile().description) {
        if (std::optional<std::string> link = LinkRefusal(std::string(name))) {
            return {*link};
        }
    }
    std::vector<std::string> lines = TextLines(ErrorText(failure));
    lines.back() += ": ";
    lines.back() += name;
    return lines;
}

void SayFailure(std::ostream& err, const Failure& failure, std::string_view name) {
    for (const std::string& line : FailureLines(failure, name)) {
        Say(err, line);
    }
}

std::string AnswerLines(std::string_view answer) {
    std::string lines;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (c == '\r') {
            lines += '\n';
            if (i + 1 < answer.size() && answer[i + 1] == '\n') {
                ++i;
            }
        } else {
            lines += c;
        }
    }
    if (!lines.empty() && lines.back() != '\n') {
        lines += '\n';
    }
    return lines;
}

Consent Confirmation::ask(const std::string& question) {
    if (asked_) {
        return last_;
    }
    asked_ = true;
    if (yes_) {
        return last_ = Consent::Given;
    }
    if (refused()) {
        return last_ = Consent::Refused;
    }
    err_ << kProgram << ": " << Escaped(question) << " [y/N] " << std::flush;
    const std::optional<std::string> typed = terminal_.readLine();
    if (!typed) {
        err_ << "\n";
        return last_ = Consent::Declined;
    }
    std::string answer = Trim(*typed);
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return last_ = (answer == "y" || answer == "yes") ? Consent::Given : Consent::Declined;
}

void SayRefused(std::ostream& err, const std::string& command) {
    Say(err, command + " changes the scanner's channels and there is no terminal to ask on: give "
                       "--yes to do it");
}

void CliMessages::inform(const std::string& text, MessageIcon icon) {
    lastInform_ = text;
    lastIcon_ = icon;
}

bool CliMessages::confirm(const std::string& text) {
    // Without a confirmation set the answer is no.
    return confirmation_ != nullptr && confirmation_->ask(text) == Consent::Given;
}

} // namespace veldrix::cli
