// tag: one channel's tag set, cleared or put back, against the scripted port; the tag
// it replaced is in the tag log before anything is sent.
#include "cli_rig.h"
#include "said_rows.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// Drives the tag command through a table of single runs, then through one rig kept over several
// runs. A row first prepares the scanner: Holding gives channel 7 a tag, and Answering puts a
// canned answer in front of the scanner's own responder. RunSaidRows then runs the command and
// compares the exit status, the words and the lines sent. A change that goes through shows as
// question, set, question. The last test stands outside the table because an undo needs the log
// that earlier runs on the same rig have written.
constexpr long k154 = 1544300;

// The scanner answers `answer` to the lines that begin with `prefix`, and does not
// carry them out.
std::function<void(CliRig&)> Answering(
    std::string prefix, std::string answer, std::function<void(CliRig&)> first = [](CliRig&) {}) {
    // Captures by value, since the parameters are gone by the time RunSaidRows calls the row's
    // function.
    return [=](CliRig& rig) {
        // The setup is finished before the canned answer is in place, so the two cannot mix.
        first(rig);
        // The responder is copied before it is replaced: the new one hands other lines on to this
        // copy, and calling rig.port.responder there would call itself without end.
        const FakeSerialPort::Responder own = rig.port.responder;
        rig.port.responder = [prefix, answer, own](FakeSerialPort& p, const std::string& line) {
            // Matches at position 0 only, so a blank at the end of the prefix matters: "TA C 007 "
            // meets the set "TA C 007 FIRE DISP" but not the question "TA C 007", while "TA C 007"
            // without the blank meets both.
            if (line.rfind(prefix, 0) == 0) {
                p.arriveAfter(answer, 20);
            } else {
                // The question still gets the scanner's real answer, which is how a set answered
                // OK but not carried out is found by the verify.
                own(p, line);
            }
        };
    };
}

// Channel 7 is the one the rows name in their arguments, so a row that changes one has to change
// the other.
std::function<void(CliRig&)> Holding(std::string tag) {
    return [tag](CliRig& rig) { Hold(rig, 7, k154, tag); };
}

// A clear goes out as a tag of 16 blanks after "TA C 007 ", not as a bare "TA C 007", which would
// be the question.
const std::string kBlanks(16, ' ');

// The rows follow the command from its checks to its verify, and `reached` shows how far each got.
// An empty `watched` takes in every line, so an empty `reached` beside it proves that the scanner
// heard nothing at all. With "TA C", one line means the run ended after the question, and three
// mean that the set went out and the tag was asked again, even after a refusal.
TEST(CliTag, SetsClearsOrLeavesOneChannelsTagAndSaysWhatItWas) {
    RunSaidRows(
        {
            {.name = "a new tag: asked, set, asked again",
             .args = {"tag", "7", "FIRE DISP", "--yes"},
             .scanner = Holding("FIRE"),
             .says = {"the old tag is kept in ", "'veldrix-cli tag 7 --undo' puts it back",
                      "verified: channel 7 holds \"FIRE DISP\"\n"},
             .shows = {"CH007 was \"FIRE\", now \"FIRE DISP\"\n"},
             .watched = "TA C",
             .reached = {"TA C 007", "TA C 007 FIRE DISP", "TA C 007"}},
            {.name = "cleared with 16 blanks",
             .args = {"tag", "7", "--clear", "--yes"},
             .scanner = Holding("FIRE"),
             .says = {"verified: channel 7 holds no tag\n"},
             .shows = {"CH007 was \"FIRE\", now no tag\n"},
             .watched = "TA C",
             .reached = {"TA C 007", "TA C 007 " + kBlanks, "TA C 007"}},
            {.name = "the tag it holds already: nothing sent",
             .args = {"tag", "7", "FIRE", "--yes"},
             .scanner = Holding("FIRE"),
             .says = {"channel 7 holds \"FIRE\" already: nothing was sent\n"},
             .shows = {"CH007 \"FIRE\"\n"},
             .watched = "TA C",
             .reached = {"TA C 007"}},
            {.name = "a name made to fit",
             .args = {"tag", "7", "Zürich Feuerwehr 1", "--fit-names", "--yes"},
             .scanner = Holding("FIRE"),
             .says = {"NAME \"Zürich Feuerwehr 1\" becomes \"ZURICH FEUERWEHR\"\n"},
             .watched = "TA C",
             .reached = {"TA C 007", "TA C 007 ZURICH FEUERWEHR", "TA C 007"}},
            {.name = "a name that does not fit: nothing sent at all",
             .args = {"tag", "7", "Fire", "--yes"},
             .status = 2,
             .says = {"NAME \"Fire\" holds lower-case letters",
                      "nothing was sent; --fit-names makes it fit"},
             .watched = "",
             .reached = {}},
            {.name = "off a terminal without --yes: nothing sent at all",
             .args = {"tag", "7", "FIRE"},
             .status = 2,
             .says = {"give --yes"},
             .watched = "",
             .reached = {}},
            {.name = "the scanner refuses the tag",
             .args = {"tag", "7", "FIRE DISP", "--yes"},
             .scanner = Answering("TA C 007 ", "NG\r", Holding("FIRE")),
             .status = 1,
             .says = {"the tag of channel 7 refused (NG): \"FIRE DISP\"\n"},
             .watched = "TA C",
             .reached = {"TA C 007", "TA C 007 FIRE DISP", "TA C 007"}},
            {.name = "taken, yet not held: the verify says so",
             .args = {"tag", "7", "FIRE DISP", "--yes"},
             .scanner = Answering("TA C 007 ", "OK\r", Holding("FIRE")),
             .status = 4,
             .says = {"verify failed: channel 7 holds \"FIRE\", not \"FIRE DISP\"\n"},
             .watched = "TA C",
             .reached = {"TA C 007", "TA C 007 FIRE DISP", "TA C 007"}},
            {.name = "another channel's answer to the question: nothing set",
             .args = {"tag", "7", "FIRE DISP", "--yes"},
             .scanner = Answering("TA C 007", "TA C 008 OTHER\r", Holding("FIRE")),
             .status = 3,
             .says = {"the answer to the question of channel 7's tag is not its own (\"TA C 008 "
                      "OTHER\"): nothing was sent\n"},
             .watched = "TA C",
             .reached = {"TA C 007"}},
            {.name = "a log that cannot be written: nothing set",
             .args = {"tag", "7", "FIRE DISP", "--yes"},
             .scanner =
                 [](CliRig& rig) {
                     // The channel holds a tag, so the question is answered properly and the run
                     // gets as far as the log.
                     Hold(rig, 7, k154, "FIRE");
                     // A plain file under this name keeps a folder of that name from being made.
                     // The question has gone out by then, so `reached` holds it, but no set
                     // follows.
                     rig.dir.write("data", "a file where the folder should be");
                 },
             .status = 5,
             .says = {"the old tag could not be kept: nothing was sent\n"},
             .watched = "TA C",
             .reached = {"TA C 007"}},
            {.name = "--undo without a change logged",
             .args = {"tag", "7", "--undo", "--yes"},
             .status = 5,
             .says = {"no tag change is logged yet ("},
             .watched = "TA C",
             .reached = {}},
        },
        "list.txt");
}

// What the log keeps puts the tag back, even one the list rules would not take from a
// user (it came from the scanner), and only the change of that channel on that port.
TEST(CliTag, TheLogKeepsEachTagReplacedAndUndoPutsItBack) {
    // One rig serves every run below, because the undos read what the first two runs logged.
    CliRig rig;
    // The lower-case letters matter: a user's own "Fire" is refused with status 2 in the table
    // above.
    Hold(rig, 7, k154, "Fire dept.");
    Hold(rig, 8, k154, "TOWER");
    ASSERT_EQ(rig.run({"tag", "7", "ENGINE 2", "--yes"}), 0) << rig.err.str();
    ASSERT_EQ(rig.run({"tag", "8", "--clear", "--yes"}), 0) << rig.err.str();
    EXPECT_EQ(rig.scanner.channel(7).tag, "ENGINE 2");
    const std::string log = TempDir::read(rig.env.tagLog);
    EXPECT_EQ(log, "time,port,channel,old tag,new tag\r\n"
                   "2026-12-21T03:00:00+00:00,COM3,7,Fire dept.,ENGINE 2\r\n"
                   "2026-12-21T03:00:00+00:00,COM3,8,TOWER,\r\n");

    // The newest entry in the log is channel 8's by now, so this passes only if the undo looks for
    // the channel and does not just take the last line.
    ASSERT_EQ(rig.run({"tag", "7", "--undo", "--yes"}), 0) << rig.err.str();
    EXPECT_EQ(rig.scanner.channel(7).tag, "Fire dept.");
    EXPECT_TRUE(Holds(rig.err.str(), "putting back the tag that the change of "
                                     "2026-12-21T03:00:00+00:00 (" +
                                         rig.env.tagLog + " line 2) replaced"));
    EXPECT_TRUE(Holds(rig.out.str(), "CH007 was \"ENGINE 2\", now \"Fire dept.\"\n"));
    ASSERT_EQ(rig.run({"tag", "8", "--undo", "--yes"}), 0) << rig.err.str();
    EXPECT_EQ(rig.scanner.channel(8).tag, "TOWER");

    EXPECT_EQ(rig.run({"tag", "9", "--undo", "--yes"}), 5);
    EXPECT_TRUE(Holds(rig.err.str(), "holds no change of channel 9 on COM3: nothing was sent"));
    // Channel 7 has an entry, but for COM3, so the same channel asked for on port 4 finds none.
    EXPECT_EQ(rig.run({"tag", "7", "--undo", "--yes", "--port", "4"}), 5);
    EXPECT_TRUE(Holds(rig.err.str(), "holds no change of channel 7 on COM4"));
}

} // namespace
} // namespace veldrix::testing
