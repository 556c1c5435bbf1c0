// A huge list loaded inside a one-gigabyte address space, alone and as the stored
// list at start-up: the load never holds the file, so it fits.
#include "generated_list.h"
#include "huge.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace veldrix::testing {
namespace {

struct ProbeRun {
    int status = -1;
    std::string out;
};

// Runs the probe with its address space limited to `limit` bytes.
ProbeRun Probe(const std::vector<std::string>& args, rlim_t limit) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    std::vector<char*> argv;
    std::string program = VELDRIX_LIST_PROBE;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    ProbeRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        run.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    waitpid(pid, &run.status, 0);
    return run;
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
        const ProbeRun run = Probe(row.args, kGigabyte);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        EXPECT_EQ(run.out.substr(0, row.expected.size()), row.expected) << run.out;
    }
}

} // namespace
} // namespace veldrix::testing
