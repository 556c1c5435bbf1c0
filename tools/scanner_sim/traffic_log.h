#pragma once
// The simulator's record of the line: one text line per read or write.
//   "     12.345 rx MA001\r\n"  (ms since start, rx = from the program, tx = to it)

#include <cstdio>
#include <string>
#include <string_view>

namespace veldrix::sim {

// Printable ASCII stays; backslash, CR, LF, TAB and every other byte are escaped
// (\\ \r \n \t \xNN), so the record is one line and no byte is lost.
std::string EscapeBytes(std::string_view bytes);
// The bytes back from their escaped text.
std::string UnescapeBytes(std::string_view text);
// Every byte one direction ("rx" or "tx") of a whole log carries, in order.
std::string BytesOfDirection(std::string_view log, std::string_view direction);

// One record, ended by LF.
std::string LogRecord(double ms, std::string_view direction, std::string_view bytes);

class TrafficLog {
public:
    TrafficLog() = default;
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    bool open(const std::string& path);
    // Written and flushed at once, so a reader sees it while the simulator runs.
    void write(double ms, std::string_view direction, std::string_view bytes);

private:
    std::FILE* file_ = nullptr;
};

} // namespace veldrix::sim
