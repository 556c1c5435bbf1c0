// veldrix-cli ports --find, the real program, against the simulated scanner on its
// link: found at its speed, named by port; a port that another veldrix-cli holds is
// said to be in use, and by whom.
#include "cli_process.h"
#include "qt_wait.h"

#include <QProcess>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

namespace fs = std::filesystem;

TEST(CliPortsE2e, FindNamesTheLinkedPortAndTheSpeedTheScannerAnswersAt) {
    SimProcess sim(11, 19200, {"--delay-ms", "2"});
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);
    const std::string device = fs::canonical(sim.portsDir() + "/COM11").string();

    const CliResult find = home.run({"ports", "--find"}, {}, 180000);
    EXPECT_EQ(find.status, 0) << find.err;
    EXPECT_TRUE(Holds(find.out, device + " (port 11): the scanner answered at 19200 baud "
                                         "(VR1.00)\n"))
        << find.out;
    EXPECT_TRUE(Holds(find.err, "found on " + device +
                                    " at 19200 baud, linked as port 11: veldrix-cli --port 11 "
                                    "and the window's port 11 reach it\n"))
        << find.err;
    EXPECT_FALSE(fs::exists(home.home() + "/config/VELDRIX/veldrix-cli.conf")) << "nothing kept";

    // Held by a monitor: in use, and who holds it.
    QProcess monitor;
    home.start(monitor, At(11, {"monitor", "--for", "20s", "-o",
                                QString::fromStdString(home.home() + "/log.csv")}));
    ASSERT_TRUE(waitUntil([&] { return Holds(sim.received(), "SQ\r"); }, 60000));
    const CliResult held = home.run({"ports", "--find"}, {}, 180000);
    EXPECT_EQ(held.status, 3) << held.err;
    EXPECT_TRUE(Holds(held.out, device +
                                    " (port 11): in use by another program, not tried: "
                                    "another veldrix-cli holds it (process " +
                                    std::to_string(monitor.processId()) + ")"))
        << held.out;
    EXPECT_EQ(StopWith(monitor, SIGTERM).status, 0);
}

} // namespace
} // namespace veldrix::testing
