/*
 * Checks what the program can settle from its arguments and environment alone, before a window
 * exists. OwnOptionAnswer returns the text to print, or nothing when the window should start;
 * NoDisplayNamed tells whether no display or platform was named, and NoDisplayLine words the
 * message for that. The checks pass plain values in, so they need neither a QApplication nor a
 * real environment.
 */
#include "platform/display.h"
#include "shell/own_options.h"

#include <gtest/gtest.h>

namespace veldrix {
namespace {

TEST(OwnOptions, HelpAndVersionAreAnsweredAndEverythingElseIsLeftToTheWindow) {
    // The usage text is taken once and serves below as the expected answer, so its wording may
    // change freely after the opening "usage: veldrix ".
    const std::string usage = *OwnOptionAnswer({"--help"}, "1.2.3");
    EXPECT_EQ(usage.rfind("usage: veldrix ", 0), 0u) << usage;
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> answer;
    };
    const std::vector<Row> rows = {
        {"version", {"--version"}, "veldrix 1.2.3\n"},
        {"help among Qt's options", {"-platform", "offscreen", "--help"}, usage},
        {"help wins wherever it stands", {"--version", "--help"}, usage},
        {"no arguments: the window starts", {}, std::nullopt},
        {"only Qt's options: the window starts", {"-platform", "offscreen"}, std::nullopt},
        {"a word that only begins like an option is Qt's", {"--helpme"}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OwnOptionAnswer(row.args, "1.2.3"), row.answer);
    }
}

TEST(OwnOptions, NoDisplayNamedIsSaidBeforeQtStarts) {
    struct Row {
        const char* name;
        DisplayEnvironment environment;
        bool none;
    };
    // A null pointer and an empty string both count as not set. Any one of the four fields is
    // enough to make the answer false.
    const std::vector<Row> rows = {
        {"nothing set", {}, true},
        {"all empty", {"", "", "", false}, true},
        {"an X display", {":0", nullptr, nullptr, false}, false},
        {"a Wayland display", {nullptr, "wayland-0", nullptr, false}, false},
        {"a platform chosen in the environment", {nullptr, nullptr, "offscreen", false}, false},
        {"a platform chosen by argument", {nullptr, nullptr, nullptr, true}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NoDisplayNamed(row.environment), row.none);
    }
    const std::string line = NoDisplayLine("no display");
    // The first line feed must also be the last character. An empty line would pass this too, as
    // npos equals size() - 1 there; the next check rules that out.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    EXPECT_NE(line.find("veldrix-cli"), std::string::npos);
}

} // namespace
} // namespace veldrix
