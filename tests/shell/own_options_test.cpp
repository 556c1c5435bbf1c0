/*
 * Checks how OwnOptionAnswer sorts the command line: it returns a text for the options the program
 * answers itself, and no value when the window should start. The usage text fetched first is the
 * expected answer for the later help rows.
 */
#include "shell/own_options.h"

#include <gtest/gtest.h>

namespace veldrix {
namespace {

TEST(OwnOptions, HelpAndVersionAreAnsweredAndEverythingElseIsLeftToTheWindow) {
    const std::string usage = *OwnOptionAnswer({"--help"}, "1.2.3");
    // With position 0, rfind can match only at the very start, so this is a prefix check.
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

} // namespace
} // namespace veldrix
