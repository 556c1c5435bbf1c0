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
// start-up; the sparse file goes into `folder`.
std::vector<ListCase> ListCases(std::uint64_t bytes, const std::string& folder);
ListResult RunListCase(const ListCase& bench, const std::string& probe);

void PrintListCase(const ListCase& bench, const ListResult& result);
void PrintListTable(const std::vector<ListCase>& cases, const std::vector<ListResult>& results);

} // namespace veldrix::bench
