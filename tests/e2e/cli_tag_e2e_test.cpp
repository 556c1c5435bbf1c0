// veldrix-cli tag, the real program, against the simulated scanner: one channel's tag
// changed and put back, nothing else sent, the old one kept in the tag log.
#include "cli_process.h"
#include "scanner_core.h"

#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

TEST(CliTagE2e, ATagChangedAndPutBackTouchesNothingElse) {
    sim::Channel fire;
    fire.frequency = 1544300;
    const std::string memory =
        sim::FormatChannelLine(7, fire) + "\n" + sim::FormatTagLine(7, "FIRE") + "\n";
    SimProcess sim(9, 19200, {"--delay-ms", "2"}, memory);
    ASSERT_TRUE(sim.serving());
    CliHome home(sim);

    const CliResult set = home.run(At(9, {"tag", "7", "FIRE DISP", "--yes"}));
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "CH007 was \"FIRE\", now \"FIRE DISP\"\n");
    const std::string log = home.home() + "/data/VELDRIX/tag-changes.csv";
    const std::string kept = TempDir::read(log);
    EXPECT_TRUE(Holds(set.err, "the old tag is kept in " + log));
    EXPECT_TRUE(Holds(kept, "time,port,channel,old tag,new tag\r\n"));
    EXPECT_TRUE(Holds(kept, ",COM9,7,FIRE,FIRE DISP\r\n"));

    const CliResult undo = home.run(At(9, {"tag", "7", "--undo", "--yes"}));
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, "CH007 was \"FIRE DISP\", now \"FIRE\"\n");
    // Between the probes: the question, the tag, the question again; twice.
    const std::string received = sim.received();
    EXPECT_TRUE(Holds(received, "TA C 007\r\nTA C 007 FIRE DISP\r\nTA C 007\r\n"));
    EXPECT_TRUE(Holds(received, "TA C 007\r\nTA C 007 FIRE\r\nTA C 007\r\n"));
    EXPECT_FALSE(Holds(received, "PM")) << "no channel read or programmed";
    EXPECT_FALSE(Holds(received, "MA")) << "no channel selected";
    ASSERT_TRUE(sim.stop());
    EXPECT_TRUE(Holds(TempDir::read(sim.memoryFile()), sim::FormatTagLine(7, "FIRE")));
}

} // namespace
} // namespace veldrix::testing
