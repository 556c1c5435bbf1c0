#include "said_rows.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace veldrix::testing {

namespace {

// A line of a form the protocol notes give: a word and what may follow it.
bool DocumentedLine(const std::string& line) {
    const std::regex documented("VR|QUF|RIF|IDF|MA[0-9]{3}|PM[0-9]{3}( [0-9]{8})?|ST (5K|12\\.5K)|"
                                "TA C [0-9]{3}( .*)?|RM( (AM|NFM|FM|WFM|AUTO))?|LO[NF]?|DLF|DL|"
                                "DLN( (\\+1|\\+2|\\+4|\\+-|-2|-5|-10))?|ATN|ATF|AT|AC|");
    return std::regex_match(line, documented);
}

} // namespace

void RunSaidRows(const std::vector<SaidRow>& rows, const std::string& listName) {
    for (const SaidRow& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        std::filesystem::create_directory(rig.dir.file("lists"));
        const std::string list = row.file.empty()
                                     ? rig.dir.write("lists/" + listName, row.list)
                                     : rig.dir.write("lists/" + row.file, DataFile(row.file));
        row.scanner(rig);
        rig.port.lines.clear();
        std::vector<std::string> args;
        for (const std::string& arg : row.args) {
            args.push_back(arg == "LIST" ? list : arg);
        }
        EXPECT_EQ(rig.run(args), row.status) << rig.err.str();
        for (const std::string& words : row.says) {
            EXPECT_TRUE(Holds(rig.err.str(), words));
        }
        for (const std::string& words : row.shows) {
            EXPECT_TRUE(Holds(rig.out.str(), words));
        }
        for (const std::string& words : row.silent) {
            EXPECT_FALSE(Holds(rig.err.str() + rig.out.str(), words));
        }
        EXPECT_EQ(rig.sent(row.watched), row.reached);
        // Only lines of the documented forms go out: none whose syntax no note gives
        // (LU, TC, CT). What send sends is the user's own line.
        for (const std::string& line : rig.port.lines) {
            EXPECT_TRUE(row.args.front() == "send" || DocumentedLine(line)) << line;
        }
    }
}

} // namespace veldrix::testing
