/*
 * Checks how the folder is taken from a path, with backslash and forward slash both as separators.
 * A path with a separator gives the text before it, which can be empty; a path without one gives
 * the default folder instead.
 */
#include "channels/loader.h"
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

TEST(GetDirectory, FolderPartOfAPath) {
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    };
    // Runs of separators follow from a search that skips the character after a separator it has
    // found. Of two in a row the second is passed over, so the cut is at the first; of three, the
    // third is found again, so two stay in the result.
    const std::vector<Case> cases = {
        {"file in a folder", "C:\\Radio\\list.txt", "C:\\Radio"},
        {"file at the root of a drive", "C:\\list.txt", "C:"},
        {"closing backslash", "C:\\Radio\\", "C:\\Radio"},
        {"nested folders", "C:\\Radio\\lists\\vhf.txt", "C:\\Radio\\lists"},
        {"network path", "\\\\server\\share\\list.txt", "\\\\server\\share"},
        {"two backslashes in a row: only the first counts", "C:\\a\\\\b.txt", "C:\\a"},
        {"three backslashes in a row", "C:\\a\\\\\\b.txt", "C:\\a\\\\"},
        {"forward slashes", "/home/user/lists/vhf.txt", "/home/user/lists"},
        {"mixed separators", "C:/Radio\\lists/vhf.txt", "C:/Radio\\lists"},
        {"two slashes in a row", "/a//b.txt", "/a"},
        {"file at the root", "/list.txt", ""},
        {"separator as the last character", "C:\\a\\b\\", "C:\\a\\b"},
        {"lone separator", "\\", ""},
        {"dots and blanks kept", "C:\\My Radio.d\\a b.txt", "C:\\My Radio.d"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetDirectory(row.path), row.expected);
    }
}

TEST(GetDirectory, NoSeparatorGivesTheFixedFolder) {
    EXPECT_EQ(GetDirectory("list.txt"), DefaultFolder());
    // Empty input counts as having no separator, unlike a lone separator, which gives an empty
    // folder. In the next line the colon of a drive does not count as one either.
    EXPECT_EQ(GetDirectory(""), DefaultFolder());
    EXPECT_EQ(GetDirectory("C:list.txt"), DefaultFolder());
}

} // namespace
} // namespace veldrix
