#pragma once
// Tables of runs of veldrix-cli against the rig, a row each: (arguments, list,
// scanner) -> (exit status, the words said, what reached the scanner).

#include "cli_rig.h"

#include <functional>
#include <string>
#include <vector>

namespace veldrix::testing {

struct SaidRow {
    const char* name = "";
    std::vector<std::string> args = {}; // LIST: the row's list
    std::string file = {};              // the list: a file of tests/data, under its name
    std::string list = {};              // or these bytes, under the table's name
    std::function<void(CliRig&)> scanner = [](CliRig&) {};
    int status = 0;
    std::vector<std::string> says = {};   // on standard error
    std::vector<std::string> shows = {};  // on standard output
    std::vector<std::string> silent = {}; // said nowhere
    // The lines the scanner received that begin with `watched`, in order ("": any).
    std::string watched = "PM";
    std::vector<std::string> reached = {};
};

// Runs each row on a rig of its own, its list in a folder of its own as `listName`
// (unless the row names a file of tests/data). Every row also checks that no command
// whose syntax no note gives went out.
void RunSaidRows(const std::vector<SaidRow>& rows, const std::string& listName);

} // namespace veldrix::testing
