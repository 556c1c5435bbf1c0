// The tests' scripted scanner arms the simulator's faults by the same names, on the
// virtual clock.

#include "simulated_scanner.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

using sim::AnswerFault;
using sim::FaultTarget;

// Checks the scripted scanner's faults inside the test process, on a fake port whose clock moves
// only when a test moves it. A Bench joins port and scanner; a test sets the scanner's fault,
// writes commands and compares the text that comes back. The clock has to be advanced and the port
// notified before an answer can be read. These lines are the undisturbed answers that the fault
// cases are measured against.
const std::string kLine6 = "C006 F01460000 TF DF LF AF RF N000\r";
const std::string kLine7 = "C007 F01470000 TF DF LF AF RF N000\r";
const std::string kLine8 = "C008 F01480000 TF DF LF AF RF N000\r";

// A scanner whose channels 6 to 8 hold 146, 147 and 148 MHz and tags SIX to EIGHT.
struct Bench {
    // Declared before the scanner, which is built on a reference to it; members are initialised in
    // this order.
    FakeSerialPort port;
    SimulatedScanner scanner{port};

    Bench() {
        port.open(1, 9600);
        // Frequencies count in steps of 100 Hz: 1460000 is 146.0000 MHz and is answered as
        // F01460000.
        scanner.hold(6, 1460000, "SIX");
        scanner.hold(7, 1470000, "SEVEN");
        scanner.hold(8, 1480000, "EIGHT");
    }
    // What has come a second after `line` was written; "" when the device is gone.
    std::string exchange(const std::string& line) {
        port.write(line + "\r\n");
        // One second is far beyond the 30 ms the faults here use, so a late answer cannot spill
        // into the next exchange.
        port.now += 1000;
        port.notify(port.now);
        return port.readAll().text;
    }
};

// One fault and what the six reads get while it is armed.
struct Row {
    const char* name;
    // nullptr leaves the scanner without a fault.
    SimulatedScanner::Fault fault;
    std::vector<std::string> answers; // to PM006, TA C 006, PM007, TA C 007, PM008, TA C 008
};

// The six reads run in order on one scanner, so a row also shows that the reads beside the target
// stay untouched, or that nothing comes once the device is gone.
TEST(SimulatedScannerFaults, EachFaultAnswersTheReadsItAimsAt) {
    const std::vector<std::string> reads = {"PM006",    "TA C 006", "PM007",
                                            "TA C 007", "PM008",    "TA C 008"};
    // Channel 0 in ForReads stands for any channel, and the last argument picks every n-th match.
    // With 2, the tag read of channel 6 is the first match and passes, channel 7's is the second
    // and gets ERR, channel 8's is the third and passes.
    const std::vector<Row> rows = {
        {"none",
         nullptr,
         {kLine6, "TA C 006 SIX\r", kLine7, "TA C 007 SEVEN\r", kLine8, "TA C 008 EIGHT\r"}},
        {"channel 7's line read answered OK",
         ForReads(FaultTarget::Lines, 7, Delivery::Faulty(AnswerFault::Ok, 30)),
         {kLine6, "TA C 006 SIX\r", "OK\r", "TA C 007 SEVEN\r", kLine8, "TA C 008 EIGHT\r"}},
        {"channel 7's reads answered NG",
         ForReads(FaultTarget::Reads, 7, Delivery::Faulty(AnswerFault::Ng, 30)),
         {kLine6, "TA C 006 SIX\r", "NG\r", "NG\r", kLine8, "TA C 008 EIGHT\r"}},
        {"channel 7's line read answered with channel 8's",
         ForReads(FaultTarget::Lines, 7, Delivery::Faulty(AnswerFault::OtherChannel, 30)),
         {kLine6, "TA C 006 SIX\r", kLine8, "TA C 007 SEVEN\r", kLine8, "TA C 008 EIGHT\r"}},
        {"channel 7's tag read answered with channel 8's",
         ForReads(FaultTarget::Tags, 7, Delivery::Faulty(AnswerFault::OtherChannel, 30)),
         {kLine6, "TA C 006 SIX\r", kLine7, "TA C 008 EIGHT\r", kLine8, "TA C 008 EIGHT\r"}},
        {"channel 7's line read cut short",
         ForReads(FaultTarget::Lines, 7, Delivery::Faulty(AnswerFault::Cut, 30)),
         {kLine6, "TA C 006 SIX\r", "C007 F01470000 TF\r", "TA C 007 SEVEN\r", kLine8,
          "TA C 008 EIGHT\r"}},
        {"every second tag read answered ERR",
         ForReads(FaultTarget::Tags, 0, Delivery::Faulty(AnswerFault::Err, 30), 2),
         {kLine6, "TA C 006 SIX\r", kLine7, "ERR\r", kLine8, "TA C 008 EIGHT\r"}},
        {"channel 7's line read never answered",
         ForReads(FaultTarget::Lines, 7, Delivery::Faulty(AnswerFault::Silent, 30)),
         {kLine6, "TA C 006 SIX\r", "", "TA C 007 SEVEN\r", kLine8, "TA C 008 EIGHT\r"}},
        {"gone at channel 7's line read, unanswered",
         ForReads(FaultTarget::Lines, 7, Delivery::VanishUnanswered()),
         {kLine6, "TA C 006 SIX\r", "", "", "", ""}},
        {"gone after channel 7's line read is answered",
         ForReads(FaultTarget::Lines, 7, Delivery::VanishAnswered(30)),
         {kLine6, "TA C 006 SIX\r", kLine7, "", "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh bench for each row, so that neither a vanished device nor channel state reaches
        // the next one.
        Bench bench;
        bench.scanner.fault = row.fault;
        // Checked before the loop, which indexes answers by the position in reads.
        ASSERT_EQ(row.answers.size(), reads.size());
        for (std::size_t i = 0; i < reads.size(); ++i) {
            EXPECT_EQ(bench.exchange(reads[i]), row.answers[i]) << reads[i];
        }
        // Only a vanished device leaves the last read empty; the row that is never answered has
        // its gap in the middle and ends with EIGHT.
        const bool vanishes = row.answers.back().empty();
        EXPECT_EQ(bench.port.deviceGone(), vanishes);
    }
}

TEST(SimulatedScannerFaults, EveryFiftiethAnswerGarbled) {
    Bench bench;
    bench.scanner.fault =
        ForReads(FaultTarget::Any, 0, Delivery::Faulty(AnswerFault::Garbage, 30), 50);
    // A hundred rounds show the count starting over: 50 and 100 are garbled, the other 98 are not.
    for (int n = 1; n <= 100; ++n) {
        SCOPED_TRACE(n);
        const std::string answer = bench.exchange("VR");
        ASSERT_FALSE(answer.empty());
        // The first CR is also the last byte, so the garbage does not break into two lines.
        EXPECT_EQ(answer.find('\r'), answer.size() - 1);
        // Compares two truths, so a garbled answer at the wrong count fails just as a sound one at
        // 50 does.
        EXPECT_EQ(answer == "VR1.00\r", n % 50 != 0) << answer;
    }
}

TEST(SimulatedScannerFaults, AHugeAnswerComesAsOneLineOf200Kilobytes) {
    Bench bench;
    bench.scanner.fault = ForReads(FaultTarget::Lines, 7, Delivery::Faulty(AnswerFault::Huge, 30));
    const std::string answer = bench.exchange("PM007");
    EXPECT_EQ(answer.size(), sim::kHugeLineBytes);
    EXPECT_EQ(answer.find('\r'), answer.size() - 1);
    // 34 is the length of kLine7 without its CR: the huge line starts as the true answer and grows
    // from there.
    EXPECT_EQ(answer.rfind(kLine7.substr(0, 34), 0), 0u);
    // The next read gets its plain answer, so nothing of the huge line is left in the port.
    EXPECT_EQ(bench.exchange("PM008"), kLine8);
}

TEST(SimulatedScannerFaults, AnAnsweredVanishComesAfterTheAnswerIsRead) {
    Bench bench;
    bench.scanner.fault = ForReads(FaultTarget::Lines, 7, Delivery::VanishAnswered(30));
    // Written by hand, because the one-second step in exchange would jump past the moment between
    // the answer and the loss.
    bench.port.write("PM007\r\n");
    bench.port.now += 30;
    bench.port.notify(bench.port.now);
    EXPECT_FALSE(bench.port.deviceGone());
    EXPECT_EQ(bench.port.readAll().text, kLine7);
    // Reading the answer leaves the loss as the next event, 1 ms ahead.
    EXPECT_EQ(bench.port.nextEventMs(), bench.port.now + 1);
    bench.port.notify(bench.port.now + 1);
    EXPECT_TRUE(bench.port.deviceGone());
}

} // namespace
} // namespace veldrix::testing
