// The simulated scanner's scan and the activity on the air, on a virtual clock.

#include "activity.h"
#include "options.h"
#include "scanner_core.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace veldrix::sim {
namespace {

// A scanner whose commands come at the times the test gives.
struct ScanRig {
    // The settings go in before any channel is programmed or any time passes, so the whole run of
    // the clock follows them.
    explicit ScanRig(ScanSettings settings = Unhurried()) { core.scan().configure(settings); }
    // With no hold per command, asking SQ or SG does not delay the scan, and a test can work out
    // from the time alone which channel it is on. The other settings keep their defaults, among
    // them the rate of 100 channels a second, or 10 ms a channel.
    static ScanSettings Unhurried() {
        ScanSettings settings;
        settings.holdPerCommandMs = 0;
        return settings;
    }

    // Starts from the channel as the core holds it and puts it back changed, so fields not named
    // here, such as tag and tone, keep their values. It bypasses the command line, which has no
    // working command for the delay and lockout flags.
    void program(int channel, long units, bool delay = false, bool lockout = false) {
        Channel c = core.channel(channel);
        c.frequency = units;
        c.delay = delay;
        c.lockout = lockout;
        core.setChannel(channel, c);
    }
    // A transmission is given as channel, level from 0 to 255, start and end in milliseconds: {2,
    // 128, 1000, 3000} is channel 2 at level 128 from 1 s to 3 s.
    void onAir(std::vector<Transmission> schedule) {
        core.scan().setActivity(Activity::Scheduled(std::move(schedule)));
    }
    // The clock is moved before the command runs, so the answer shows the scan as it stands at
    // that moment. Tests call this with times that do not go back. A command without an answer
    // becomes a text that equals no real answer and so fails a comparison readably.
    std::string at(double ms, const std::string& line) {
        core.setTime(ms);
        return core.execute(line).value_or("(nothing)");
    }
    // Drops the OffAir events, which tell what was transmitted whether or not the scanner heard
    // it, and keeps the order of the rest.
    std::vector<ScanEvent> heard() {
        std::vector<ScanEvent> heard;
        for (const ScanEvent& event : core.scan().takeEvents()) {
            if (event.kind == ScanEvent::Kind::Heard) {
                heard.push_back(event);
            }
        }
        return heard;
    }

    ScannerCore core{BandCheck::Wide};
};

// Frequencies count in units of 100 Hz, so 1465200 is 146.52 MHz and is answered as F01465200.
constexpr long k146 = 1465200;
constexpr long k155 = 1550000;
constexpr long k460 = 4600000;

// Channels 1, 2 and 3 programmed; at 100 channels a second the scan is on channel 2
// at 10, 40, 70, ... ms.
ScanRig ThreeChannels() {
    ScanRig rig;
    rig.program(1, k146);
    rig.program(2, k155);
    rig.program(3, k460);
    return rig;
}

// What SQ and SG answer at each moment of a row.
struct Moment {
    const char* name;
    double ms;
    const char* sq;
    const char* sg;
};

// The rig comes by reference and its clock runs on from row to row, so moments must be listed in
// rising time. SQ and SG are asked at the same time, which gives a consistent pair as long as
// commands do not hold the scan.
void ExpectAnswers(ScanRig& rig, const std::vector<Moment>& moments) {
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        EXPECT_EQ(rig.at(moment.ms, "SQ"), moment.sq);
        EXPECT_EQ(rig.at(moment.ms, "SG"), moment.sg);
    }
}

TEST(ScanModel, StopsOnATransmissionWhileItLastsThenScansOn) {
    ScanRig rig = ThreeChannels();
    // The start is chosen to fall on a pass of channel 2: 10 + 33 * 30 = 1000 ms. The scan
    // therefore stops with no wait, and the event below begins at the transmission's own start.
    rig.onAir({{2, 128, 1000, 3000}});
    EXPECT_EQ(rig.at(0, "KEY00"), "OK\r");
    ExpectAnswers(rig,
                  {
                      {"before: scanning, passing channel 3", 500, "-\r", "S000 F04600000\r"},
                      {"stopped on channel 2 at once", 1000, "+\r", "S128 F01550000\r"},
                      {"still there", 2999, "+\r", "S128 F01550000\r"},
                      {"gone: the scan moves on to channel 3", 3000, "-\r", "S000 F04600000\r"},
                      {"and on to channel 1", 3010, "-\r", "S000 F01465200\r"},
                  });
    const std::vector<ScanEvent> heard = rig.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (ScanEvent{ScanEvent::Kind::Heard, 2, k155, 128, 1000, 3000, false}));
}

TEST(ScanModel, ReachesAChannelOnlyWhenTheScanComesToIt) {
    ScanRig rig = ThreeChannels();
    // Channel 2 is passed at 970 and 1000: a start at 971 waits for the next round.
    rig.onAir({{2, 77, 971, 1500}});
    rig.at(0, "KEY00");
    EXPECT_EQ(rig.at(980, "SQ"), "-\r");
    EXPECT_EQ(rig.at(1000, "SQ"), "+\r");
    // Moving the clock past the end at 1500 is enough to finish the reception; no command is
    // needed for the event to appear.
    rig.core.setTime(2000);
    const std::vector<ScanEvent> heard = rig.heard();
    ASSERT_EQ(heard.size(), 1u);
    // The reception counts from when the scan arrived, 1000, and not from the start of the
    // transmission at 971.
    EXPECT_EQ(heard[0].fromMs, 1000);
    EXPECT_EQ(heard[0].toMs, 1500);
}

TEST(ScanModel, SkipsLockedOutAndEmptyChannels) {
    ScanRig rig;
    rig.program(1, k146);
    rig.program(2, k155, false, true); // locked out
    rig.program(4, k460);              // 3 is empty
    rig.onAir({{2, 200, 0, 5000}});
    rig.at(0, "KEY00");
    std::vector<std::string> passed;
    // Channels 2 and 3 take no time in the round, so it lasts 20 ms: channel 1 at 0 and 20,
    // channel 4 at 10 and 30. Channel 2 is on the air throughout, yet the squelch stays closed
    // because it is locked out.
    for (double ms = 0; ms < 40; ms += 10) {
        passed.push_back(rig.at(ms, "SG"));
        EXPECT_EQ(rig.at(ms, "SQ"), "-\r") << ms;
    }
    EXPECT_EQ(passed, (std::vector<std::string>{"S000 F01465200\r", "S000 F04600000\r",
                                                "S000 F01465200\r", "S000 F04600000\r"}));
}

TEST(ScanModel, TheDelayFlagHoldsTheChannelAndHearsAReplyAtOnce) {
    ScanRig rig;
    rig.program(1, k146);
    rig.program(2, k155, true);
    // Channel 2 is passed at 10, 30, 50, ... ms.
    rig.onAir({{2, 90, 1010, 2000}, {2, 150, 3000, 3500}, {2, 60, 6000, 6100}});
    rig.at(0, "KEY00");
    ExpectAnswers(
        rig, {
                 {"heard", 1500, "+\r", "S090 F01550000\r"},
                 {"held after the end, squelch closed", 2500, "-\r", "S000 F01550000\r"},
                 {"the reply within the hold is heard at once", 3000, "+\r", "S150 F01550000\r"},
                 {"held again", 5499, "-\r", "S000 F01550000\r"},
                 {"scanning again after 2 s", 5500, "-\r", "S000 F01465200\r"},
             });
    const std::vector<ScanEvent> heard = rig.heard();
    // The first transmission and its reply are two events, though the scan never left the channel
    // between them. The third one starts at 6000, after the last moment asked for, and so is not
    // among them.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].fromMs, 1010);
    EXPECT_EQ(heard[0].toMs, 2000);
    EXPECT_EQ(heard[1].fromMs, 3000);
    EXPECT_EQ(heard[1].toMs, 3500);
}

TEST(ScanModel, AFrequencyHeldByTwoChannelsStopsTheScanOnTheFirstReached) {
    ScanRig rig;
    rig.program(3, k155);
    rig.program(17, k155);
    rig.program(20, k460);
    // Channel 3 is passed at 0, 30, 60, 90 ms, channel 17 10 ms after it.
    rig.onAir({{17, 180, 85, 400}});
    rig.at(0, "KEY00");
    EXPECT_EQ(rig.at(200, "SQ"), "+\r");
    rig.core.setTime(500);
    const std::vector<ScanEvent> heard = rig.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].channel, 3);
    EXPECT_EQ(heard[0].frequency, k155);
}

TEST(ScanModel, CommandsThatLeaveTheScan) {
    struct Row {
        const char* name;
        std::string line;
        std::string answer;
        std::string sgAfter; // at 1500 ms, with channel 2 on the air from 1000
        const char* sqAfter;
    };
    const std::vector<Row> rows = {
        {"MAN stays on the channel the scan stood on (3 at 20 ms)", "KEY01", "OK\r",
         "S000 F04600000\r", "-\r"},
        {"a channel selected", "MA002", "C002 F01550000 TF DF LF AF RF N000\r", "S128 F01550000\r",
         "+\r"},
        {"a frequency tuned", "RF01465200", "OK\r", "S000 F01465200\r", "-\r"},
        {"a frequency tuned that is on the air", "RF01550000", "OK\r", "S128 F01550000\r", "+\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh rig for each row keeps one row's command from deciding where the next row's scan
        // stands.
        ScanRig rig = ThreeChannels();
        rig.onAir({{2, 128, 1000, 3000}});
        rig.at(0, "KEY00");
        EXPECT_EQ(rig.at(20, row.line), row.answer);
        // The scan is off as soon as the command is answered, before the clock moves again.
        // Afterwards the scanner hears just what it is set to: channel 3 stays silent while
        // channel 2 transmits, but tuning 155 MHz directly hears that transmission without any
        // channel selected.
        EXPECT_FALSE(rig.core.scan().scanning());
        EXPECT_EQ(rig.at(1500, "SG"), row.sgAfter);
        EXPECT_EQ(rig.at(1500, "SQ"), row.sqAfter);
    }
}

TEST(ScanModel, WhatSgNamesBetweenChannelsIsASetting) {
    struct Row {
        const char* name;
        BetweenChannels between;
        const char* at3500; // after the stop on channel 2, passing channel 1
    };
    // The setting changes what SG names while the scan runs with the squelch closed. At 3001 the
    // scan passes channel 1, so the three choices give channel 1's frequency, that of channel 2
    // where it last stopped, or zero.
    const std::vector<Row> rows = {
        {"the channel passed", BetweenChannels::Passing, "S000 F01465200\r"},
        {"the channel last stopped on", BetweenChannels::Last, "S000 F01550000\r"},
        {"nothing", BetweenChannels::Nothing, "S000 F00000000\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScanSettings settings = ScanRig::Unhurried();
        settings.between = row.between;
        ScanRig rig(settings);
        rig.program(1, k146);
        rig.program(2, k155);
        rig.onAir({{2, 128, 1000, 3000}});
        rig.at(0, "KEY00");
        // Channel 2 until 3000, then 1 at 3000, 2 at 3010, 1 at 3020 ...
        EXPECT_EQ(rig.at(3001, "SG"), row.at3500);
    }
}

TEST(ScanModel, EachCommandHoldsTheScanOnItsChannel) {
    ScanSettings settings;
    settings.holdPerCommandMs = 10;
    ScanRig rig(settings);
    rig.program(1, k146);
    rig.program(2, k155);
    rig.program(3, k460);
    rig.at(0, "KEY00");
    // Unpolled it would pass channel 2 at 10 ms; each SQ keeps it on channel 1 10 ms more.
    EXPECT_EQ(rig.at(5, "SG"), "S000 F01465200\r");
    EXPECT_EQ(rig.at(12, "SG"), "S000 F01465200\r");
    EXPECT_EQ(rig.at(29, "SG"), "S000 F01465200\r");
    // Traced: the step to channel 2 is due at 10 ms. The question at 5 moves it to 20, the one at
    // 12 to 30 and the one at 29 to 40, so the question at 40 finds channel 2. Holds add up; they
    // do not restart from the time of the command.
    EXPECT_EQ(rig.at(40, "SG"), "S000 F01550000\r");
}

TEST(ScanModel, ManualModeHearsItsOwnChannel) {
    ScanRig rig = ThreeChannels();
    rig.onAir({{3, 250, 100, 200}, {2, 40, 150, 400}});
    // Selecting a channel without KEY00 leaves the scan off, so the scanner stays on channel 3 and
    // misses channel 2 even when both are on the air at 150.
    rig.at(0, "MA003");
    EXPECT_EQ(rig.at(150, "SQ"), "+\r");
    EXPECT_EQ(rig.at(150, "SG"), "S250 F04600000\r");
    EXPECT_EQ(rig.at(250, "SQ"), "-\r");
    // Both transmissions must have ended before the events are taken, since an OffAir event
    // carries the end time.
    rig.core.setTime(1000);
    const std::vector<ScanEvent> events = rig.core.scan().takeEvents();
    // Heard on channel 3, then both off the air, channel 2 missed.
    ASSERT_EQ(events.size(), 3u);
    // The last field tells for an OffAir event whether the transmission was heard; a Heard event
    // leaves it false. An OffAir event has frequency 0, and the Heard event comes before the
    // OffAir event of the same transmission.
    EXPECT_EQ(events[0], (ScanEvent{ScanEvent::Kind::Heard, 3, k460, 250, 100, 200, false}));
    EXPECT_EQ(events[1], (ScanEvent{ScanEvent::Kind::OffAir, 3, 0, 250, 100, 200, true}));
    EXPECT_EQ(events[2], (ScanEvent{ScanEvent::Kind::OffAir, 2, 0, 40, 150, 400, false}));
}

TEST(ScanModel, TheLogTellsWhatWasHeard) {
    const ScanEvent heard{ScanEvent::Kind::Heard, 7, k146, 128, 1234.5, 5678.25, false};
    const ScanEvent air{ScanEvent::Kind::OffAir, 7, 0, 128, 1200, 5678.25, false};
    EXPECT_EQ(EventText(heard), "C007 F01465200 S128 1234.500 5678.250");
    EXPECT_EQ(EventText(air), "C007 S128 1200.000 5678.250 missed");
    // The log mixes a received command, a reception and a transmission; reading it back must pick
    // out the reception alone. The times have at most three decimals, as many as the text carries,
    // so the event read back can equal the original exactly.
    const std::string log = "     10.000 rx SQ\\r\\n\n" + std::string("   5678.250 heard ") +
                            EventText(heard) + "\n   5678.250 air " + EventText(air) + "\n";
    const std::vector<ScanEvent> read = HeardOfLog(log);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], heard);
}

TEST(ScanActivity, ReadsASchedule) {
    // Fields may be parted by blanks, tabs or commas, lines may end in CR LF, and comment and
    // empty lines are skipped. Times are seconds in the text and milliseconds in the result: 12.5
    // becomes 12500. The result is ordered by start, here the reverse of the order in the text.
    const auto parsed = ParseActivity("# channel level start end\n"
                                      "7 128 12.5 15\r\n"
                                      "\n"
                                      "3,0,1,2.25\n"
                                      "  500\t255 0 0.001\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<Transmission>>(parsed));
    EXPECT_EQ(
        std::get<std::vector<Transmission>>(parsed),
        (std::vector<Transmission>{{500, 255, 0, 1}, {3, 0, 1000, 2250}, {7, 128, 12500, 15000}}));
}

TEST(ScanActivity, RefusesABadLineByItsNumber) {
    struct Row {
        const char* name;
        const char* text;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"three fields", "1 2 3\n", "line 1: not CHANNEL LEVEL START END"},
        {"channel 0", "\n0 10 1 2\n", "line 2: the channel is not one from 1 to 500"},
        {"channel 501", "501 10 1 2", "line 1: the channel is not one from 1 to 500"},
        {"level 256", "1 256 1 2", "line 1: the level is not one from 0 to 255"},
        {"end before start", "1 10 2 1",
         "line 1: START and END are not seconds with START before END"},
        {"a negative start", "1 10 -1 1",
         "line 1: START and END are not seconds with START before END"},
        {"a word for a time", "1 10 soon 3",
         "line 1: START and END are not seconds with START before END"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = ParseActivity(row.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), row.error);
    }
}

TEST(ScanActivity, RandomActivityIsOnProgrammedChannelsAndTheSameForASeed) {
    // The memory is indexed from 0 and channels from 1, hence index 4 for channel 5. All other
    // channels have frequency 0 and must not be chosen.
    Memory memory{};
    memory[4].frequency = k146;  // channel 5
    memory[99].frequency = k155; // channel 100
    Activity first = Activity::Random(42);
    Activity second = Activity::Random(42);
    double lastStart = 0;
    for (int n = 0; n < 200; ++n) {
        const std::optional<Transmission> a = first.next(memory);
        ASSERT_TRUE(a.has_value());
        // Both generators are asked in step with the same memory, so equal seeds must give equal
        // sequences and not just an equal first item.
        EXPECT_EQ(a, second.next(memory));
        EXPECT_TRUE(a->channel == 5 || a->channel == 100) << a->channel;
        // Starts lie 1 to 20 s apart, counted from the previous start and for the first from 0.
        // Lengths run from 0.5 to 30 s, so transmissions may overlap.
        EXPECT_GE(a->startMs - lastStart, 1000);
        EXPECT_LE(a->startMs - lastStart, 20000);
        // The length is recovered by subtracting two large doubles, so the limits allow for
        // rounding.
        EXPECT_GE(a->endMs - a->startMs, 500 - 1e-6);
        EXPECT_LE(a->endMs - a->startMs, 30000 + 1e-6);
        EXPECT_GE(a->level, 20);
        EXPECT_LE(a->level, 255);
        lastStart = a->startMs;
    }
}

TEST(ScanOptions, TheScanSettingsAndTheActivity) {
    auto parsed = ParseOptions({"--activity", "random", "--scan-rate", "35.5", "--scan-hold-ms",
                                "0", "--scan-between", "last"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& options = std::get<Options>(parsed);
    EXPECT_EQ(options.activity, "random");
    EXPECT_EQ(options.scan, (ScanSettings{35.5, 0, BetweenChannels::Last}));
    // No arguments must leave the scan settings at their defaults; std::get throws if they were
    // refused instead.
    EXPECT_EQ(std::get<Options>(ParseOptions({})).scan, ScanSettings{});
    // Zero is refused as a rate but accepted above as a hold, where it means that commands do not
    // slow the scan.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--scan-rate", "0"}, {"--scan-hold-ms", "-1"}, {"--scan-between", "some"}}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(ParseOptions(bad))) << bad[0];
    }
}

} // namespace
} // namespace veldrix::sim
