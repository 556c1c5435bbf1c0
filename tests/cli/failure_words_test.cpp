// What veldrix-cli says of a file it will not write or read, in words that fit the
// file: a link is refused for being one, a file past the size of any list or backup
// for its size, not for want of memory.
#include "cli_rig.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

// Drives veldrix-cli through a table of commands whose file is refused, and checks the exit status
// and the standard error text of each. A row's function first sets up its files in a rig made for
// that row and returns the arguments, then the command runs. Each row gives words that must appear
// and words that must not, so a refusal for the wrong reason fails as well.
TEST(CliFailureWords, ALinkIsRefusedForBeingOneAndATooLargeFileForItsSize) {
    struct Row {
        const char* name;
        // A function and not a plain list, since the paths depend on a rig that exists only once
        // the row runs; calling it also creates the row's files.
        std::function<std::vector<std::string>(CliRig&)> args;
        int status;
        std::string says; // SELF: the rig's folder
        const char* notSaid;
    };
    const std::vector<Row> rows = {
#ifndef _WIN32
        {"a read into a link to a file",
         [](CliRig& rig) {
             rig.dir.write("real.txt", "the user's file\r\n");
             // The target is relative and resolves against the link's own folder; the message is
             // expected to quote it as stored, real.txt and not a full path.
             fs::create_symlink("real.txt", rig.dir.file("out.txt"));
             return std::vector<std::string>{"read", "-o", rig.dir.file("out.txt")};
         },
         5,
         "SELF/out.txt is a symbolic link to real.txt: veldrix-cli writes no file through a "
         "link, which would replace the file it points to; give that file's own name\n",
         "not a regular file"},
        {"a read into a link to a device",
         [](CliRig& rig) {
             fs::create_symlink("/dev/null", rig.dir.file("out.txt"));
             return std::vector<std::string>{"read", "-o", rig.dir.file("out.txt")};
         },
         5, "SELF/out.txt is a symbolic link to /dev/null, which is not a regular file\n",
         "ERR:  75"},
#endif
        {"restore of a slip of latest: no error number, the word it was meant for",
         [](CliRig&) {
             return std::vector<std::string>{"restore", "lastest", "--yes"};
         },
         5,
         "lastest: there is no such file: nothing was restored; did you mean latest (the newest "
         "whole backup)?\n",
         "ERR:"},
        {"restore of a file that is not there",
         [](CliRig& rig) {
             return std::vector<std::string>{"restore", rig.dir.file("gone.csv"), "--yes"};
         },
         5,
         "SELF/gone.csv: there is no such file: nothing was restored; 'veldrix-cli backups' lists "
         "the backups\n",
         "ERR:"},
        {"a CSV list larger than any list of the scanner's channels",
         [](CliRig& rig) {
             std::string rows = "Location,Name,Frequency\r\n";
             // Each row adds 20 bytes to a header of 25, so the loop stops after 838860 rows at
             // 16777225 bytes, 9 past 16 MiB (16777216).
             while (rows.size() <= (std::size_t{16} << 20)) {
                 rows += "1,TOWER,146.520000\r\n";
             }
             return std::vector<std::string>{"check", rig.dir.write("big.csv", rows)};
         },
         5,
         "SELF/big.csv is larger than 16 MiB, far more than a list or backup of the scanner's "
         "channels holds: it is not read\n",
         "Out of memory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliRig rig;
        const std::vector<std::string> args = row.args(rig);
        EXPECT_EQ(rig.run(args), row.status);
        std::string says = row.says;
        if (const std::size_t self = says.find("SELF/"); self != std::string::npos) {
            // Five characters go, the slash included, because appending an empty path ends the
            // folder in a separator; make_preferred gives it the platform's own form. Rows without
            // SELF/ stay as written.
            says.replace(self, 5, (rig.dir.path() / "").make_preferred().string());
        }
        EXPECT_TRUE(Holds(rig.err.str(), says));
        EXPECT_FALSE(Holds(rig.err.str(), row.notSaid));
    }
}

} // namespace
} // namespace veldrix::testing
