#pragma once
// Where the window asks a person or tells them something in a box, the command line
// asks on the terminal or takes the answer from --yes, and writes to standard error.

#include "cli/environment.h"
#include "platform/failure.h"
#include "platform/message_boxes.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::cli {

inline constexpr const char* kProgram = "veldrix-cli";

// Writes `text` to `err` as one line prefixed with "veldrix-cli: ", its control
// characters escaped (cli/terminal_text.h), CR and LF among them: messages quote
// tags, answers and names from outside, and none of them may start a line.
void Say(std::ostream& err, std::string_view text);
// The same for a text made of lines (the window's console, the scanner's answers):
// each of its lines (CR LF, CR or LF ended) said so. Text from outside joined into
// it is escaped first (Escaped), so that its line ends stay within its line.
void SayLines(std::ostream& err, std::string_view text);
// The lines of such a text, without their line ends.
std::vector<std::string> TextLines(std::string_view text);
// A failure as the window's console shows it ("ERR:  5", then its description), the
// name it concerns after the description, within that line.
void SayFailure(std::ostream& err, const Failure& failure, std::string_view name);
// The same lines, for a caller that says them later.
std::vector<std::string> FailureLines(const Failure& failure, std::string_view name);

// The scanner's answer as lines for a terminal: each CR-ended answer on a line of
// its own, the LF that may follow a CR dropped, a last line ended too.
std::string AnswerLines(std::string_view answer);

enum class Consent { Given, Declined, Refused };

// Asking before the scanner's channels are replaced or cleared: --yes answers for
// the user; off a terminal (a script, a timer) there is nobody to ask and the
// change is refused; on one the user answers y or n. The first answer holds for
// the rest of the run.
class Confirmation {
public:
    Confirmation(Terminal& terminal, std::ostream& err, bool yes, bool inputTaken = false)
        : terminal_(terminal), err_(err), yes_(yes), inputTaken_(inputTaken) {}

    // Refused already, before anything is asked or opened.
    bool refused() const { return !yes_ && (inputTaken_ || !terminal_.inputIsTerminal()); }
    Consent ask(const std::string& question);
    Consent last() const { return last_; }

private:
    Terminal& terminal_;
    std::ostream& err_;
    bool yes_;
    bool inputTaken_; // standard input carries the list: nobody can answer on it
    bool asked_ = false;
    Consent last_ = Consent::Declined;
};

// Writes what refused() means, with the command's name.
void SayRefused(std::ostream& err, const std::string& command);

// The window's message boxes, on the command line: questions go to the
// confirmation, and what a box would show is kept for the caller to report.
class CliMessages : public MessageBoxes {
public:
    explicit CliMessages(Confirmation* confirmation = nullptr) : confirmation_(confirmation) {}
    void setConfirmation(Confirmation* confirmation) { confirmation_ = confirmation; }

    void inform(const std::string& text, MessageIcon icon) override;
    bool confirm(const std::string& text) override;

    const std::string& lastInform() const { return lastInform_; }
    void clear() { lastInform_.clear(); }
    MessageIcon lastIcon() const { return lastIcon_; }

private:
    Confirmation* confirmation_;
    std::string lastInform_;
    MessageIcon lastIcon_ = MessageIcon::Information;
};

} // namespace veldrix::cli
