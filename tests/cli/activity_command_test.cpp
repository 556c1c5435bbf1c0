// activity on small fixed logs: the tables, the picture, and logs that are refused.

#include "../monitor/xml_check.h"
#include "cli_rig.h"

#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// VELDRIX_TEST_DATA must be defined by the build as the folder of the fixed logs; the name is
// joined to it unchecked.
std::string Data(const char* name) {
    return std::string(VELDRIX_TEST_DATA) + "/" + name;
}

// Calls RunActivity with a ready-made Invocation, so the parsing of arguments plays no part in
// these tests. The scratch folder, the disk and the captured streams belong to the CliRig inside,
// and files made through it stay available across several runs of one test.
struct ActivityRig {
    int run(std::vector<std::string> logs, cli::Invocation::Per per = cli::Invocation::Per::Channel,
            std::optional<std::string> svg = std::nullopt) {
        cli::Invocation in;
        in.logs = std::move(logs);
        in.per = per;
        in.svg = std::move(svg);
        return run(in);
    }
    // Both streams are emptied first, so that a check after a run sees the text of that run alone.
    // The result is the exit status: 0 for a summary, 5 in the tests of refused logs and pictures.
    int run(const cli::Invocation& in) {
        rig.out.str("");
        rig.err.str("");
        return cli::RunActivity(rig.env, in);
    }
    CliRig rig;
};

TEST(CliActivity, SumsUpSeveralLogsPerChannelOrByDayAndDrawsThem) {
    ActivityRig a;
    const std::vector<std::string> logs = {Data("activity_day1.csv"), Data("activity_day2.jsonl")};
    ASSERT_EQ(a.run(logs), 0) << a.rig.err.str();
    const std::string table = a.rig.out.str();
    // rfind with position 0 can match only at the very start, so this asks that the table begin
    // with its heading.
    EXPECT_EQ(
        table.rfind("channel  tag            frequency  transmissions  airtime  first heard", 0),
        0u)
        << table;
    EXPECT_TRUE(Holds(table, "\n7        FIRE DISPATCH   154.4300              3     0:16  "
                             "2026-12-21 08:02:10  2026-12-22 08:00:08   10.0 s\n"));
    EXPECT_TRUE(Holds(table, "6 transmissions, 1:01 on the air, on 4 channels\n"));
    EXPECT_EQ(a.rig.err.str(), "");

    // The same two logs are grouped anew by day, then by hour. The day's row counts 2
    // transmissions on 2 channels and 0:12 on the air, and names channel 7 with 0:10 of it.
    ASSERT_EQ(a.run(logs, cli::Invocation::Per::Day), 0);
    EXPECT_TRUE(Holds(a.rig.out.str(), "\n2026-12-22              2     0:12         2  "
                                       "7 FIRE DISPATCH          0:10\n"));
    ASSERT_EQ(a.run(logs, cli::Invocation::Per::Hour), 0);
    EXPECT_TRUE(Holds(a.rig.out.str(), "\n2026-12-22 07:00              1"));

    const std::string svg = a.rig.dir.file("activity.svg");
    ASSERT_EQ(a.run(logs, cli::Invocation::Per::Channel, svg), 0);
    EXPECT_TRUE(Holds(a.rig.err.str(), "veldrix-cli: the picture is in " + svg));
    const std::string picture = TempDir::read(svg);
    EXPECT_EQ(XmlCheck::Problem(picture), "");
    // The tag <A&B> "Q" holds characters that XML reserves, so the picture must carry them as
    // entities or it would not parse.
    EXPECT_TRUE(Holds(picture, ">12 &lt;A&amp;B&gt; &quot;Q&quot;<"));
    // Made again over the picture it made before.
    ASSERT_EQ(a.run(logs, cli::Invocation::Per::Channel, svg), 0);
    // Equal bytes show that the picture depends on the logs alone, with nothing in it that changes
    // from run to run, and that an existing picture may be replaced.
    EXPECT_EQ(TempDir::read(svg), picture);
}

// The channel table names the channels that stayed quiet, in the words and in the
// picture; --sort airtime puts the busiest first in both.
TEST(CliActivity, QuietChannelsOfTheTableAndTheBusiestFirst) {
    ActivityRig a;
    const std::string table =
        a.rig.dir.write("channels.csv", "Location,Name,Frequency\r\n3,TOWER,460.025\r\n"
                                        "7,FIRE DISPATCH,154.43\r\n8,QUIET,155.005\r\n"
                                        "9,ALSO QUIET,155.01\r\n17,TWR 2,460.025\r\n");
    // The Invocation is filled in by hand because the shorter run() has no parameter for the
    // channel table or the order by airtime.
    cli::Invocation in;
    in.logs = {Data("activity_day1.csv"), Data("activity_day2.jsonl")};
    in.channelsFrom = table;
    in.byAirtime = true;
    in.svg = a.rig.dir.file("activity.svg");
    ASSERT_EQ(a.run(in), 0) << a.rig.err.str();
    // Channels 8 and 9 stand in the table but in neither log, and are named as one run, 8-9.
    EXPECT_TRUE(Holds(a.rig.err.str(), "veldrix-cli: 2 channels of the table stayed quiet: 8-9\n"));
    const std::string out = a.rig.out.str();
    // Channels 3 and 17 share 460.025 in the table, so they make one row, 3/17. The positions in
    // the text then show the order: 3/17 before 7, and 7 before 12.
    EXPECT_LT(out.find("\n3/17 "), out.find("\n7 ")) << out;
    EXPECT_LT(out.find("\n7 "), out.find("\n12 ")) << out;
    const std::string picture = TempDir::read(*in.svg);
    EXPECT_EQ(XmlCheck::Problem(picture), "");
    EXPECT_TRUE(Holds(picture, ">8 QUIET<"));
    EXPECT_TRUE(Holds(picture, ">155.0050<"));
    EXPECT_LT(picture.find(">3/17 TOWER/TWR 2<"), picture.find(">7 FIRE DISPATCH<"));

    // A list of frequencies is no table: refused before anything is summed up.
    in.channelsFrom = a.rig.dir.write("list.txt", "146.52\r\n");
    in.svg.reset();
    EXPECT_EQ(a.run(in), 5);
    EXPECT_TRUE(Holds(a.rig.err.str(), "is a list of frequencies, not a table of channels"));
    EXPECT_EQ(a.rig.out.str(), "");
}

// A log that two monitors began, and one of them left a record cut short in: summed up,
// each such line named, not the whole day refused.
TEST(CliActivity, SkipsAndNamesACutOrRepeatedLine) {
    ActivityRig a;
    const std::string record =
        "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,7,154.4300,FIRE,128\r\n";
    const std::string header = "start,end,seconds,channel,frequency,tag,level\r\n";
    const std::string log = a.rig.dir.write(
        "log.csv", header + header + record + record.substr(0, 50) + "\r\n" +
                       "2026-12-21T09:00:00.000+01:00,2026-12-21T09:00:02.000+01:00,"
                       "2.0,7,154.4300,FIRE,90\r\n");
    ASSERT_EQ(a.run({log}), 0) << a.rig.err.str();
    EXPECT_EQ(a.rig.err.str(),
              "veldrix-cli: " + log +
                  ":2: the header again (two monitors began this log): skipped\n" +
                  "veldrix-cli: " + log +
                  ":4: a record cut short (its monitor stopped writing it): skipped\n");
    // The two whole records last 4.5 and 2.0 seconds; their sum of 6.5 is shown as 0:07.
    EXPECT_TRUE(Holds(a.rig.out.str(), "2 transmissions, 0:07 on the air")) << a.rig.out.str();
}

// In the expected messages LOG stands for the path of the log, which is known only once the
// scratch folder exists. The second case has two faulty lines and expects both to be named, so
// reading must go on after the first.
TEST(CliActivity, RefusesWhatIsNotALogAndNamesEachBadLine) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"a list, not a log",
         "146.5200\r\n",
         {"LOG:1: neither the header of the monitor's CSV", "nothing was summed up"}},
        {"two bad lines",
         "start,end,seconds,channel,frequency,tag,level\r\n"
         "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,7,154.4300,F,1\r\n"
         "2026-12-21T08:02:10.250+01:00,x,4.5,7,154.4300,F,1\r\n"
         "2026-12-21T08:02:10.250+01:00,2026-12-21T08:02:14.750+01:00,4.5,7,154.4300,F,1,2\r\n",
         {"LOG:3: start and end must be times", "LOG:4: has 8 fields, not 7"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ActivityRig a;
        const std::string log = a.rig.dir.write("log.csv", row.text);
        // A good log comes first, so the refusal of the second must also hold back what the first
        // would have given: standard output stays empty.
        EXPECT_EQ(a.run({Data("activity_day1.csv"), log}), 5);
        // Taken by value, since the path is written into the text and the table of cases is const.
        for (std::string says : row.says) {
            if (says.rfind("LOG", 0) == 0) {
                says.replace(0, 3, log);
            }
            EXPECT_TRUE(Holds(a.rig.err.str(), says));
        }
        EXPECT_EQ(a.rig.out.str(), "") << "no table of part of the logs";
    }
    ActivityRig a;
    EXPECT_EQ(a.run({a.rig.dir.file("missing.csv")}), 5);
    EXPECT_TRUE(
        Holds(a.rig.err.str(), "No such file or directory: " + a.rig.dir.file("missing.csv")));
}

TEST(CliActivity, APictureThatCannotBeWrittenWholeLeavesTheOldOne) {
    ActivityRig a;
    const std::string svg = a.rig.dir.file("activity.svg");
    ASSERT_EQ(a.run({Data("activity_day1.csv")}, cli::Invocation::Per::Channel, svg), 0);
    const std::string before = TempDir::read(svg);
    // The disk fills up as the new picture is written.
    FaultyFiles faulty(a.rig.disk);
    // With no write allowed before the failure, the first write to the picture's path fails, after
    // an earlier run has already left a good picture there.
    faulty.faults[svg].writesBeforeFailure = 0;
    cli::Environment& e = a.rig.env;
    // The environment is built again with the faulty files in place of the disk and all else as in
    // the rig. The values are matched by position, so their order must follow the fields of
    // cli::Environment.
    cli::Environment full{e.serial,    e.pacer,         faulty,        e.settings,   e.terminal,
                          e.stop,      e.serialDevices, e.portsFolder, e.byIdFolder, e.backupFolder,
                          e.localTime, e.out,           e.err};
    cli::Invocation in;
    in.logs = {Data("activity_day1.csv"), Data("activity_day2.jsonl")};
    in.svg = svg;
    // RunActivity is called directly because a.run() would use the rig's own environment, without
    // the fault.
    EXPECT_EQ(cli::RunActivity(full, in), 5);
    EXPECT_TRUE(Holds(a.rig.err.str(), "No space left on device: " + svg));
    EXPECT_EQ(TempDir::read(svg), before) << "the picture it had";
    ASSERT_NE(faulty.last(svg), nullptr);
    // The picture must be opened as a replacement and never committed; that is what keeps the old
    // bytes in place when a write fails.
    EXPECT_EQ(faulty.last(svg)->how, "replace");
    EXPECT_NE(faulty.last(svg)->end, FaultyFiles::End::Committed);
}

TEST(CliActivity, ThePictureReplacesNoFileButAPicture) {
    ActivityRig a;
    const std::string log = a.rig.dir.write("log.csv", TempDir::read(Data("activity_day1.csv")));
    // The log itself is named as the picture. The refusal has to come before anything is written,
    // or the command would destroy its own input.
    EXPECT_EQ(a.run({log}, cli::Invocation::Per::Channel, log), 5);
    EXPECT_TRUE(Holds(a.rig.err.str(), log + " is not an SVG picture: it is left as it is"));
    EXPECT_EQ(TempDir::read(log), TempDir::read(Data("activity_day1.csv")));
    EXPECT_EQ(a.run({log}, cli::Invocation::Per::Channel, a.rig.dir.file("no/folder/x.svg")), 5);
    EXPECT_TRUE(Holds(a.rig.err.str(), "No such file or directory"));
}

} // namespace
} // namespace veldrix::testing
