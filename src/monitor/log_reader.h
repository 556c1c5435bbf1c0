#pragma once
// Reading the monitor's logs back, CSV or JSON Lines, each told by its first line.
// Every line that is not a record is a problem, by file and line; the records of
// the lines that are come in file order. Two kinds of line are no record but no
// problem either, only skipped and named: a record cut short (a monitor stopped, or a
// disk full, in the middle of writing it) and the CSV header again (two monitors that
// began one log).

#include "channels/of_a_kind.h"
#include "monitor/transmission.h"

#include <string>
#include <string_view>
#include <vector>

namespace veldrix::monitor {

struct LogProblem {
    std::string file;
    int line = 0; // from 1
    std::string reason;

    bool operator==(const LogProblem&) const = default;
};

// "FILE:LINE: reason"
std::string ProblemText(const LogProblem& problem);

struct LogRead {
    std::vector<Transmission> records;
    // The lines that are not records: the first kShownOfAKind of each kind
    // (channels/of_a_kind.h), in file order; `problemKinds` counts them all and holds
    // the rest by kind, so that a log of a million bad lines takes little space.
    std::vector<LogProblem> problems;
    OfAKind problemKinds;

    void addProblem(LogProblem problem);
    // The lines that are no record but no problem either, kept the same way.
    std::vector<LogProblem> skipped;
    OfAKind skippedKinds;

    void addSkipped(LogProblem line);
};

// One log read line by line, as it comes: its form is told by its first line that is
// not blank. `file` names it in the problems.
class LogLines {
public:
    LogLines(std::string file, LogRead& into) : file_(std::move(file)), into_(into) {}
    // The next line, without its LF (a CR before it is dropped).
    void add(std::string_view line);

private:
    enum class Kind { Unknown, Csv, Jsonl, Neither };
    std::string file_;
    LogRead& into_;
    Kind kind_ = Kind::Unknown;
    int number_ = 0;
};

// Reads one log's bytes (CR LF or LF line ends; blank lines skipped) into `into`.
// An empty file holds no records and no problem.
void ReadLog(std::string_view text, const std::string& file, LogRead& into);

} // namespace veldrix::monitor
