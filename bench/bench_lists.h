#pragma once
// Huge list files loaded as the window loads them, each in a child process
// (veldrix-list-probe) so that its own time and peak memory are measured, and loaded
// again inside a one-gigabyte address space, which must give the same result.

#include <cstdint>
#include <string>
#include <vector>

namespace veldrix::bench {

struct ListCase {
    std::string what;    // for the table
    std::string source;  // a file, or gen:SHAPE:BYTES
    bool window = false; // as the stored list, through the window's start-up
    std::uint64_t bytes = 0;
    // When given, veldrix-cli reads the file (FILE in these words) instead of the probe:
    // what it says of a file of a million bad rows, in how much memory.
    std::vector<std::string> cli = {};
};

struct ListResult {
    bool ran = false;
    double seconds = 0;
    double peakMb = 0; // resident, as the kernel counted it
    bool sameWhenLimited = false;
    std::string outcome; // what the user is left with
    std::string note;
};

// The shapes of generated lists and a sparse file of `bytes` each, alone and at
// start-up; the sparse file goes into `folder`. Then a CSV list and a backup table of
// a million rows each that veldrix-cli refuses, written there too.
std::vector<ListCase> ListCases(std::uint64_t bytes, const std::string& folder);
ListResult RunListCase(const ListCase& bench, const std::string& probe, const std::string& cli);

void PrintListCase(const ListCase& bench, const ListResult& result);
void PrintListTable(const std::vector<ListCase>& cases, const std::vector<ListResult>& results);

} // namespace veldrix::bench
