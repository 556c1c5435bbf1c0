// A port drained on opening, against the scripted port in virtual time.
#include "fakes.h"
#include "platform/clean_port.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

using testing::FakeSerialPort;
using testing::VirtualPacer;

// Draining ends after this long without input, or once the second limit is reached, however busy
// the line is.
constexpr int kQuietMs = 250;
constexpr int kLongestMs = 2000;
const std::string kStale = "C020 F01465250 TF DF LF AF RF N000\r";

// What the program's side hears through the clean port.
class Hearing : public SerialListener {
public:
    explicit Hearing(SerialPort& port) : port_(port) {}
    // Reads everything waiting on each notice, so `heard` holds exactly what got through to the
    // program's side.
    void OnComm() override { heard += port_.readAll().text; }
    void OnDeviceLost() override { ++lost; }
    std::string heard;
    int lost = 0;

private:
    SerialPort& port_;
};

struct Rig {
    // Runs after all members exist, so the listener's address is valid. The member order below
    // matters: the pacer points to the port, the clean port uses both, and the listener refers to
    // the clean port.
    Rig() { clean.setListener(&hearing); }
    FakeSerialPort port;
    VirtualPacer pacer{&port};
    CleanPort clean{port, pacer, kQuietMs, kLongestMs};
    Hearing hearing{clean};
};

TEST(CleanPort, OpeningDropsWhatAnEarlierRunLeftOnTheLine) {
    struct Row {
        const char* name;
        std::function<void(Rig&)> before; // the line before the port opens
        std::int64_t openedAtMs;          // when open() returns
        std::string discarded;            // what the system's buffer held at once
    };
    const std::vector<Row> rows = {
        {"nothing on the line", [](Rig&) {}, kQuietMs, ""},
        {"an answer waiting in the input", [](Rig& r) { r.port.arrive(kStale, 0); }, kQuietMs,
         kStale},
        {"the rest of an answer still coming in pieces",
         [](Rig& r) {
             r.port.arrive("C020 F0146", 10);
             r.port.arrive("5250 TF DF ", 40);
             r.port.arrive("LF AF RF N000\r", 70);
         },
         70 + kQuietMs, ""},
        {"answers still owed, a reply delay apart",
         [](Rig& r) {
             // The gaps are 120 and 200 ms, both under the 250 of quiet, so each arrival restarts
             // the wait and opening ends at 320 + 250 = 570.
             r.port.arrive(kStale, 0);
             r.port.arrive("TA C 020 FIRE\r", 120);
             r.port.arrive("C021 F00000000 TF DF LF AF RF N000\r", 320);
         },
         320 + kQuietMs, kStale},
        {"a line that never falls quiet",
         [](Rig& r) {
             // Input every 100 ms leaves no quiet 250, and it goes on past 2000, so only the upper
             // limit can end the drain.
             for (int at = 0; at < 5000; at += 100) {
                 r.port.arrive("OK\r", at);
             }
         },
         kLongestMs, "OK\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        row.before(rig);
        // An empty MaybeFailure converts to false and means the port opened.
        EXPECT_FALSE(rig.clean.open(3, 9600));
        EXPECT_EQ(rig.pacer.nowMs(), row.openedAtMs);
        EXPECT_TRUE(rig.clean.isOpen());
        // The system's buffer is discarded once, at time 0. What comes later has to be read away,
        // which is why `discarded` lacks the pieces that arrive afterwards.
        EXPECT_EQ(rig.port.discardsAtMs, std::vector<std::int64_t>{0});
        EXPECT_EQ(rig.port.discarded, row.discarded);
        EXPECT_EQ(rig.hearing.heard, "") << "nothing of it reached the program";
        EXPECT_EQ(rig.clean.readAll().text, "");

        // From now on the line is the program's: the answer to its next line comes through.
        rig.port.arriveAfter("VR1.00\r", 30);
        rig.pacer.waitForEvents(rig.pacer.nowMs() + 50);
        EXPECT_EQ(rig.hearing.heard.substr(0, 7), "VR1.00\r");
        EXPECT_EQ(rig.hearing.lost, 0);
    }
}

TEST(CleanPort, ADeviceThatGoesWhileItIsDrainedFailsTheOpenAndNothingElse) {
    Rig rig;
    rig.port.arrive(kStale, 50);
    // The input at 50 would keep the drain going until 300, so a loss at 100 falls in the middle
    // of it.
    rig.pacer.atMs(100, [&rig] { rig.port.vanish(); });
    const MaybeFailure failure = rig.clean.open(3, 9600);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description, "The device is gone (unplugged or switched off)");
    EXPECT_FALSE(rig.clean.isOpen());
    EXPECT_EQ(rig.hearing.lost, 0) << "the connection never was";
    EXPECT_EQ(rig.hearing.heard, "");

    // Opened again, the port tells its listener of a later loss as ever.
    EXPECT_FALSE(rig.clean.open(3, 9600));
    rig.port.vanish();
    // Gives the loss a chance to be delivered to the listener before it is counted.
    rig.pacer.yieldOnce();
    EXPECT_EQ(rig.hearing.lost, 1);
}

TEST(CleanPort, APortThatDoesNotOpenIsNotDrained) {
    Rig rig;
    rig.port.openFailure = Failure{2, "Permission error while locking the device"};
    // The port's own failure must come back unchanged, with no time spent waiting.
    EXPECT_EQ(rig.clean.open(3, 9600), rig.port.openFailure);
    EXPECT_TRUE(rig.port.discardsAtMs.empty());
    EXPECT_EQ(rig.pacer.nowMs(), 0);
}

} // namespace
} // namespace veldrix
