/*
 * Plays each row of a table as one command line on a fresh rig, so no row sees what another left
 * behind. The list is written first, then the row's callback sets up the scanner. After the run,
 * the exit status, both streams and the lines sent are compared with the row.
 */
#include "said_rows.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {

void RunSaidRows(const std::vector<SaidRow>& rows, const std::string& listName) {
    for (const SaidRow& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        std::filesystem::create_directory(rig.dir.file("lists"));
        const std::string list = row.file.empty()
                                     ? rig.dir.write("lists/" + listName, row.list)
                                     : rig.dir.write("lists/" + row.file, DataFile(row.file));
        row.scanner(rig);
        // Drops whatever the setup callback logged, so the checks below see the run alone.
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
        // With the defaults, "PM" and an empty `reached`, a row asserts that nothing was
        // programmed.
        EXPECT_EQ(rig.sent(row.watched), row.reached);
        // Commands whose syntax no note gives never go out.
        for (const char* guessed : {"LO", "LU", "DL", "TC", "CT"}) {
            EXPECT_TRUE(rig.sent(guessed).empty()) << guessed;
        }
    }
}

} // namespace veldrix::testing
