/*
 * Checks which part of a path GetDirectory gives back as its folder. One table holds two answers
 * for each path, since the separator rules differ by platform, and the constant chosen when the
 * test is built picks the one to compare. A path in which no separator is found must give whatever
 * DefaultFolder() gives, so those expectations call that function and hold no literal.
 */
#include "channels/loader.h"
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Windows separates folders with "\" and "/" alike; elsewhere only "/" does, and a
// backslash is part of a name: "lists/old\vhf.txt" is a list in the folder "lists".
TEST(GetDirectory, FolderPartOfAPath) {
    struct Case {
        const char* name;
        std::string path;
        std::string onWindows;
        std::string elsewhere;
    };
    const std::string fixed = DefaultFolder();
    // In a run of separators, one that directly follows a counted one is passed over. With two the
    // cut is at the first, giving "C:\a"; with three the first and third count, so the cut at the
    // third leaves two backslashes on the end.
    const std::vector<Case> cases = {
        {"file in a folder", "C:\\Radio\\list.txt", "C:\\Radio", fixed},
        {"file at the root of a drive", "C:\\list.txt", "C:", fixed},
        {"closing backslash", "C:\\Radio\\", "C:\\Radio", fixed},
        {"nested folders", "C:\\Radio\\lists\\vhf.txt", "C:\\Radio\\lists", fixed},
        {"network path", "\\\\server\\share\\list.txt", "\\\\server\\share", fixed},
        {"two backslashes in a row: only the first counts", "C:\\a\\\\b.txt", "C:\\a", fixed},
        {"three backslashes in a row", "C:\\a\\\\\\b.txt", "C:\\a\\\\", fixed},
        {"forward slashes", "/home/user/lists/vhf.txt", "/home/user/lists", "/home/user/lists"},
        {"mixed separators", "C:/Radio\\lists/vhf.txt", "C:/Radio\\lists", "C:/Radio\\lists"},
        {"a backslash inside a name", "lists/old\\vhf.txt", "lists/old", "lists"},
        {"two slashes in a row", "/a//b.txt", "/a", "/a"},
        {"file at the root", "/list.txt", "", ""},
        {"separator as the last character", "C:\\a\\b\\", "C:\\a\\b", fixed},
        {"slash as the last character", "/a/b/", "/a/b", "/a/b"},
        {"lone separator", "\\", "", fixed},
        {"dots and blanks kept", "C:\\My Radio.d\\a b.txt", "C:\\My Radio.d", fixed},
        {"dots and blanks kept with slashes", "/My Radio.d/a b.txt", "/My Radio.d", "/My Radio.d"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The separator at the cut is dropped too, so "/list.txt" gives an empty string and not
        // the fixed folder.
        EXPECT_EQ(GetDirectory(row.path), kWindows ? row.onWindows : row.elsewhere);
    }
}

TEST(GetDirectory, NoSeparatorGivesTheFixedFolder) {
    EXPECT_EQ(GetDirectory("list.txt"), DefaultFolder());
    EXPECT_EQ(GetDirectory(""), DefaultFolder());
    // A drive's colon is no separator, even on Windows.
    EXPECT_EQ(GetDirectory("C:list.txt"), DefaultFolder());
}

} // namespace
} // namespace veldrix
