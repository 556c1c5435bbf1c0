// A huge list loaded inside a one-gigabyte address space, alone and as the stored
// list at start-up: the load never holds the file, so it fits.
#include "child_process.h"
#include "generated_list.h"
#include "huge.h"
#include "temp_dir.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace veldrix::testing {
namespace {

// A gigabyte read through takes seconds, more on a busy machine.
constexpr int kHugePatienceMs = 120000;

// Runs the probe to its end with its address space limited to `limit` bytes: its exit
// status and what it printed.
std::pair<int, std::string> Probe(const std::vector<std::string>& args, std::uint64_t limit) {
    ChildProcess probe;
    if (!probe.start(VELDRIX_LIST_PROBE, args, limit)) {
        return {-1, {}};
    }
    std::string out = probe.restOfOutput(kHugePatienceMs);
    return {probe.waitExit(kHugePatienceMs), std::move(out)};
}

TEST(ListProbe, HugeListsLoadInsideAGigabyteOfAddressSpace) {
    if (UnderSanitizer()) {
        GTEST_SKIP() << "the sanitizer needs far more address space than the limit";
    }
    TempDir dir;
    const std::string sparse = dir.file("sparse.txt");
    ASSERT_TRUE(
        lists::WriteSparseList(sparse, "146.525\r\n155.0063\r\n", kGigabyte, "\r\n446.00625\r\n"));
    const std::string digits = "gen:digits:" + std::to_string(kGigabyte);
    const std::string noList = "count 0\nentries 0\nfirst \nlast \n";
    const std::string threeChannels =
        "count 3\nentries 3\nfirst CH001 146.5250\nlast CH003 446.0050\n";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string expected; // the start of the probe's output
    };
    const std::vector<Row> rows = {
        {"digits without a line end",
         {digits},
         noList + "console No frequencies or invalid values\n"},
        {"the same as the stored list at start-up", {"--window", digits}, noList},
        {"a sparse file", {sparse}, threeChannels},
        {"a sparse file as the stored list at start-up", {"--window", sparse}, threeChannels},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [status, out] = Probe(row.args, kGigabyte);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.substr(0, row.expected.size()), row.expected) << out;
    }
}

} // namespace
} // namespace veldrix::testing
