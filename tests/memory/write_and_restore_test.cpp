// The write's and the restore's pieces told as data: the plans sent and what the
// scanner did not take, the report, what the plans do that the rows do not say, the
// read back that compares every part, the restore's plan and its clear.
#include "channels/scanner.h"
#include "memory/backup_file.h"
#include "memory/planned_writes.h"
#include "memory/restore_plan.h"
#include "memory_rig.h"

#include <functional>
#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// Takes listed channels through PlanList and SendPlans to the simulated scanner and checks what is
// told back: parts refused, a stop, remarks on the plans and the differences ReadBack finds. The
// restore is checked in two halves: PlanRestore needs only a backup's table, ClearScanner only the
// link. Listed rows carry MHz, while the scanner's lines and the backup rows count in units of 100
// Hz, so 146.53 in a row is 1465300 on the line. A row built without a name says there was no name
// column, which is not the same as an empty name.
ListedChannel Row(int channel, double mhz, std::optional<std::string> name = std::nullopt) {
    ListedChannel row;
    row.line = channel;
    row.channel = channel;
    row.mhz = mhz;
    row.stepTag = scanner::kTag5k;
    row.name = std::move(name);
    row.nameField = row.name ? NameField::Given : NameField::NoColumn;
    return row;
}

TEST(PlannedWrites, WhatTheScannerDidNotTakeIsToldByPartAndChannel) {
    MemoryRig r;
    // Matches one line only: channel 2 at 146.53 MHz, written as three digits of channel and eight
    // of frequency. The other lines get the simulated scanner's own answers.
    r.rig.scanner->fault = ForLine("PM002 01465300", Delivery::Instead("NG\r", 20));
    const std::vector<ListedChannel> list = {Row(1, 146.52, "ONE"), Row(2, 146.53), Row(3, 146.54)};
    const PlannedChannels planned = PlanList(list, nullptr, WantRules{}, PlanRules{});
    const std::string report = r.dir.file("Output.txt");
    const SentPlans sent = SendPlans(r.link, r.disk, planned, report);
    ASSERT_EQ(sent.transfer.end, TransferOutcome::End::Done);
    // Channel 2 is listed among the channels sent although its frequency was refused. What was
    // sent and what was not taken are separate lists, and a refusal does not end the transfer.
    EXPECT_EQ(sent.channels, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(sent.notTaken.size(), 1u);
    EXPECT_EQ(sent.notTaken[0].step, PlanStep::Frequency);
    EXPECT_EQ(sent.notTaken[0].channel, 2);
    // The answer is told without the CR that ended it on the line.
    EXPECT_EQ(sent.notTaken[0].answer, "NG");
    EXPECT_TRUE(sent.notTaken[0].refused());
    EXPECT_TRUE(sent.reportWritten);
    EXPECT_FALSE(TempDir::read(report).empty());
    ASSERT_EQ(r.link.stages.size(), 1u);
    EXPECT_EQ(r.link.stages[0].kind, Stage::Kind::Program);
}

TEST(PlannedWrites, AStopEndsThemWithoutAReportAndSaysWhichWent) {
    MemoryRig r;
    std::vector<ListedChannel> list;
    for (int n = 1; n <= 40; ++n) {
        list.push_back(Row(n, 146.0 + n * 0.01));
    }
    // The stop must fall while the 40 channels are going out: 1500 ms on the virtual clock is
    // after the first and before the last. With fewer rows or quicker answers the transfer could
    // be done by then.
    r.rig.pacer.atMs(1500, [&r] { r.rig.view.stopAsked = true; });
    const PlannedChannels planned = PlanList(list, nullptr, WantRules{}, PlanRules{});
    const std::string report = r.dir.file("Output.txt");
    const SentPlans sent = SendPlans(r.link, r.disk, planned, report);
    EXPECT_EQ(sent.transfer.end, TransferOutcome::End::Stopped);
    EXPECT_GT(sent.transfer.channels.size(), 0u);
    EXPECT_LT(sent.transfer.channels.size(), 40u);
    EXPECT_FALSE(sent.reportWritten);
    EXPECT_TRUE(TempDir::read(report).empty()) << "no report of a transfer that did not end";
}

TEST(PlannedWrites, WhatThePlansDoThatTheRowsDoNotSay) {
    struct Case {
        const char* name;
        std::vector<ListedChannel> list;
        bool read;
        std::function<void(const PlanRemarks&)> check;
    };
    HeldChannels held;
    held[1] = HeldChannel{146520, std::string("OLD"), ChannelAttributes{}, ChannelMode::Auto, {}};
    ChannelAttributes recorded;
    // The record flag is held only in the scanner, and the row for channel 2 says nothing of it.
    // The remark is how the user learns that programming the channel drops it.
    recorded.record = true;
    held[2] = HeldChannel{146600, std::string(), recorded, ChannelMode::Auto, {}};
    ListedChannel emptyName = Row(1, 146.53);
    // Row() has set NoColumn, which leaves the tag out of the plan. Empty means the column was
    // there with nothing in it, and that clears the tag "OLD".
    emptyName.nameField = NameField::Empty;
    const std::vector<Case> cases = {
        {"an empty name clears the tag",
         {emptyName},
         true,
         [](const PlanRemarks& r) { EXPECT_EQ(r.tagsCleared, std::vector<int>{1}); }},
        {"PM loses the record flag",
         {Row(2, 146.61)},
         true,
         [](const PlanRemarks& r) { EXPECT_EQ(r.recordLost, std::vector<int>{2}); }},
        {"not read: PM leaves what the row does not give",
         {Row(3, 146.7)},
         false,
         [](const PlanRemarks& r) {
             EXPECT_EQ(r.defaulted, std::vector<int>{3});
             // Without a read there are no held values to fill the gaps from, so each part the row
             // leaves open is named once for the whole list, beside the channels it concerns.
             EXPECT_EQ(r.defaultedParts, (std::vector<std::string>{"delay", "attenuator", "mode"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer stands for memory that was not read. RemarksOf below is given the same
        // flag, and the two must agree or the remarks would describe another plan.
        const PlannedChannels planned =
            PlanList(c.list, c.read ? &held : nullptr, WantRules{}, PlanRules{});
        c.check(RemarksOf(planned, c.read));
    }
}

TEST(PlannedWrites, TheReadBackComparesEveryPartProgrammed) {
    MemoryRig r;
    const std::vector<ListedChannel> list = {Row(5, 146.52, "FIVE"), Row(6, 146.53, "SIX")};
    const PlannedChannels planned = PlanList(list, nullptr, WantRules{}, PlanRules{});
    // The transfer has to be done before the scanner is changed below; otherwise the read back
    // could differ because a channel was never written.
    ASSERT_EQ(SendPlans(r.link, r.disk, planned, "").transfer.end, TransferOutcome::End::Done);
    r.rig.scanner->hold(6, 1465400, "SIX"); // changed on the scanner since
    const std::vector<WantedChannel> sent = planned.sending();
    const ChannelsChecked checked = ReadBack(r.link, sent);
    ASSERT_TRUE(checked.read.whole());
    ASSERT_EQ(checked.differing.size(), 1u);
    EXPECT_EQ(checked.differing[0].wanted->channel, 6);
    // Channel 6 was sent as 146.53 MHz and now holds 146.54 with the same tag, so its frequency is
    // the only part that differs.
    EXPECT_EQ(checked.differing[0].parts, std::vector<ChannelPart>{ChannelPart::Frequency});
    // The rows gave a frequency and a name and nothing was held, so these two parts are what the
    // text says was compared.
    EXPECT_EQ(checked.compared, "the frequency and tag of 2 channels");
}

// A backup table of channels 1..500: `set` changes the rows it names.
BackupContents Backup(const std::function<void(BackupChannel&)>& set, int channels = 500) {
    std::vector<BackupChannel> rows;
    for (int n = 1; n <= channels; ++n) {
        BackupChannel c;
        c.channel = n;
        c.line = n + 1;
        c.units = 0;
        c.tag = std::string();
        // The defaults are filled in before `set` runs. One case reaches through `attributes`
        // without testing it, and another empties `units`.
        c.attributes = ChannelAttributes{};
        c.mode = ChannelMode::Auto;
        set(c);
        rows.push_back(c);
    }
    BackupContents backup;
    backup.form = BackupForm::Table;
    backup.channels = rows;
    return backup;
}

TEST(RestorePlan, WhatABackupAsksAndWhatOfItCannotBeDone) {
    struct Case {
        const char* name;
        BackupContents backup;
        std::function<void(const RestorePlan&)> check;
    };
    const std::vector<Case> cases = {
        {"every channel known: the clear first, the empty ones emptied",
         Backup([](BackupChannel& c) { c.units = c.channel == 3 ? 1465200 : 0; }),
         [](const RestorePlan& p) {
             EXPECT_TRUE(p.clears);
             ASSERT_EQ(p.rows.size(), 1u);
             EXPECT_EQ(p.rows[0].channel, 3);
             // All 500 channels are known and only channel 3 has a frequency, which leaves 499 to
             // be emptied.
             EXPECT_EQ(p.emptied.size(), 499u);
         }},
        {"some channels known: the others left alone, no clear",
         Backup([](BackupChannel& c) { c.units = c.channel == 3 ? 1465200 : 0; }, 10),
         [](const RestorePlan& p) {
             EXPECT_FALSE(p.clears);
             // Ten channels are in the table and channel 3 is restored, so nine are left alone.
             // The 490 that the table does not mention are not counted here.
             EXPECT_EQ(p.leftAlone.size(), 9u);
             EXPECT_TRUE(p.emptied.empty());
         }},
        {"a tag on an empty channel is not restored",
         Backup([](BackupChannel& c) { c.tag = c.channel == 4 ? "LOST" : ""; }),
         [](const RestorePlan& p) { EXPECT_EQ(p.tagsOfEmpty, std::vector<int>{4}); }},
        {"a tone is not set by any documented command", Backup([](BackupChannel& c) {
             // Gives every channel a frequency, so that none is empty: channel 7 gets 1465200 +
             // 350 = 1465550, or 146.5550 MHz.
             c.units = 1465200 + c.channel * 50;
             c.attributes->tone = c.channel == 7 ? 12 : 0;
         }),
         [](const RestorePlan& p) {
             EXPECT_EQ(p.notSettable, std::vector<std::string>{"tone of 1 channel"});
         }},
        {"a channel that never answered is not known", Backup([](BackupChannel& c) {
             if (c.channel == 9) {
                 // No value is not the same as 0. A 0 says the channel is known to be empty, no
                 // value that nothing is known of it.
                 c.units.reset();
             }
         }),
         [](const RestorePlan& p) {
             EXPECT_EQ(p.notKnown, std::vector<int>{9});
             // One unknown channel among 500 is enough to rule out the clear, which would erase
             // something the backup cannot put back.
             EXPECT_FALSE(p.clears);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(PlanRestore(c.backup));
    }
}

TEST(RestorePlan, TheClearIsToldByItsAnswer) {
    struct Case {
        const char* name;
        std::optional<Delivery> answer;
        bool stop;
        ClearDone::End end;
    };
    const std::vector<Case> cases = {
        {"OK", std::nullopt, false, ClearDone::End::Cleared},
        {"NG", Delivery::Instead("NG\r", 20), false, ClearDone::End::NotCleared},
        {"nothing", Delivery::Never(), false, ClearDone::End::NotAnswering},
        {"a stop while it waits", Delivery::Never(), true, ClearDone::End::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRig r;
        // A case without an answer of its own leaves the simulated scanner to reply as it does by
        // default.
        if (c.answer) {
            r.rig.scanner->fault = ForLine("AC", *c.answer);
        }
        bool stopped = false;
        if (c.stop) {
            // The stop comes while the answer is still awaited. It has to come before the wait
            // gives up, or the case would end like "nothing", which has the same silent scanner.
            r.rig.pacer.atMs(200, [&stopped] { stopped = true; });
        }
        const ClearDone done = ClearScanner(r.link, [&stopped] { return stopped; });
        EXPECT_EQ(done.end, c.end);
    }
}

} // namespace
} // namespace veldrix::testing
