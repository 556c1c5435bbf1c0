// The command lines of monitor and activity.

#include "cli/arguments.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::cli {
namespace {

// For command lines that should parse. A usage error becomes a failure carrying its message, and a
// default Invocation is returned, so the caller's comparisons go on; without this branch std::get
// would throw std::bad_variant_access and hide the message. Lines expected to fail call
// ParseArguments directly.
Invocation Parse(const std::vector<std::string>& args) {
    const Parsed parsed = ParseArguments(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<Invocation>(parsed);
}

TEST(MonitorArguments, EachOptionSetsItsOwnField) {
    const Invocation in =
        Parse({"monitor", "--for", "1h30m", "-o", "log.jsonl", "--format", "jsonl", "--min-hit",
               "1.5", "--channels-from", "b.txt", "--port", "3"});
    EXPECT_EQ(in.command, Command::Monitor);
    // 1h30m is 90 minutes, 5400 s, held in milliseconds.
    EXPECT_EQ(in.forMs, 5400000);
    EXPECT_EQ(in.output, "log.jsonl");
    EXPECT_TRUE(in.jsonLines);
    // Seconds with a fraction become whole milliseconds: 1.5 gives 1500.
    EXPECT_EQ(in.minHitMs, 1500);
    EXPECT_EQ(in.channelsFrom, "b.txt");
    EXPECT_EQ(in.port, 3);
    const Invocation plain = Parse({"monitor"});
    // No --for leaves the field empty, which differs from a duration of 0; "0s" is refused below.
    EXPECT_EQ(plain.forMs, std::nullopt) << "until a signal";
    EXPECT_EQ(plain.output, "-");
    EXPECT_FALSE(plain.jsonLines);
    EXPECT_EQ(Parse({"monitor", "--format=csv"}).jsonLines, false);

    const Invocation sums =
        Parse({"activity", "a.csv", "b.jsonl", "--by", "day", "--svg", "a.svg"});
    EXPECT_EQ(sums.command, Command::Activity);
    EXPECT_EQ(sums.logs, (std::vector<std::string>{"a.csv", "b.jsonl"}));
    EXPECT_EQ(sums.per, Invocation::Per::Day);
    EXPECT_EQ(sums.svg, "a.svg");
    // The value may follow "=" as well as stand as the next argument, and a lone "-" passes as an
    // operand, not as an option.
    EXPECT_EQ(Parse({"activity", "-", "--by=hour"}).per, Invocation::Per::Hour);
    EXPECT_EQ(Parse({"activity", "a.csv"}).per, Invocation::Per::Channel);
}

TEST(MonitorArguments, MistakesAreFoundBeforeAnythingIsTouched) {
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    // "90" is refused for want of a unit, "0s" for its length although it has one. --format is
    // judged by its command: monitor refuses rigmem and read refuses jsonl, each listing its own
    // choices.
    const std::vector<Row> rows = {
        {{"monitor", "--for", "90"},
         "--for takes a duration such as 30s, 10m, 2h or 1h30m, not '90'"},
        {{"monitor", "--for", "0s"},
         "--for takes a duration such as 30s, 10m, 2h or 1h30m, not '0s'"},
        {{"monitor", "--format", "rigmem"}, "--format takes csv or jsonl, not 'rigmem'"},
        {{"read", "--format", "jsonl"},
         "--format takes txt, csv, rigmem, spreadsheet or radioreference, not 'jsonl'"},
        {{"monitor", "--min-hit", "-1"}, "--min-hit takes a number of seconds, not '-1'"},
        {{"monitor", "log.csv"}, "monitor takes no operands, not 'log.csv' as well"},
        {{"monitor", "--svg", "a.svg"}, "monitor takes no --svg"},
        {{"activity"}, "activity needs one LOG file at least"},
        {{"activity", "a.csv", "--by", "week"}, "--by takes hour or day, not 'week'"},
        {{"activity", "a.csv", "--port", "3"}, "activity takes no --port"},
        {{"activity", "a.csv", "--svg", "-"}, "--svg needs a file name"},
        {{"write", "l.txt", "--for", "1m"}, "write takes no --for"},
    };
    for (const Row& row : rows) {
        const Parsed parsed = ParseArguments(row.args);
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << row.args[1];
        // The whole text is compared, so a change of wording in the parser has to be made here
        // too.
        EXPECT_EQ(error->message, row.message);
    }
}

} // namespace
} // namespace veldrix::cli
