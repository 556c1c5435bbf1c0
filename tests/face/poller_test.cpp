// The poller against the simulated scanner's own core and line (its responder, bytes
// timed at the line speed, on a virtual clock), and against scripted answers for the
// faults the simulator does not make.

#include "activity.h"
#include "face/poller.h"
#include "lcd.h"
#include "options.h"
#include "responder.h"
#include "scanner_core.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::face {
namespace {

// In units of 100 Hz: 146.5250 MHz and 155.0000 MHz.
constexpr long k146 = 1465250;
constexpr long k155 = 1550000;

// The port's owner as a front-end would be one: it sends what the poller gives, hands
// back what came, and gives up at the poller's deadline. `answer` stands in for the
// scanner when set; otherwise the simulator's core behind its line answers.
struct PollRig {
    // Both ends must have the same line speed: the poller gets it here in its timing, the
    // responder through the options below.
    explicit PollRig(int baud = 9600) : poller({baud}) {
        sim::ScanSettings settings;
        settings.holdPerCommandMs = 0;
        core.scan().configure(settings);
        options.baud = baud;
        responder = std::make_unique<sim::Responder>(core, options);
        program(3, k146, "WX NOAA");
        program(9, k155, "FIRE");
    }
    void program(int channel, long units, std::string tag) {
        // Starts from the channel as it is and writes it back, so that settings other than
        // frequency and tag stay.
        sim::Channel c = core.channel(channel);
        c.frequency = units;
        c.tag = std::move(tag);
        core.setChannel(channel, c);
    }

    // Runs the line until `untilMs`.
    void run(double untilMs) {
        // Each turn of the loop does one thing: it sends a request, moves the clock to the next
        // question, gives up on an answer, or takes in bytes. A run may end with a question still
        // open, and the next run goes on from there.
        while (now < untilMs) {
            if (!poller.awaiting()) {
                if (std::optional<Request> request = poller.next(now)) {
                    sent.push_back(request->line);
                    send(*request);
                    // The clock stays where it is after a send. A request that gets no answer
                    // leaves the poller not awaiting, so the next turn asks it again at once.
                    continue;
                }
                // The clock moves by at least 1 ms, even when nextAtMs() is already past, or the
                // loop would never end. At 500 with a next time of 480 it goes to 501, and never
                // beyond untilMs.
                now = std::min(untilMs, std::max(now + 1, poller.nextAtMs()));
                continue;
            }
            const double due = answer ? scriptedAtMs : responder->nextDueMs();
            // Silence is a due time of infinity and so lands here. An answer due exactly at the
            // deadline is still taken.
            if (due > poller.deadlineMs()) {
                now = poller.deadlineMs();
                // The deadline lies beyond this run, so the clock goes back to the run's end and
                // the question stays open, with what was received so far.
                if (now > untilMs) {
                    now = untilMs;
                    return;
                }
                // The poller is given the part of an answer that did come, before it is dropped.
                poller.timedOut(now, received);
                received.clear();
                continue;
            }
            if (due > untilMs) {
                now = untilMs;
                return;
            }
            now = due;
            received += answer ? scripted : responder->takeDue(now);
            // A scripted answer arrives once and whole. Without this reset an incomplete one would
            // be added again and again at the same moment, and the deadline would never be
            // reached.
            scriptedAtMs = std::numeric_limits<double>::infinity();
            // The responder may hand over an answer in pieces; they gather in `received` until the
            // poller finds it complete.
            if (poller.complete(received)) {
                poller.answered(now, received);
                received.clear();
            }
        }
    }
    void send(const Request& request) {
        received.clear();
        if (answer) {
            // No text means silence; an empty text would arrive after 30 ms as zero bytes.
            std::optional<std::string> text = answer(request.line);
            scripted = text.value_or("");
            scriptedAtMs = text ? now + 30 : std::numeric_limits<double>::infinity();
            return;
        }
        responder->receive(now, request.line + "\r\n");
    }
    std::size_t count(const std::string& line) const {
        // Whole lines are compared, so count("LCD") counts questions for the whole display and not
        // "LCD SMT" and the like.
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), line));
    }
    std::vector<std::string> sentSince(std::size_t from) const {
        return {sent.begin() + static_cast<std::ptrdiff_t>(from), sent.end()};
    }

    // Declared before the responder that is made from it, so it is also destroyed after it.
    sim::ScannerCore core{sim::BandCheck::Wide};
    sim::Options options;
    std::unique_ptr<sim::Responder> responder;
    Poller poller;
    double now = 0;
    std::string received;
    std::vector<std::string> sent;
    std::function<std::optional<std::string>(const std::string&)> answer;
    std::string scripted;
    double scriptedAtMs = std::numeric_limits<double>::infinity();
};

TEST(FacePoller, TheWholeDisplayFirstThenTheFieldsThatChangeInTurn) {
    PollRig rig;
    rig.run(2500);
    ASSERT_GE(rig.sent.size(), 16u);
    EXPECT_EQ(rig.sentSince(0)[0], "LCD");
    // Index 0 is the whole display, 1 to 7 the first round and 8 to 14 the second. Each round ends
    // with one icon, so index 14 shows the icon moving on from SCAN to HOLD.
    const std::vector<std::string> round = {"SQ",        "LCD SMT",   "LCD CHN", "LCD FRQ",
                                            "LCD LINE1", "LCD LINE2", "LCD SCAN"};
    EXPECT_EQ(std::vector<std::string>(rig.sent.begin() + 1, rig.sent.begin() + 8), round);
    EXPECT_EQ(rig.sent[14], "LCD HOLD") << "the next icon in the next round";
    EXPECT_EQ(rig.poller.state(), PollState::Polling);
    EXPECT_EQ(rig.poller.counts().notUnderstood, 0u) << rig.poller.lastProblem();
    EXPECT_EQ(rig.poller.display().icon("RMT"), Mark::On);
    EXPECT_EQ(rig.poller.display().squelch, false);
}

TEST(FacePoller, TheDisplayFollowsTheScannerThroughScanAStopManAndBack) {
    PollRig rig;
    // The checks at 2500 and 7500 ms lie outside the 3000 to 6000 of this schedule and expect a
    // running scan; the one at 4500 lies within it and expects the stop.
    rig.core.scan().setActivity(sim::Activity::Scheduled({{9, 255, 3000, 6000}}));
    rig.run(1000);
    EXPECT_EQ(rig.poller.display().icon("SCAN"), Mark::Off);

    rig.poller.press({Key::Scan});
    rig.run(2500);
    // A reference to the poller's own display: the checks further down see what later runs have
    // read without fetching it again.
    const Display& d = rig.poller.display();
    EXPECT_EQ(d.icon("SCAN"), Mark::On) << "scanning";
    ASSERT_TRUE(d.line2);
    EXPECT_EQ(d.line2->text, "> SCANNING      ");

    rig.run(4500);
    EXPECT_EQ(d.channel, 9) << "stopped on the busy channel";
    EXPECT_EQ(d.frequency, k155);
    EXPECT_EQ(d.line1->text, "FIRE            ");
    EXPECT_EQ(d.signalBars(), 6);
    EXPECT_EQ(d.squelch, true);
    EXPECT_EQ(d.icon("SCAN"), Mark::On);

    rig.poller.press({Key::Manual});
    rig.run(5500);
    EXPECT_EQ(d.icon("SCAN"), Mark::Off) << "MAN: manual mode on channel 9";
    EXPECT_EQ(d.channel, 9);

    rig.poller.press({Key::Scan});
    rig.run(7500);
    EXPECT_EQ(d.icon("SCAN"), Mark::On) << "and back to the scan";
    EXPECT_EQ(d.line2->text, "> SCANNING      ");
    EXPECT_EQ(rig.count("KEY00"), 2u);
    EXPECT_EQ(rig.count("KEY01"), 1u);
    EXPECT_EQ(rig.poller.counts().notUnderstood, 0u) << rig.poller.lastProblem();
}

TEST(FacePoller, AChannelTypedOnTheKeypadIsWhereTheScannerGoes) {
    PollRig rig;
    rig.run(500);
    // A question may still be open here, but its line is already in `sent`, so whatever follows
    // this index was sent after the presses.
    const std::size_t before = rig.sent.size();
    // Both keys are pressed before the line runs again, so the poller has to queue them and keep
    // their order: the digit must reach the scanner before Manual uses it.
    for (const KeyPress& press : {KeyPress{Key::Digit, 9}, KeyPress{Key::Manual}}) {
        ASSERT_TRUE(rig.poller.press(press));
    }
    EXPECT_FALSE(rig.poller.press({Key::Digit, 12})) << "no such key";
    rig.run(2000);
    EXPECT_EQ(rig.poller.display().channel, 9);
    EXPECT_EQ(rig.poller.display().line1->text, "FIRE            ");
    // Each key once, before the next field, and the whole display after the last.
    const std::vector<std::string> after = rig.sentSince(before);
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], "KEY02 9");
    EXPECT_EQ(after[1], "KEY01");
    EXPECT_EQ(after[2], "LCD");
    EXPECT_EQ(rig.count("KEY02 9"), 1u);
}

TEST(FacePoller, ASettledChannelBringsTheWholeDisplayForItsIcons) {
    PollRig rig;
    rig.core.scan().setActivity(sim::Activity::Scheduled({{3, 200, 2000, 9000}}));
    sim::Channel three = rig.core.channel(3);
    three.delay = true;
    rig.core.setChannel(3, three);
    rig.poller.press({Key::Scan});
    rig.run(1500);
    // Taken at 1500 ms, before the schedule's 2000, so a further "LCD" can be put down to the
    // stop. Asked in turn, one icon a round, DLY could take many rounds to show.
    const std::size_t wholeBefore = rig.count("LCD");
    rig.run(4000);
    EXPECT_GT(rig.count("LCD"), wholeBefore) << "stopped on channel 3";
    EXPECT_EQ(rig.poller.display().icon("DLY"), Mark::On);
    EXPECT_EQ(rig.poller.display().channel, 3);
}

TEST(FacePoller, HoldingEAsksFirstAndThenNothingIsSentUntilResumed) {
    PollRig rig;
    rig.run(500);
    const KeyPress held{Key::Enter, 0, true};
    EXPECT_TRUE(AsksFirst(held));
    // The poller sends the press without asking; putting the question to the user is the caller's
    // part, by AsksFirst and Question.
    rig.poller.press(held);
    rig.run(1500);
    EXPECT_EQ(rig.count("KEY04H"), 1u);
    EXPECT_EQ(rig.sent.back(), "KEY04H") << "nothing after it";
    EXPECT_EQ(rig.poller.state(), PollState::LeftRemote);
    EXPECT_FALSE(rig.poller.reason().empty());
    EXPECT_EQ(rig.poller.counts().timedOut, 0u) << "no answer was awaited";
    EXPECT_FALSE(rig.core.panel().remote);

    // The index of the first line after the resume. That must be the whole display, as what was
    // known before may no longer hold.
    const std::size_t resumed = rig.sent.size();
    rig.poller.resume();
    rig.run(2500);
    EXPECT_EQ(rig.poller.state(), PollState::Polling);
    ASSERT_GT(rig.sent.size(), resumed);
    EXPECT_EQ(rig.sent[resumed], "LCD");
    EXPECT_TRUE(rig.core.panel().remote);
    EXPECT_EQ(rig.poller.display().icon("RMT"), Mark::On);
}

TEST(FacePoller, APauseForAnotherUserOfThePortSaysWhyAndTheWholeDisplayComesFirstAfter) {
    PollRig rig;
    rig.run(500);
    rig.poller.pause("a transfer has the port");
    // The answer under way is still taken; nothing more goes out.
    rig.run(600);
    const std::size_t paused = rig.sent.size();
    rig.run(3000);
    EXPECT_EQ(rig.sent.size(), paused);
    EXPECT_EQ(rig.poller.state(), PollState::Paused);
    EXPECT_EQ(rig.poller.reason(), "a transfer has the port");
    EXPECT_FALSE(rig.poller.awaiting());
    // The resume alone has to raise the revision, before any new answer, so that a front-end that
    // redraws by revision shows the changed state.
    const std::uint64_t revision = rig.poller.revision();
    rig.poller.resume();
    EXPECT_GT(rig.poller.revision(), revision);
    rig.run(3100);
    ASSERT_GT(rig.sent.size(), paused);
    EXPECT_EQ(rig.sent[paused], "LCD");
}

TEST(FacePoller, ScannersThatDoNotAnswerOrDoNotUnderstand) {
    struct Case {
        const char* name;
        std::function<std::optional<std::string>(const std::string&)> answer;
        PollState state;
        const char* says; // in reason() or lastProblem()
    };
    const std::vector<Case> cases = {
        {"silent", [](const std::string&) { return std::nullopt; }, PollState::NotAnswering,
         "the scanner does not answer"},
        {"a scanner without LCD",
         [](const std::string& line) {
             // SQ gets a proper answer, so the scanner is plainly there; the ERR to LCD is what
             // leads to NoDisplay and not to NotAnswering.
             return std::optional<std::string>(line == "SQ" ? "-\r" : "ERR\r");
         },
         PollState::NoDisplay,
         "the scanner does not take LCD (it answered \"ERR\"): its display cannot be shown"},
        {"another field's answer",
         [](const std::string& line) {
             return std::optional<std::string>(
                 line == "LCD" ? sim::WholeDisplay(sim::DisplayShown{}, false) : "CHN [007]\r");
         },
         PollState::Polling, "was answered \"CHN [007]\": another field"},
        {"garbage", [](const std::string&) { return std::optional<std::string>("\x01\xFFZZ\r"); },
         PollState::Polling, "\"??ZZ\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PollRig rig;
        rig.answer = row.answer;
        rig.run(8000);
        EXPECT_EQ(rig.poller.state(), row.state);
        // The text may stand in either place: the states that stop normal polling give a reason,
        // while a scanner still being polled leaves its fault in lastProblem().
        const std::string said = rig.poller.reason() + " | " + rig.poller.lastProblem();
        EXPECT_NE(said.find(row.says), std::string::npos) << said;
    }
    // Silent: after three questions, the whole display once a second.
    PollRig rig;
    rig.answer = [](const std::string&) { return std::nullopt; };
    rig.run(10000);
    EXPECT_LE(rig.sent.size(), 12u);
    // No single field is asked while the scanner is silent; each question is the whole display.
    EXPECT_EQ(rig.count("LCD"), rig.sent.size());
    // An answer at last: polling again.
    rig.answer = nullptr;
    // Closes a question that the silent script may have left open. The responder never received it
    // and could not answer it.
    rig.poller.timedOut(rig.now);
    rig.run(13000);
    EXPECT_EQ(rig.poller.state(), PollState::Polling);
    EXPECT_GT(rig.count("LCD SMT"), 0u);
}

TEST(FacePoller, AKeyWhoseAnswerNeverCameIsNotSentAgain) {
    PollRig rig;
    // Everything but the key gets some answer, if often a wrong one, so the single timeout counted
    // below is the key's. A key may have worked although its answer was lost, and sending it again
    // could press it twice.
    rig.answer = [](const std::string& line) -> std::optional<std::string> {
        if (line == "KEY00") {
            return std::nullopt;
        }
        return line == "SQ" ? "-\r" : "CHN [001]\r";
    };
    rig.poller.press({Key::Scan});
    rig.run(5000);
    EXPECT_EQ(rig.count("KEY00"), 1u);
    EXPECT_EQ(rig.poller.counts().timedOut, 1u);
}

TEST(FacePoller, TheFloorOfAQuestionIsItsBytesOnTheLineAndTheReplyDelay) {
    Request field;
    field.line = "LCD SMT";
    // "LCD SMT" CR and "SMT ------" CR: 19 characters, 19.8 ms at 9600, and 20 ms; the
    // LF goes while the scanner works on the line.
    EXPECT_DOUBLE_EQ(FloorMs(field, 11, 9600, 20), 19 * 10000.0 / 9600 + 20);
    EXPECT_DOUBLE_EQ(FloorMs(field, 11, 19200, 20), 19 * 10000.0 / 19200 + 20);
    Request held;
    held.line = "KEY04H";
    held.answered = false;
    // Six characters with CR and LF make 8, or 8.3 ms. With no answer to overlap it, the LF counts
    // here.
    EXPECT_DOUBLE_EQ(FloorMs(held, 0, 9600, 20), 8 * 10000.0 / 9600) << "no reply delay";
}

TEST(FacePoller, WhereAnotherAsksTheSquelchTheRoundLeavesItOutAndTakesWhatTheOtherHeard) {
    PollRig rig;
    PollTiming timing{9600};
    timing.askSquelch = false;
    // Replaced before the first run, while the clock is at 0 and nothing has been sent, so no open
    // question is lost.
    rig.poller = Poller(timing);
    rig.run(3000);
    ASSERT_GE(rig.sent.size(), 8u);
    EXPECT_EQ(rig.count("SQ"), 0u);
    EXPECT_EQ(rig.sent[1], "LCD SMT") << "the round starts with the signal";
    EXPECT_EQ(rig.poller.counts().notUnderstood, 0u) << rig.poller.lastProblem();
    Poller& poller = rig.poller;
    const std::uint64_t before = poller.revision();
    poller.heardSquelch(true);
    EXPECT_EQ(poller.display().squelch, true);
    // A line heard by another user of the port comes in without its CR and updates the display
    // just as an answer to the poller's own question would.
    poller.heard("CHN [009]");
    EXPECT_EQ(poller.display().channel, 9);
    poller.heard("garbage");
    EXPECT_EQ(poller.display().channel, 9) << "a line that is no field changes nothing";
    EXPECT_GT(poller.revision(), before);
    // The revision rises on a change of content, not on each call: the same squelch and channel
    // heard again leave it alone.
    const std::uint64_t after = poller.revision();
    poller.heardSquelch(true);
    poller.heard("CHN [009]");
    EXPECT_EQ(poller.revision(), after) << "the same again is no change";
}

} // namespace
} // namespace veldrix::face
