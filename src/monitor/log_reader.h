#pragma once
// Reading the monitor's logs back, CSV or JSON Lines, each told by its first line.
// Every line that is not a record is a problem, by file and line; the records of
// the lines that are come in file order.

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
    std::vector<LogProblem> problems;
};

// Reads one log's bytes (CR LF or LF line ends; blank lines skipped) into `into`;
// `file` names it in the problems. An empty file holds no records and no problem.
void ReadLog(std::string_view text, const std::string& file, LogRead& into);

} // namespace veldrix::monitor
