// The rest of a channel on the wire, as one table: (a backup's row or a list's, what the
// scanner holds) -> (the lines write sends, what the scanner holds after, what is said).
// The write takes its backup first, so it knows what the scanner holds; the lines are
// those after the backup's read.
#include "channels/backup_form.h"
#include "cli_rig.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::testing {
namespace {

using Lines = std::vector<std::string>;

constexpr long k155 = 1550000;  // 155.0000 MHz, on the 5K grid
constexpr long k2235 = 2235000; // 223.5000 MHz

// Channel 7 as a row of a backup table gives it: every part.
struct Row {
    long units = k155;
    std::string tag = "FIRE";
    bool lockout = false;
    std::optional<DelayTime> delay; // nullopt: the delay off
    bool attenuator = false;
    ChannelMode mode = ChannelMode::Auto;
};

// Channel 7 as the scanner holds it: the row's parts, and its record flag.
sim::Channel Holding(const Row& row, bool record = false);

// The backup's row of `channel` holding `row`, with the answers a backup keeps.
BackupChannel RowOf(int channel, const Row& row) {
    BackupChannel c;
    c.channel = channel;
    c.units = row.units;
    c.tag = row.tag;
    c.attributes =
        ChannelAttributes{false, row.delay.has_value(), row.lockout, row.attenuator, false, 0};
    c.mode = row.mode;
    c.delayTime = row.delay;
    c.channelLine = sim::FormatChannelLine(channel, Holding(row));
    c.tagLine = sim::FormatTagLine(channel, row.tag);
    return c;
}

std::string TableOf(const Row& row) {
    return BackupTable(BackupHeader{}, {RowOf(7, row)});
}

sim::Channel Holding(const Row& row, bool record) {
    sim::Channel c;
    c.frequency = row.units;
    c.tag = row.tag;
    c.lockout = row.lockout;
    c.delay = row.delay.has_value();
    c.delayTime = row.delay ? DelayTimeText(*row.delay) : sim::kDefaultDelayTime;
    c.attenuator = row.attenuator;
    c.mode = ModeText(row.mode);
    c.record = record;
    return c;
}

template <typename Change> Row With(Change change) {
    Row row;
    change(row);
    return row;
}

struct Case {
    const char* name;
    Row list;           // what the list wants of channel 7
    sim::Channel holds; // what the scanner holds there
    bool onlyChanged = true;
    bool refuseLockout = false; // the scanner answers NG to LON and LOF
    Lines lines;                // what write sends after its backup
    sim::Channel after;         // what the scanner holds then
    std::vector<std::string> says;
    int status = 0;
};

std::vector<Case> Cases() {
    const Row plain;
    std::vector<Case> cases = {
        {"an unchanged channel whose lockout alone differs: two lines",
         With([](Row& r) { r.lockout = true; }),
         Holding(plain),
         true,
         false,
         {"MA007", "LON"},
         Holding(With([](Row& r) { r.lockout = true; })),
         {"1 of 1 channels differ: 7 (compared: the frequency, tag, mode, lockout, delay and "
          "attenuator of 1 channel)"}},
        {"lockout cleared",
         plain,
         Holding(With([](Row& r) { r.lockout = true; })),
         true,
         false,
         {"MA007", "LOF"},
         Holding(plain),
         {}},
        {"delay off",
         plain,
         Holding(With([](Row& r) { r.delay = DelayTime::Plus2; })),
         true,
         false,
         {"MA007", "DLF"},
         Holding(plain),
         {}},
        {"attenuator on",
         With([](Row& r) { r.attenuator = true; }),
         Holding(plain),
         true,
         false,
         {"MA007", "ATN"},
         Holding(With([](Row& r) { r.attenuator = true; })),
         {}},
        {"attenuator off",
         plain,
         Holding(With([](Row& r) { r.attenuator = true; })),
         true,
         false,
         {"MA007", "ATF"},
         Holding(plain),
         {}},
        {"the mode",
         With([](Row& r) { r.mode = ChannelMode::Nfm; }),
         Holding(plain),
         true,
         false,
         {"MA007", "RM NFM"},
         Holding(With([](Row& r) { r.mode = ChannelMode::Nfm; })),
         {}},
        {"a tag cleared: one line",
         With([](Row& r) { r.tag.clear(); }),
         Holding(plain),
         true,
         false,
         {"TA C 007                 "},
         [&plain] {
             sim::Channel c = Holding(plain);
             c.tag = std::string(16, ' '); // the scanner shows no tag
             return c;
         }(),
         {"the tag of channel 7 is cleared (16 blanks): its row gives an empty name"}},
        {"a tag cleared with a new frequency",
         With([](Row& r) {
             r.units = k2235;
             r.tag.clear();
         }),
         Holding(With([](Row& r) { r.tag = "POLICE"; })),
         true,
         false,
         {"MA007", "ST 5K", "TA C 007                 ", "PM007 02235000"},
         [] {
             sim::Channel c = Holding(With([](Row& r) { r.units = k2235; }));
             c.tag = std::string(16, ' ');
             return c;
         }(),
         {}},
        {"a full write sends again what PM puts back",
         With([](Row& r) {
             r.lockout = true;
             r.delay = DelayTime::Plus4;
             r.attenuator = true;
             r.mode = ChannelMode::Am;
         }),
         Holding(With([](Row& r) {
             r.lockout = true;
             r.delay = DelayTime::Plus4;
             r.attenuator = true;
             r.mode = ChannelMode::Am;
         })),
         false,
         false,
         {"MA007", "ST 5K", "PM007 01550000", "RM AM", "DLN +4", "ATN"},
         Holding(With([](Row& r) {
             r.lockout = true;
             r.delay = DelayTime::Plus4;
             r.attenuator = true;
             r.mode = ChannelMode::Am;
         })),
         {}},
        {"a full write of a record flag: PM turns it off, and it is said",
         plain,
         Holding(plain, true),
         false,
         false,
         {"MA007", "ST 5K", "PM007 01550000"},
         Holding(plain),
         {"the record flag of channel 7 is off once PM has programmed it: no documented command "
          "sets it"}},
        {"NG to the lockout: named, exit 1",
         With([](Row& r) { r.lockout = true; }),
         Holding(plain),
         true,
         true,
         {"MA007", "LON"},
         Holding(plain),
         {"the lockout of channel 7 refused (NG): on"},
         1},
    };
    // The delay with each documented value, the scanner's off.
    for (DelayTime time : kDelayTimes) {
        const Row delayed = With([time](Row& r) { r.delay = time; });
        cases.push_back({"a delay of its time",
                         delayed,
                         Holding(plain),
                         true,
                         false,
                         {"MA007", "DLN " + std::string(DelayTimeText(time))},
                         Holding(delayed),
                         {}});
    }
    return cases;
}

TEST(ChannelParts, EachRowAndScannerStateGivesItsLinesStateAndWords) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.name) + (c.list.delay && c.onlyChanged
                                                ? std::string(" ") + DelayTimeText(*c.list.delay)
                                                : std::string()));
        CliRig rig;
        rig.scanner.setChannel(7, c.holds);
        if (c.refuseLockout) {
            rig.simulated.fault =
                ForReads(sim::FaultTarget::Lockout, 0, Delivery::Faulty(sim::AnswerFault::Ng, 20));
        }
        const std::string list = rig.dir.write("list.csv", TableOf(c.list));
        std::vector<std::string> args = {"write", list, "--yes"};
        if (c.onlyChanged) {
            args.push_back("--only-changed");
        }
        EXPECT_EQ(rig.run(args), c.status) << rig.err.str();
        // The lines after the backup's read of channel 500.
        const Lines& all = rig.port.lines;
        const auto read = std::find(all.rbegin(), all.rend(), "DL");
        ASSERT_NE(read, all.rend());
        EXPECT_EQ(Lines(read.base(), all.end()), c.lines);
        EXPECT_EQ(rig.scanner.channel(7), c.after);
        for (const std::string& words : c.says) {
            EXPECT_TRUE(Holds(rig.err.str(), words));
        }
    }
}

// Restored onto a scanner cleared by AC, a backup's row gives its channel back with
// every part a command sets, after PM; the verify compares them all.
TEST(ChannelParts, ARestoreAfterTheClearSendsEveryPartPmDoesNotLeave) {
    CliRig rig;
    const Row row = With([](Row& r) {
        r.lockout = true;
        r.delay = DelayTime::Minus5;
        r.attenuator = true;
        r.mode = ChannelMode::Wfm;
    });
    const Row empty = With([](Row& r) {
        r.units = 0;
        r.tag.clear();
    });
    std::vector<BackupChannel> rows;
    for (int i = 1; i <= 500; ++i) {
        rows.push_back(RowOf(i, i == 7 ? row : empty));
    }
    const std::string backup = rig.dir.write("whole.csv", BackupTable(BackupHeader{}, rows));
    rig.scanner.setChannel(7, Holding(With([](Row& r) { r.tag = "OTHER"; })));
    ASSERT_EQ(rig.run({"restore", backup, "--yes", "--no-backup"}), 0) << rig.err.str();
    const Lines& all = rig.port.lines;
    const auto cleared = std::find(all.begin(), all.end(), "AC");
    ASSERT_NE(cleared, all.end());
    EXPECT_EQ(Lines(cleared + 2, cleared + 11),
              (Lines{"MA007", "ST 5K", "TA C 007 FIRE", "PM007 01550000", "RM WFM", "LON", "DLN -5",
                     "ATN", "MA001"}))
        << "after the clear and its empty line: channel 7, then the verify's read";
    EXPECT_EQ(rig.scanner.channel(7), Holding(row));
    EXPECT_TRUE(Holds(rig.err.str(), "verified the frequency and tag of 500 channels and the mode, "
                                     "lockout, delay and attenuator of 1: the scanner holds them "
                                     "as the backup shows them"));
}

} // namespace
} // namespace veldrix::testing
