// The monitor's questions poll by poll, against the simulator's own core scanning on a
// virtual clock: without a channel table the display names each channel heard and its
// tag; answers that are not the questions' own are counted and change nothing.

#include "monitor/listener.h"
#include "scanner_core.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::monitor {
namespace {

// Plays a listener's polls against a simulated scanner on a virtual clock and compares the
// transmissions recorded with those that were scheduled. Listener hands out the questions of a
// poll one at a time and takes each answer, and Tracker turns the finished polls into records. A
// channel's name comes either from a table given beforehand or from asking the display. The last
// test leaves the listener out and feeds Tracker polls made by hand, to fix when a name from the
// display may be believed.
constexpr long k146 = 1465200;
constexpr long k154 = 1544300;
constexpr long k460 = 4600000;
// The wall clock at virtual time 0. A record's start less this value is the virtual time at which
// it was heard.
constexpr std::int64_t kWallStart = 1797836400000;

// The monitor listening to a scanning simulator; each question takes `questionMs`.
struct Ear {
    Ear() {
        sim::ScanSettings settings;
        settings.holdPerCommandMs = 0;
        core.scan().configure(settings);
    }
    void program(int channel, long units, std::string tag = {}) {
        // Changes a copy of the channel and sets it back, so its other fields stay as the core had
        // them.
        sim::Channel c = core.channel(channel);
        c.frequency = units;
        c.tag = std::move(tag);
        core.setChannel(channel, c);
    }
    // Runs whole polls until `toMs` is reached and returns the records in the order they were
    // finished. A poll that has begun is carried to its end, so the last one may run past `toMs`.
    std::vector<Transmission> listen(std::vector<sim::Transmission> schedule, double toMs,
                                     const std::vector<KnownChannel>& table = {}) {
        core.scan().setActivity(sim::Activity::Scheduled(std::move(schedule)));
        core.setTime(0);
        core.execute("KEY00");
        Tracker tracker{ChannelIndex(table)};
        // Only an empty table makes the listener ask the display for names.
        Listener listener(tracker, table.empty());
        std::vector<Transmission> records;
        // The time moves on only when a question is asked, so each poll has to ask at least one; a
        // poll without any would keep this loop from ending.
        for (double at = 0; at < toMs;) {
            while (const std::optional<Question> question = listener.next()) {
                lines.push_back(question->line);
                // Set before the question is executed, so that the answer shows the scanner at
                // that very moment.
                core.setTime(at);
                std::optional<std::string> answer = core.execute(question->line);
                if (instead) {
                    // The core has already executed the line, so the simulated scan runs on the
                    // same whether or not its answer is replaced.
                    answer = instead(question->line, answer);
                }
                const auto ms = static_cast<std::int64_t>(at);
                // The answer carries the time the question was put; the question's own duration is
                // added afterwards.
                listener.answer(ms, {kWallStart + ms, 0}, answer);
                at += questionMs;
            }
            for (Transmission& t : listener.endPoll()) {
                records.push_back(std::move(t));
            }
        }
        // A transmission still open when the listening stops would otherwise be missing from the
        // records.
        if (std::optional<Transmission> last = tracker.finish()) {
            records.push_back(std::move(*last));
        }
        // Copied out because the listener ends with this method, while the tests read its counts
        // afterwards.
        understanding = listener.understanding();
        return records;
    }
    // What the simulator itself says was heard, to hold the records against. The scan is finished
    // before its events are taken, and only those of kind Heard are kept.
    std::vector<sim::ScanEvent> heard() {
        std::vector<sim::ScanEvent> heard;
        core.scan().finish();
        for (const sim::ScanEvent& event : core.scan().takeEvents()) {
            if (event.kind == sim::ScanEvent::Kind::Heard) {
                heard.push_back(event);
            }
        }
        return heard;
    }
    std::size_t asked(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    sim::ScannerCore core{sim::BandCheck::Wide};
    double questionMs = 30;
    // Every question asked, in order. It is not emptied between calls of listen(), so asked()
    // counts over the life of the Ear.
    std::vector<std::string> lines;
    // When set, it is given each question with the core's own answer and returns the answer the
    // listener gets. Left empty, the core's answers go through unchanged.
    std::function<std::optional<std::string>(const std::string&, std::optional<std::string>)>
        instead;
    Understanding understanding;
};

TEST(MonitorListener, WithoutATableTheDisplayNamesEachChannelHeardAndItsTagOnce) {
    Ear ear;
    ear.program(2, k146, "TOWER");
    ear.program(5, k154, "FIRE");
    ear.program(17, k154, "FIRE 2"); // the same frequency as 5, further on
    ear.program(9, k460);
    // The first from the very start: it is logged too.
    const std::vector<Transmission> records = ear.listen(
        {{2, 80, 0, 1500}, {5, 200, 3000, 5000}, {9, 30, 7000, 9000}, {2, 150, 11000, 12000}},
        14000);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].channels, "2");
    EXPECT_EQ(records[0].tag, "TOWER");
    // Polling starts at 0 and a question takes 30 ms, so a transmission on the air from the start
    // must be noticed within the first few questions.
    EXPECT_LT(records[0].start.unixMs - kWallStart, 100) << "heard from the start";
    // The channel the scanner stood on, not "5/17".
    const std::vector<sim::ScanEvent> heard = ear.heard();
    ASSERT_EQ(heard.size(), 4u);
    // Channels 5 and 17 share the frequency, and which of them the scan stops on depends on where
    // it stood. The expected name is therefore taken from the simulator's own event.
    EXPECT_EQ(records[1].channels, std::to_string(heard[1].channel));
    EXPECT_EQ(records[1].tag, heard[1].channel == 5 ? "FIRE" : "FIRE 2");
    EXPECT_EQ(records[2].channels, "9");
    EXPECT_EQ(records[2].tag, "");
    EXPECT_EQ(records[3].channels, "2");
    EXPECT_EQ(records[3].tag, "TOWER");
    // A tag once per channel heard; the channel once or twice per transmission.
    EXPECT_EQ(ear.asked("LCD LINE1"), 3u);
    EXPECT_GE(ear.asked("LCD CHN"), 4u);
    // Four transmissions with one or two questions each give the range from 4 to 8.
    EXPECT_LE(ear.asked("LCD CHN"), 8u);
    EXPECT_EQ(ear.asked("TA C 002"), 0u) << "nothing of the memory is read";
    EXPECT_EQ(ear.understanding.notUnderstood, 0u) << ear.understanding.firstNotUnderstood;
}

TEST(MonitorListener, WithATableTheDisplayIsNotAsked) {
    Ear ear;
    ear.program(5, k154, "FIRE");
    ear.program(17, k154, "FIRE 2");
    const std::vector<Transmission> records =
        ear.listen({{17, 200, 1000, 3000}}, 5000, {{5, k154, "FIRE"}, {17, k154, "FIRE 2"}});
    ASSERT_EQ(records.size(), 1u);
    // The simulator stood on channel 17, but the table can only go by frequency, so both channels
    // that hold it are named.
    EXPECT_EQ(records[0].channels, "5/17");
    EXPECT_EQ(ear.asked("LCD CHN") + ear.asked("LCD LINE1"), 0u);
}

TEST(MonitorListener, AScannerWithoutADisplayToAskRecordsWithoutTheChannel) {
    Ear ear;
    ear.program(5, k154, "FIRE");
    ear.instead = [](const std::string& line, std::optional<std::string> own) {
        return line.rfind("LCD", 0) == 0 ? std::optional<std::string>("ERR\r") : own;
    };
    const std::vector<Transmission> records =
        ear.listen({{5, 200, 1000, 3000}, {5, 200, 4000, 6000}}, 8000);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].channels, "");
    EXPECT_EQ(records[0].units, k154);
    // Two transmissions are heard, yet the refusal of the first question settles it for the rest
    // of the listening.
    EXPECT_EQ(ear.asked("LCD CHN"), 1u) << "asked once, then no more";
    EXPECT_EQ(ear.understanding.displayRefused, "\"ERR\" to LCD CHN");
    // A refusal by the display is told on its own and is not counted among the answers not
    // understood.
    EXPECT_EQ(ear.understanding.notUnderstood, 0u);
}

TEST(MonitorListener, AnswersThatAreNotTheQuestionsOwnAreCountedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<std::optional<std::string>(const std::string&, std::optional<std::string>)>
            instead;
        // Whether at least one answer made sense. SQ is asked first, so a case that spoils only SG
        // or LCD CHN still has its SQ answers understood.
        bool anyUnderstood;
        const char* first;
    };
    const std::vector<Case> cases = {
        {"ERR to everything",
         [](const std::string&, std::optional<std::string>) {
             return std::optional<std::string>("ERR\r");
         },
         false, "\"ERR\" to SQ"},
        {"garbage",
         [](const std::string&, std::optional<std::string>) {
             // The control character is shown as "?" in the text told, hence "?Z" below.
             return std::optional<std::string>("\x01Z\r");
         },
         false, "\"?Z\" to SQ"},
        {"a frequency the scanner cannot be on",
         [](const std::string& line, std::optional<std::string> own) {
             return line == "SG" ? std::optional<std::string>("S180 F99999999\r") : own;
         },
         true, "\"S180 F99999999\" to SG"},
        {"the display naming another field",
         [](const std::string& line, std::optional<std::string> own) {
             return line == "LCD CHN" ? std::optional<std::string>("FRQ [ 154.4300]\r") : own;
         },
         true, "\"FRQ [ 154.4300]\" to LCD CHN"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Ear ear;
        ear.program(5, k154, "FIRE");
        ear.instead = row.instead;
        const std::vector<Transmission> records = ear.listen({{5, 200, 1000, 3000}}, 5000);
        const bool impossible = std::string(row.name) == "a frequency the scanner cannot be on";
        // No record can be made when nothing is understood, nor when the squelch is read but the
        // frequency never is. With only the display's answer spoiled the record is made, just
        // without a channel.
        EXPECT_EQ(records.empty(), !row.anyUnderstood || impossible);
        for (const Transmission& record : records) {
            EXPECT_EQ(record.units, k154);
            EXPECT_EQ(record.channels, "") << "nothing named the channel";
        }
        EXPECT_EQ(ear.understanding.understood > 0, row.anyUnderstood);
        EXPECT_GT(ear.understanding.notUnderstood, 0u);
        // The first bad answer is told with the question it was given to, so the text also shows
        // which question went wrong first.
        EXPECT_EQ(ear.understanding.firstNotUnderstood, row.first);
    }
}

// What the display named counts only when the next poll finds the same frequency.
TEST(MonitorTracker, ADisplayNameIsTakenOnlyWhenTheNextPollFindsTheSameFrequency) {
    struct Step {
        long units; // 0: the squelch closed
        std::optional<DisplayName> named;
    };
    struct Case {
        const char* name;
        std::vector<Step> polls;
        std::vector<std::string> channels; // of each record, in order
        std::string tag;                   // of the first
    };
    // In the second case the display says channel 9 in the same poll that still finds 154.43 MHz,
    // but the next poll finds 460 MHz. The name might belong to either, so it is dropped. The
    // change of frequency and the closed squelch then split the polls into three records, none
    // with a channel.
    const std::vector<Case> cases = {
        {"named, then found again",
         {{k154, DisplayName{5, "FIRE"}}, {k154, {}}, {k154, {}}},
         {"5"},
         "FIRE"},
        {"named just as the scanner moved on",
         {{k154, {}},
          {k154, DisplayName{9, "OTHER"}},
          {k460, {}},
          {k460, {}},
          {0, {}},
          {k154, {}},
          {k154, {}}},
         {"", "", ""},
         ""},
        {"named while it closed", {{k154, {}}, {k154, DisplayName{5, "FIRE"}}, {0, {}}}, {""}, ""},
        {"the first name that held stays",
         {{k154, DisplayName{5, "FIRE"}}, {k154, DisplayName{7, "X"}}, {k154, {}}},
         {"5"},
         "FIRE"},
        {"no channel shown (tuned by hand)",
         {{k154, DisplayName{0, {}}}, {k154, {}}, {k154, {}}},
         {""},
         ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // An index without channels, so that a name in a record can only come from the display.
        Tracker tracker{ChannelIndex()};
        std::vector<Transmission> records;
        std::int64_t ms = 0;
        for (const Step& step : row.polls) {
            Poll poll;
            poll.ms = ms;
            poll.squelch = step.units != 0;
            // A closed squelch leaves the poll without a signal reading, and a name the display
            // gave just before is then never confirmed.
            if (step.units != 0) {
                poll.signal = SignalReading{100, step.units};
                poll.signalMs = ms + 20;
            }
            poll.named = step.named;
            for (Transmission& t : tracker.feed(poll)) {
                records.push_back(std::move(t));
            }
            // Polls are 60 ms apart, with the signal read 20 ms into each, so the times rise
            // steadily as in real listening.
            ms += 60;
        }
        // Most cases end with the squelch still open, and their last record comes only from
        // finish().
        if (std::optional<Transmission> last = tracker.finish()) {
            records.push_back(std::move(*last));
        }
        std::vector<std::string> channels;
        for (const Transmission& record : records) {
            channels.push_back(record.channels);
        }
        EXPECT_EQ(channels, row.channels);
        // Asserted before front() is called, which must not be done on an empty vector.
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front().tag, row.tag);
    }
}

} // namespace
} // namespace veldrix::monitor
