#pragma once
// A written file or a program's output cut at each CR LF. A last piece without its
// CR LF is kept, marked "<cut>", so that a test sees a line that was cut short.

#include <string>
#include <vector>

namespace veldrix::testing {

inline std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    if (start != bytes.size()) {
        lines.push_back("<cut>" + bytes.substr(start));
    }
    return lines;
}

} // namespace veldrix::testing
