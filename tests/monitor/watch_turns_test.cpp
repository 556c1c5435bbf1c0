// The display's poller and the monitor's listener on one line, against the simulated
// scanner's own core and line on a virtual clock: they take turns, a key goes out
// within one poll, the records follow what was on the air, and a pause ends what was
// heard and asks nothing.
#include "activity.h"
#include "monitor/watch_turns.h"
#include "options.h"
#include "responder.h"
#include "scanner_core.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace veldrix::monitor {
namespace {

// Runs the turn-taking between display and listener in a single loop on a virtual clock, then
// checks the questions sent and the transmissions recorded. WatchRig::run takes a question from
// turns, hands it to the responder, moves the clock to when reply bytes fall due, and passes the
// reply back once complete or reports a timeout. Clock, half-received reply and lists persist
// between calls, so a test can run, press a key or pause, and run on. Times given to run are
// points on that clock, not durations.
constexpr long k146 = 1465250;
constexpr long k155 = 1550000;

struct WatchRig {
    WatchRig() {
        sim::ScanSettings settings;
        settings.holdPerCommandMs = 0;
        core.scan().configure(settings);
        // Set before the responder is built from these options, and the same rate that turns is
        // given below.
        options.baud = 9600;
        responder = std::make_unique<sim::Responder>(core, options);
        program(3, k146, "WX NOAA");
        program(9, k155, "FIRE");
    }
    // Reads the channel first and writes it back, so its other fields keep their values.
    void program(int channel, long units, std::string tag) {
        sim::Channel c = core.channel(channel);
        c.frequency = units;
        c.tag = std::move(tag);
        core.setChannel(channel, c);
    }
    // Virtual milliseconds serve as the wall time, so a record's start and end compare directly
    // with the scheduled activity.
    Stamp wall() const { return {static_cast<std::int64_t>(now), 0}; }

    // May stop with a question still out; the next call picks it up, since nothing is reset here.
    void run(double untilMs) {
        while (now < untilMs) {
            if (!turns.awaiting()) {
                if (std::optional<WatchQuestion> question = turns.next(now, wall())) {
                    sent.push_back(*question);
                    received.clear();
                    responder->receive(now, question->line + "\r\n");
                    continue;
                }
                // At least 1 ms forward, so the loop ends even if nextAtMs is not ahead of now: at
                // 100 with 100 given, the clock goes to 101.
                now = std::min(untilMs, std::max(now + 1, turns.nextAtMs()));
                continue;
            }
            const double due = responder->nextDueMs();
            // A reply due exactly at the deadline is still read; only a later one counts as
            // missed.
            if (due > turns.deadlineMs()) {
                now = std::min(untilMs, turns.deadlineMs());
                // If untilMs comes before the deadline, the question stays out and no timeout is
                // reported yet.
                if (now >= turns.deadlineMs()) {
                    turns.timedOut(now, received);
                    received.clear();
                }
                continue;
            }
            if (due > untilMs) {
                now = untilMs;
                break;
            }
            now = due;
            // One call may bring only part of a reply, so the bytes gather until complete()
            // accepts them.
            received += responder->takeDue(now);
            if (turns.complete(received)) {
                turns.answered(now, received);
                received.clear();
            }
        }
        // Collected only when the loop is done, so a transmission still under way is not in heard.
        for (Transmission& t : turns.takeEnded()) {
            heard.push_back(std::move(t));
        }
    }
    std::vector<std::string> lines(std::size_t from = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < sent.size(); ++i) {
            out.push_back(sent[i].line);
        }
        return out;
    }
    std::size_t count(const std::string& line) const {
        const std::vector<std::string> all = lines();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), line));
    }

    sim::ScannerCore core{sim::BandCheck::Wide};
    sim::Options options;
    std::unique_ptr<sim::Responder> responder;
    // Must stay above turns, which is built from it: members are initialised in the order of
    // declaration.
    Tracker tracker{ChannelIndex()};
    WatchTurns turns{{9600}, tracker, true};
    double now = 0;
    std::string received;
    std::vector<WatchQuestion> sent;
    std::vector<Transmission> heard;
};

TEST(WatchTurns, TheListenersPollAndOneQuestionOfTheDisplayTakeTurns) {
    WatchRig rig;
    rig.run(3000);
    ASSERT_GE(rig.sent.size(), 12u);
    EXPECT_EQ(rig.sent[0].line, "LCD") << "the whole display first";
    // Quiet: each poll is SQ alone, and a question of the display between two of them.
    for (std::size_t i = 1; i + 1 < rig.sent.size(); i += 2) {
        EXPECT_EQ(rig.sent[i].line, "SQ") << i;
        EXPECT_EQ(rig.sent[i].asker, WatchQuestion::Asker::Listener);
        EXPECT_EQ(rig.sent[i + 1].asker, WatchQuestion::Asker::Display) << rig.sent[i + 1].line;
        EXPECT_NE(rig.sent[i + 1].line, "SQ") << "the display does not ask SQ itself";
    }
    EXPECT_EQ(rig.turns.display().display().squelch, false) << "the listener's SQ is its squelch";
    EXPECT_EQ(rig.turns.display().counts().notUnderstood, 0u) << rig.turns.display().lastProblem();
}

TEST(WatchTurns, WhatIsOnTheAirIsRecordedNamedByTheDisplayWhileTheCopyFollows) {
    WatchRig rig;
    // The last two numbers of an entry are start and end in milliseconds: channel 9 from 3000 to
    // 6000, channel 3 from 8000 to 11000.
    rig.core.scan().setActivity(
        sim::Activity::Scheduled({{9, 200, 3000, 6000}, {3, 120, 8000, 11000}}));
    rig.turns.display().press({face::Key::Scan});
    // 4500 falls inside channel 9's transmission, so the copy is checked while it is on the air;
    // 14000 is past both ends.
    rig.run(4500);
    const face::Display& d = rig.turns.display().display();
    EXPECT_EQ(d.channel, 9) << "the copy stopped on the busy channel";
    EXPECT_EQ(d.squelch, true);
    rig.run(14000);
    ASSERT_EQ(rig.heard.size(), 2u);
    EXPECT_EQ(rig.heard[0].channels, "9");
    EXPECT_EQ(rig.heard[0].tag, "FIRE");
    EXPECT_EQ(rig.heard[0].units, k155);
    EXPECT_EQ(rig.heard[1].channels, "3");
    EXPECT_EQ(rig.heard[1].tag, "WX NOAA");
    // Each end within a poll of the truth (a poll and a question of the display: well
    // under half a second at 9600 baud with 20 ms replies).
    EXPECT_NEAR(static_cast<double>(rig.heard[0].start.unixMs), 3000, 500);
    EXPECT_NEAR(static_cast<double>(rig.heard[0].end.unixMs), 6000, 500);
    EXPECT_NEAR(static_cast<double>(rig.heard[1].start.unixMs), 8000, 500);
    EXPECT_NEAR(static_cast<double>(rig.heard[1].end.unixMs), 11000, 500);
}

TEST(WatchTurns, AKeyGoesOutWithinOnePollAndOnce) {
    WatchRig rig;
    rig.run(1000);
    // Marks where the questions after the key presses begin.
    const std::size_t before = rig.sent.size();
    rig.turns.display().press({face::Key::Digit, 9});
    rig.turns.display().press({face::Key::Manual});
    rig.run(2500);
    const std::vector<std::string> after = rig.lines(before);
    const auto digit = std::find(after.begin(), after.end(), "KEY02 9");
    ASSERT_NE(digit, after.end());
    EXPECT_LE(digit - after.begin(), 2) << "at most the poll under way goes first";
    // Counted over everything sent since the start, so a key repeated by a later poll would fail
    // here.
    EXPECT_EQ(rig.count("KEY02 9"), 1u);
    EXPECT_EQ(rig.count("KEY01"), 1u);
    EXPECT_EQ(rig.turns.display().display().channel, 9);
}

TEST(WatchTurns, APauseEndsWhatIsHeardAndAsksNothingUntilResumed) {
    WatchRig rig;
    // Lasts beyond the pause from 4000 to 9000, so this one transmission must give two records.
    rig.core.scan().setActivity(sim::Activity::Scheduled({{9, 200, 1000, 20000}}));
    rig.turns.display().press({face::Key::Scan});
    rig.run(4000);
    ASSERT_TRUE(rig.tracker.current());
    rig.turns.pause("reading the scanner's channels");
    rig.run(4500); // the question out is answered
    ASSERT_EQ(rig.heard.size(), 1u) << "the transmission under way ends at the pause";
    EXPECT_EQ(rig.heard[0].channels, "9");
    // The record ends at the pause, though the channel stays busy until 20000.
    EXPECT_NEAR(static_cast<double>(rig.heard[0].end.unixMs), 4000, 500);
    // Taken after the outstanding question had 500 ms to finish; the same number is later the
    // index of the first question after resuming.
    const std::size_t paused = rig.sent.size();
    rig.run(9000);
    EXPECT_EQ(rig.sent.size(), paused) << "nothing asked while paused";
    EXPECT_EQ(rig.turns.display().state(), face::PollState::Paused);
    EXPECT_EQ(rig.turns.display().reason(), "reading the scanner's channels");
    rig.turns.resume();
    rig.run(10000);
    ASSERT_GT(rig.sent.size(), paused);
    EXPECT_EQ(rig.sent[paused].line, "LCD") << "the whole display first";
    rig.run(22000);
    ASSERT_EQ(rig.heard.size(), 2u) << "heard again after the pause, as its own record";
    EXPECT_NEAR(static_cast<double>(rig.heard[1].end.unixMs), 20000, 500);
}

TEST(WatchTurns, AScannerThatStopsAnsweringIsAskedOnlyTheDisplayASecondAfterEachTry) {
    WatchRig rig;
    rig.run(1000);
    // Replaces the answering side only; turns keeps its state, and a question already out gets no
    // more bytes from the old responder.
    rig.responder = std::make_unique<sim::Responder>(rig.core, [] {
        sim::Options silent;
        silent.baud = 9600;
        silent.faults.answer = sim::AnswerFault::Silent;
        return silent;
    }());
    rig.run(8000);
    EXPECT_EQ(rig.turns.display().state(), face::PollState::NotAnswering);
    const std::size_t before = rig.sent.size();
    rig.run(18000);
    // Each whole display given up after its bytes' time and a second, then a second's rest.
    const std::vector<std::string> after = rig.lines(before);
    // Each try costs a little over two seconds, so the 10 seconds from 8000 to 18000 hold fewer
    // than five full rounds; the bounds allow for where the window cuts in.
    EXPECT_GE(after.size(), 3u);
    EXPECT_LE(after.size(), 5u);
    for (const std::string& line : after) {
        EXPECT_EQ(line, "LCD");
    }
}

} // namespace
} // namespace veldrix::monitor
