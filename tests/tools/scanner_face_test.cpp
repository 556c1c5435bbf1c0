// The simulated scanner's display ("LCD") and keys ("KEY"): every field consistent with
// what the scanner does, and each key's effect on its mode.

#include "activity.h"
#include "scanner_core.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::sim {
namespace {

// In units of 100 Hz: 1465200 is 146.52 MHz, and 4600000 is shown on the display as 460.0000.
constexpr long k146 = 1465200;
constexpr long k155 = 1550000;
constexpr long k460 = 4600000;

// Channels 1, 2, 7 and 52 programmed (7 with its delay flag and a tag, 52 in the second
// bank); commands at the times given, the scan unhurried by them.
struct FaceRig {
    FaceRig() {
        ScanSettings settings;
        // With no hold per command, the scan keeps its own pace however many commands a test
        // sends, so the expected times can be worked out from the channel steps alone.
        settings.holdPerCommandMs = 0;
        core.scan().configure(settings);
        program(1, k146, "");
        program(2, k155, "FIRE");
        program(7, k460, "TOWER", true);
        // 125 units above 155 MHz is 155.0125 MHz. Being in the second bank, it makes two banks
        // show in BNK.
        program(52, k155 + 125, "");
    }
    // Starts from the channel as it is and changes three parts, writing it directly so that no
    // command is sent and no key or selection is touched.
    void program(int channel, long units, std::string tag, bool delay = false) {
        Channel c = core.channel(channel);
        c.frequency = units;
        c.tag = std::move(tag);
        c.delay = delay;
        core.setChannel(channel, c);
    }
    // Moves the clock before running the line, so the scan has caught up to `ms` when the command
    // acts. "(nothing)" stands for a command without an answer, as KEY04H.
    std::string at(double ms, const std::string& line) {
        core.setTime(ms);
        return core.execute(line).value_or("(nothing)");
    }
    // "LCD NAME"'s line without its CR.
    std::string field(double ms, const std::string& name) {
        // Reading a field is itself a command. After KEY04H it therefore brings remote mode back,
        // which is why that case expects RMT +.
        std::string answer = at(ms, "LCD " + name);
        // The whole display may end without a CR, so one is removed only when it is there.
        if (!answer.empty() && answer.back() == '\r') {
            answer.pop_back();
        }
        return answer;
    }

    // Built before the constructor's body runs, which is what lets the body program channels in
    // it.
    ScannerCore core{BandCheck::Wide};
};

std::string Line(const char* name, std::string text) {
    // Pads to the 16 places of a display line, so TOWER gets 11 blanks; a longer text would be
    // cut.
    text.resize(16, ' ');
    return std::string(name) + " [" + text + "][" + std::string(16, ' ') + "]";
}

TEST(ScannerFace, TheWholeDisplayIsTheLayoutOfARealUnit) {
    FaceRig rig;
    rig.at(0, "MA007");
    const std::string whole = rig.at(0, "LCD");
    // 41 lines; the last without its CR (the size a real unit's answer had).
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\r'), 40);
    // Counted without a final CR, which is off until setDisplayLastCr(true) below.
    EXPECT_EQ(whole.size(), 387u);
    EXPECT_EQ(whole.substr(0, 12), "P -\rE -\rM -\r");
    EXPECT_NE(whole.find("\rBAR -----------------------------\rSMT ------\rBNK ++--------\r"
                         "CHN [007]\rFRQ [ 460.0000]\rCTC [      ]\r" +
                         Line("LINE1", "TOWER") + "\r" + Line("LINE2", "")),
              std::string::npos)
        << whole;
    EXPECT_EQ(whole.back(), ']');
    rig.core.setDisplayLastCr(true);
    EXPECT_EQ(rig.at(0, "LCD"), whole + "\r");
    // Each field alone is the same line with its CR.
    for (const char* name : {"CHN", "FRQ", "SMT", "BNK", "LINE1", "LINE2", "CTC", "BAR", "DLY"}) {
        const std::string line = rig.at(0, std::string("LCD ") + name);
        ASSERT_EQ(line.back(), '\r') << name;
        // The search adds a CR to the whole so that a field would be found even as its last line.
        EXPECT_NE((whole + "\r").find(line), std::string::npos) << name;
    }
}

TEST(ScannerFace, EachFieldFollowsTheScannersState) {
    // Commands to run, then fields that must all hold at one moment. `at` must not be earlier than
    // the last command's time.
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::string>> before; // commands at their times
        double at;
        std::vector<std::pair<std::string, std::string>> fields; // name, line
    };
    // KEY07 has two meanings: during a scan it holds, in manual mode it steps up. So from channel
    // 1, two KEY07 and one KEY08 go 2, 3, 2 and HOLD stays off. Typed digits wait on LINE2 until
    // MAN takes them: 5 then 2 selects channel 52.
    const std::vector<Case> cases = {
        {"at start: nothing selected, nothing tuned",
         {},
         0,
         {{"CHN", "CHN [   ]"},
          {"FRQ", "FRQ [         ]"},
          {"SCAN", "SCAN -"},
          {"FREQ", "FREQ +"}}},
        {"manual on a channel with its delay flag and tag",
         {{0, "MA007"}},
         0,
         {{"CHN", "CHN [007]"},
          {"FRQ", "FRQ [ 460.0000]"},
          {"LINE1", Line("LINE1", "TOWER")},
          {"LINE2", Line("LINE2", "")},
          {"DLY", "DLY +"},
          {"CHAN", "CHAN +"},
          {"SCAN", "SCAN -"},
          {"SMT", "SMT ------"}}},
        {"manual on a busy channel: the signal bars",
         {{0, "MA002"}},
         1500,
         {{"SMT", "SMT ++++--"}, {"LINE1", Line("LINE1", "FIRE")}}},
        {"tuned by hand",
         {{0, "RF01465250"}},
         0,
         {{"CHN", "CHN [   ]"},
          {"FRQ", "FRQ [ 146.5250]"},
          {"FREQ", "FREQ +"},
          {"CHAN", "CHAN -"}}},
        {"scanning between channels",
         {{0, "KEY00"}},
         5,
         {{"SCAN", "SCAN +"},
          {"LINE1", Line("LINE1", "")},
          {"LINE2", Line("LINE2", "> SCANNING")}}},
        {"stopped on a busy channel in the scan",
         {{0, "KEY00"}},
         1500,
         {{"SCAN", "SCAN +"},
          {"CHN", "CHN [002]"},
          {"FRQ", "FRQ [ 155.0000]"},
          {"LINE1", Line("LINE1", "FIRE")},
          {"SMT", "SMT ++++--"},
          {"BNK", "BNK *+--------"}}},
        {"MAN stops the scan on the busy channel",
         {{0, "KEY00"}, {1500, "KEY01"}},
         1600,
         {{"SCAN", "SCAN -"}, {"CHN", "CHN [002]"}, {"SMT", "SMT ++++--"}}},
        {"a channel typed, then MAN",
         {{0, "KEY00"}, {100, "KEY02 5"}, {110, "KEY02 2"}},
         120,
         {{"LINE2", Line("LINE2", "52")}}},
        {"... MAN goes there",
         {{0, "KEY00"}, {100, "KEY02 5"}, {110, "KEY02 2"}, {120, "KEY01"}},
         130,
         {{"CHN", "CHN [052]"}, {"SCAN", "SCAN -"}, {"BNK", "BNK ++--------"}}},
        {"HOLD keeps the scan where it stands",
         {{0, "KEY00"}, {1500, "KEY07"}},
         1600,
         {{"HOLD", "HOLD +"}, {"SCAN", "SCAN -"}, {"CHN", "CHN [002]"}}},
        {"up and down in manual mode",
         {{0, "MA001"}, {0, "KEY07"}, {0, "KEY07"}, {0, "KEY08"}},
         0,
         {{"CHN", "CHN [002]"}, {"HOLD", "HOLD -"}}},
        {"down from channel 1 is channel 500",
         {{0, "MA001"}, {0, "KEY08"}},
         0,
         {{"CHN", "CHN [500]"}, {"FRQ", "FRQ [         ]"}}},
        {"L/O locks the channel shown out", {{0, "MA007"}, {0, "KEY06"}}, 0, {{"LOUT", "LOUT +"}}},
        {"the attenuator and the modulation",
         {{0, "ATN"}, {0, "RM WFM"}},
         0,
         {{"ATT", "ATT +"}, {"WFM", "WFM +"}, {"FM", "FM -"}, {"AM", "AM -"}}},
        {"PRI, and SRCH leaves the scan",
         {{0, "KEY00"}, {10, "KEY05"}, {20, "KEY09"}},
         30,
         {{"PRI", "PRI +"},
          {"SRCH", "SRCH +"},
          {"SCAN", "SCAN -"},
          {"LINE2", Line("LINE2", "SEARCH")}}},
        {"MENU shows its word", {{0, "KEY11"}}, 0, {{"LINE1", Line("LINE1", "MENU")}}},
        {"remote mode: any command after E held takes it back",
         {{0, "KEY04H"}},
         0,
         {{"RMT", "RMT +"}}},
        {"a field the display has not", {}, 0, {{"XYZ", "NG"}, {"", "NG"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FaceRig rig;
        // Channel 2 is busy from 1000 to 2500 ms. Cases read at 1500 or 1600 find the scan stopped
        // there, those read at 130 ms or earlier find no signal.
        rig.core.scan().setActivity(Activity::Scheduled({{2, 170, 1000, 2500}}));
        for (const auto& [ms, line] : row.before) {
            rig.at(ms, line);
        }
        for (const auto& [name, line] : row.fields) {
            EXPECT_EQ(rig.field(row.at, name), line) << name;
        }
    }
}

TEST(ScannerFace, EveryKeyOfTheTableAndWhatItAnswers) {
    struct Case {
        std::string line;
        const char* answer;
    };
    // Every code but the digit's, short and held (E held below).
    std::vector<Case> cases;
    // 02 is left out because it needs a digit after it and is refused alone.
    const std::vector<std::string> codes = {"00", "01", "03", "04", "05", "06", "07", "08",
                                            "09", "10", "11", "12", "13", "14", "15", "16"};
    for (const std::string& code : codes) {
        cases.push_back({"KEY" + code, "OK\r"});
        // E held leaves remote mode and answers nothing, so it has its own row below.
        if (code != "04") {
            cases.push_back({"KEY" + code + "H", "OK\r"});
        }
    }
    // A digit key takes one blank and one digit, and cannot be held. Codes need both figures, and
    // anything after them but a single H is refused.
    const std::vector<Case> more = {
        {"KEY02 0", "OK\r"},  {"KEY02 9", "OK\r"},  {"KEY04H", "(nothing)"}, {"KEY02", "NG\r"},
        {"KEY02 55", "NG\r"}, {"KEY02 5H", "NG\r"}, {"KEY02X5", "NG\r"},     {"KEY17", "NG\r"},
        {"KEY0", "NG\r"},     {"KEY", "NG\r"},      {"KEY00 ", "NG\r"},      {"KEY00HH", "NG\r"},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.line);
        // A fresh rig, so that a key which starts a scan or leaves remote mode cannot affect the
        // next row.
        FaceRig rig;
        EXPECT_EQ(rig.at(0, row.line), row.answer);
    }
    FaceRig rig;
    rig.at(0, "KEY04H");
    // Read from the panel and not with LCD RMT, since any command would switch remote mode back on
    // first.
    EXPECT_FALSE(rig.core.panel().remote) << "E held left remote mode";
    rig.at(0, "SQ");
    EXPECT_TRUE(rig.core.panel().remote);
}

TEST(ScannerFace, TheDisplaysChangesAtTheirOwnTimes) {
    FaceRig rig;
    rig.core.scan().setActivity(Activity::Scheduled({{7, 200, 1000, 1500}}));
    rig.at(0, "MA001");
    // Four channels at 10 ms make a round of 40 ms. At 1000 ms the scan is 900 ms on, 22 rounds
    // and 20 ms, which is channel 7 just as its signal starts.
    rig.at(100, "KEY00");
    // The scan resumed at 3500 ms from channel 52. 500 ms is 12 rounds and 20 ms, so it passes 52
    // and 1 and stands on 2.
    rig.at(4000, "KEY01"); // after channel 7's delay has run out, the scan going on
    rig.at(4000, "KEY02 5");
    rig.at(4005, "KEY02 2");
    rig.at(4010, "KEY01");
    std::vector<std::string> shown;
    // No command was sent between 100 and 4000 ms, yet the changes at 1000, 1500 and 3500 carry
    // the times they happened, not the time of the call that found them.
    for (const DisplayChange& change : rig.core.takeDisplayChanges()) {
        // The cast drops any fraction of a millisecond, so the texts compare as whole numbers.
        shown.push_back(std::to_string(static_cast<int>(change.ms)) + " " + change.text);
    }
    // Channel 7 is reached at 1000 ms (the scan from 100 ms on passes 1, 2, 7 and 52,
    // 10 ms each), held on for 2 s after the signal went, then the scan goes on from 52:
    // at 4000 ms it stands on 2, where MAN stops it; then 52 is typed and MAN goes there.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"0 tuned F00000000", "0 manual C001", "100 scanning",
                                        "1000 stopped C007", "1500 delay C007", "3500 scanning",
                                        "4000 manual C002", "4010 manual C052"}));
}

} // namespace
} // namespace veldrix::sim
