// From polls to transmissions: the monitor's polling of the simulator's own core on
// a virtual clock, against what the simulated receiver heard.

#include "monitor/tracker.h"
#include "watch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::monitor {
namespace {

// Frequencies in steps of 100 Hz: 1465200 is 146.52 MHz.
constexpr long k146 = 1465200;
constexpr long k154 = 1544300;
constexpr long k460 = 4600000;
// The wall clock at the simulator's start: 2026-12-21T08:00:00.000+01:00.
constexpr std::int64_t kWallStart = 1797836400000;
// Seconds east of UTC. It is passed in with the wall clock and must come back in the records.
constexpr int kOffset = 3600;

// A scanning simulator with some channels, and what the monitor makes of it.
struct Scene {
    Scene() {
        sim::ScanSettings settings;
        settings.holdPerCommandMs = 0;
        core.scan().configure(settings);
    }
    // Writes the channel to the simulator and notes it in known, so the tracker's table agrees
    // with the receiver unless a test passes a table of its own. The channel is read first, so
    // that its other settings stay as they are.
    void program(int channel, long units, std::string tag = {}) {
        sim::Channel c = core.channel(channel);
        c.frequency = units;
        c.tag = tag;
        core.setChannel(channel, c);
        known.push_back({channel, units, tag});
    }
    // Runs the monitor from 0 to `toMs` over the transmissions, scanning from 0.
    std::vector<Transmission> watch(std::vector<sim::Transmission> schedule, double toMs,
                                    std::vector<KnownChannel> table) {
        // The transmissions and the clock are set before the key is sent, so the scan begins at 0
        // with its schedule already in place.
        core.scan().setActivity(sim::Activity::Scheduled(std::move(schedule)));
        core.setTime(0);
        core.execute("KEY00");
        // The tracker knows only the table passed in, not what the simulator has programmed; the
        // two can differ on purpose.
        Tracker tracker{ChannelIndex(table)};
        sim::WatchPlan plan;
        plan.toMs = toMs;
        plan.wallStartMs = kWallStart;
        plan.utcOffsetSeconds = kOffset;
        std::vector<Transmission> records = sim::Watch(core, tracker, plan);
        // The scan is finished before its events are taken. Those of kind Heard are added to heard
        // and never cleared, so a scene serves for one watch: a second would leave the first one's
        // events in front.
        core.scan().finish();
        for (const sim::ScanEvent& event : core.scan().takeEvents()) {
            if (event.kind == sim::ScanEvent::Kind::Heard) {
                heard.push_back(event);
            }
        }
        return records;
    }
    // The usual case: the monitor's table holds just what program() put into the simulator.
    std::vector<Transmission> watch(std::vector<sim::Transmission> schedule, double toMs) {
        return watch(std::move(schedule), toMs, known);
    }

    sim::ScannerCore core{sim::BandCheck::Wide};
    std::vector<KnownChannel> known;
    // What the simulated receiver heard, filled by watch(). The records are measured against this
    // and not against the schedule, because a scanning receiver can come to a channel after the
    // transmission has begun.
    std::vector<sim::ScanEvent> heard;
};

// The slowest poll cycle of the plan: SQ then SG.
constexpr double kPeriodMs = 26 + 40;

// Each record is the heard transmission of the same index: its frequency, level and
// ends within one polling period.
void ExpectRecordsOfWhatWasHeard(const std::vector<Transmission>& records,
                                 const std::vector<sim::ScanEvent>& heard) {
    // Stops here if a transmission was missed, split or invented, since the loop pairs the two
    // lists by index.
    ASSERT_EQ(records.size(), heard.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("transmission " + std::to_string(i + 1));
        EXPECT_EQ(records[i].units, heard[i].frequency);
        EXPECT_EQ(records[i].level, heard[i].level);
        // The tracker sees the squelch only when it polls, so a start or an end can't be placed
        // more closely than one period, here 66 ms.
        EXPECT_NEAR(static_cast<double>(records[i].start.unixMs - kWallStart), heard[i].fromMs,
                    kPeriodMs);
        EXPECT_NEAR(static_cast<double>(records[i].end.unixMs - kWallStart), heard[i].toMs,
                    kPeriodMs);
        // The length is exact where the ends are not: it must be the difference of the very times
        // recorded.
        EXPECT_EQ(records[i].ms, records[i].end.unixMs - records[i].start.unixMs);
        EXPECT_EQ(records[i].start.utcOffsetSeconds, kOffset);
    }
}

TEST(MonitorTracker, ShortLongAndBackToBackTransmissionsOnTwoChannels) {
    Scene scene;
    scene.program(2, k146, "TOWER");
    scene.program(5, k154, "FIRE");
    scene.program(9, k460);
    // The last two numbers of each entry are its start and end in ms. The second and third meet at
    // 64000 on different channels, so the change of frequency has to part them.
    const std::vector<Transmission> records = scene.watch(
        {
            {2, 80, 1000, 2000},    // short
            {5, 200, 4000, 64000},  // long, then at once
            {2, 150, 64000, 70000}, // the other channel
            {9, 30, 80000, 80900},  // under a second, untagged
        },
        90000);
    ExpectRecordsOfWhatWasHeard(records, scene.heard);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].channels, "2");
    EXPECT_EQ(records[0].tag, "TOWER");
    EXPECT_EQ(records[1].channels, "5");
    EXPECT_EQ(records[1].tag, "FIRE");
    // Each end may be off by one period, so the length may be off by two.
    EXPECT_NEAR(static_cast<double>(records[1].ms), 60000, kPeriodMs * 2);
    EXPECT_EQ(records[2].channels, "2");
    EXPECT_LE(records[1].end.unixMs, records[2].start.unixMs) << "back to back, in order";
    EXPECT_EQ(records[3].channels, "9");
    EXPECT_EQ(records[3].tag, "");
}

TEST(MonitorTracker, ATransmissionStillOnWhenTheMonitorEndsIsARecord) {
    Scene scene;
    scene.program(4, k154, "FIRE");
    // The transmission lasts until 100000, but the monitor stops at 10000 and never sees the
    // squelch close.
    const std::vector<Transmission> records = scene.watch({{4, 99, 2000, 100000}}, 10000);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channels, "4");
    EXPECT_NEAR(static_cast<double>(records[0].start.unixMs - kWallStart), 2000, kPeriodMs);
    // It ends at the last poll that heard it.
    EXPECT_NEAR(static_cast<double>(records[0].end.unixMs - kWallStart), 10000, kPeriodMs);
}

TEST(MonitorTracker, AFrequencyHeldByTwoChannelsIsRecordedUnderBoth) {
    Scene scene;
    scene.program(3, k154, "FIRE");
    scene.program(17, k154, "FIRE 2");
    // Only channel 17 is on the air. A reading gives the tracker a frequency and a level but no
    // channel, so it can't tell 3 from 17 and names both, with their tags joined in the same
    // order.
    const std::vector<Transmission> records = scene.watch({{17, 120, 1000, 3000}}, 5000);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channels, "3/17");
    EXPECT_EQ(records[0].tag, "FIRE/FIRE 2");
}

TEST(MonitorTracker, AChannelNotInTheTableIsRecordedByItsFrequencyAlone) {
    Scene scene;
    scene.program(3, k154, "FIRE");
    scene.program(8, k460, "NEW");
    // The table was read before channel 8 was programmed.
    const std::vector<Transmission> records =
        scene.watch({{8, 77, 1000, 3000}}, 5000, {{3, k154, "FIRE"}});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channels, "");
    EXPECT_EQ(records[0].tag, "");
    // The frequency is kept although no channel matches, so the record still tells what was heard.
    EXPECT_EQ(records[0].units, k460);
}

// Polls 100 ms apart, built by hand: (squelch, frequency, level); frequency 0 for
// no SG asked, -1 for an answer that is not one.
std::vector<Transmission> Track(const std::vector<std::tuple<int, long, int>>& answers,
                                Tracker& tracker, std::int64_t signalAfterMs = 0) {
    std::vector<Transmission> records;
    std::int64_t ms = 0;
    for (const auto& [squelch, units, level] : answers) {
        Poll poll;
        poll.ms = ms;
        poll.wall = {kWallStart + ms, kOffset};
        // A squelch of -1 leaves the poll without a squelch answer, which is not the same as a
        // closed squelch.
        if (squelch >= 0) {
            poll.squelch = squelch == 1;
        }
        if (units > 0) {
            poll.signal = SignalReading{level, units};
        }
        // An SG that was asked for but badly answered (-1) still gets its time; only 0, for none
        // asked, goes without. With signalAfterMs at 0 no separate time is set at all.
        if (units != 0 && signalAfterMs > 0) {
            poll.signalMs = ms + signalAfterMs;
            poll.signalWall = {kWallStart + ms + signalAfterMs, kOffset};
        }
        // One poll may give back more than one record, so the result is looped over.
        for (Transmission& t : tracker.feed(poll)) {
            records.push_back(t);
        }
        ms += 100;
    }
    // Whatever is still open after the last poll comes out here, as one record at most.
    if (auto last = tracker.finish()) {
        records.push_back(*last);
    }
    return records;
}

TEST(MonitorTracker, ASingleSightingIsNeitherRecordedNorAnEnd) {
    // records holds the start and end expected, in ms since the first poll. As polls are 100 ms
    // apart, answer number n, counted from 0, was given at n times 100.
    struct Row {
        const char* name;
        std::vector<std::tuple<int, long, int>> answers;
        std::vector<std::pair<std::int64_t, std::int64_t>> records; // start, end in ms
    };
    // Seen at 100 and 200 between closed polls at 0 and 300, a transmission runs from 50 to 250.
    // One seen at the very first poll has nothing before it and starts at 0. An invalid answer is
    // neither a sighting nor an end: with sightings at 0 and 200, a bad SG at 300 and a closed
    // squelch at 400, the end is halfway between 200 and 400, at 300.
    const std::vector<Row> rows = {
        {"seen once: nothing", {{0, 0, 0}, {1, k146, 50}, {0, 0, 0}}, {}},
        {"two frequencies seen once each in a row: nothing",
         {{0, 0, 0}, {1, k146, 50}, {1, k154, 60}, {0, 0, 0}},
         {}},
        {"each seen once, by turns: nothing",
         {{1, k146, 50}, {1, k154, 60}, {1, k146, 50}, {1, k154, 60}, {0, 0, 0}},
         {}},
        {"seen twice: from halfway before to halfway after",
         {{0, 0, 0}, {1, k146, 50}, {1, k146, 60}, {0, 0, 0}},
         {{50, 250}}},
        {"an SG from another channel just after it: the end is halfway to that poll",
         {{1, k146, 50}, {1, k146, 60}, {1, k154, 0}, {0, 0, 0}},
         {{0, 150}}},
        {"another channel once in the middle: still the same transmission",
         {{1, k146, 50}, {1, k146, 60}, {1, k154, 0}, {1, k146, 70}, {0, 0, 0}},
         {{0, 350}}},
        {"another channel twice: the first ended before it",
         {{1, k146, 50}, {1, k146, 60}, {1, k154, 9}, {1, k154, 9}, {0, 0, 0}},
         {{0, 150}, {150, 350}}},
        {"no valid answer changes nothing",
         {{1, k146, 50}, {-1, 0, 0}, {1, k146, 60}, {1, -1, 0}, {0, 0, 0}},
         {{0, 300}}},
        {"open to the end: ends at its last sighting",
         {{0, 0, 0}, {1, k146, 50}, {1, k146, 60}},
         {{50, 200}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A tracker carries its state from poll to poll, so each row starts with a new one.
        Tracker tracker{ChannelIndex({{1, k146, "A"}, {2, k154, "B"}})};
        const std::vector<Transmission> records = Track(row.answers, tracker);
        ASSERT_EQ(records.size(), row.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].start.unixMs - kWallStart, row.records[i].first) << i;
            EXPECT_EQ(records[i].end.unixMs - kWallStart, row.records[i].second) << i;
        }
    }
}

TEST(MonitorTracker, SqTellsWhenTheSquelchWasOpenAndSgWhatItWasOnAMomentLater) {
    // SQ every 100 ms, its SG 60 ms after it.
    struct Row {
        const char* name;
        std::vector<std::tuple<int, long, int>> answers;
        std::vector<std::pair<std::int64_t, std::int64_t>> records;
    };
    // SQ is at 0, 100, 200 and 300, SG at 60, 160 and 260. The start is halfway between the closed
    // SQ at 0 and the open one at 100, so 50; the end is halfway between the SG at 260 and the
    // closed SQ at 300, so 280. When another channel follows, its first SG at 260 and the last one
    // before it at 160 give 210, which ends one record and begins the next.
    const std::vector<Row> rows = {
        {"closed after: from halfway to the first SQ, to halfway from the last SG",
         {{0, 0, 0}, {1, k146, 50}, {1, k146, 60}, {0, 0, 0}},
         {{50, 280}}},
        {"another channel's SG after it: the end is halfway to that SG",
         {{1, k146, 50}, {1, k146, 60}, {1, k154, 0}, {0, 0, 0}},
         {{0, 210}}},
        {"back to back: the next begins where the last ended",
         {{1, k146, 50}, {1, k146, 60}, {1, k154, 9}, {1, k154, 9}, {0, 0, 0}},
         {{0, 210}, {210, 380}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Tracker tracker{ChannelIndex({{1, k146, "A"}, {2, k154, "B"}})};
        // The 60 is the delay from each SQ to its SG; without it both would carry the time of the
        // poll.
        const std::vector<Transmission> records = Track(row.answers, tracker, 60);
        ASSERT_EQ(records.size(), row.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].start.unixMs - kWallStart, row.records[i].first) << i;
            EXPECT_EQ(records[i].end.unixMs - kWallStart, row.records[i].second) << i;
        }
    }
}

TEST(MonitorTracker, TheHighestLevelIsKeptAndShortOnesAreLeftOutAndCounted) {
    // 300 is the shortest length in ms that is recorded.
    Tracker tracker{ChannelIndex({{1, k146, "A"}}), 300};
    const std::vector<Transmission> records = Track({{1, k146, 50},
                                                     {1, k146, 90},
                                                     {0, 0, 0}, // 150 ms: left out
                                                     {1, k146, 10},
                                                     {1, k146, 200},
                                                     {1, k146, 40},
                                                     {1, k146, 30},
                                                     {0, 0, 0}},
                                                    tracker);
    ASSERT_EQ(records.size(), 1u);
    // The peak of 200 is neither the first nor the last of the four levels, so keeping either of
    // those would fail.
    EXPECT_EQ(records[0].level, 200);
    // The second transmission is seen from 300 to 600, between closed polls at 200 and 700: from
    // 250 to 650, which is 400 ms and above the limit.
    EXPECT_EQ(records[0].ms, 400);
    // The first one, from 0 to 150, gives no record but is counted.
    EXPECT_EQ(tracker.leftOut(), 1);
}

} // namespace
} // namespace veldrix::monitor
