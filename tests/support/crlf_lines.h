#pragma once
// A written file or a program's output cut into its lines. A last piece without its
// line end is kept, marked "<cut>", so that a test sees a line that was cut short.

#include <string>
#include <vector>

namespace veldrix::testing {

inline std::vector<std::string> LinesEndingIn(const std::string& bytes, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find(end, start)) != std::string::npos;
         start = at + end.size()) {
        lines.push_back(bytes.substr(start, at - start));
    }
    if (start != bytes.size()) {
        lines.push_back("<cut>" + bytes.substr(start));
    }
    return lines;
}

inline std::vector<std::string> CrLfLines(const std::string& bytes) {
    return LinesEndingIn(bytes, "\r\n");
}

} // namespace veldrix::testing
