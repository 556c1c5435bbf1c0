/*
 * Runs frequency lists held in memory through LoadFrequencyFile and checks what the load reports
 * for each line and what a ListPlanner makes of those reports. The bytes go from a fake file
 * system, in pieces of a chosen size, into the load, which calls an observer with one fate for
 * each line it reads. The observer either stores the fates for comparison or belongs to a planner,
 * and the planner is asked for its plan only after the load has ended. The other tests cover the
 * rule for line ends, the limits on channels and frequencies, and the memory used on very large
 * lists.
 */
#include "channels/list_plan.h"
#include "channels/loader.h"
#include "channels/text_forms.h"
#include "generated_list.h"
#include "heap_watch.h"
#include "huge.h"
#include "piece_reader.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace veldrix {
namespace {

const std::string kPath = "/lists/list.txt";

using testing::PieceReader;

// The one list there is, served in pieces.
class ListFiles : public Files {
public:
    // The piece size sets how the bytes are cut into reads, so a test can split a number or a CR
    // LF between two of them.
    ListFiles(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
    ExistsResult exists(const std::string& path) override { return {path == kPath, {}}; }
    // Makes a new reader for each open, so one object can serve several loads of the same bytes
    // from the start. The path is ignored, since exists() has already said yes to kPath alone.
    OpenResult openRead(const std::string&) override {
        return {std::make_unique<PieceReader>(bytes_, piece_), {}};
    }
    // Creating and removing report a failure, as these tests only read.
    CreateResult create(const std::string&) override { return {nullptr, Failure{30, "no"}}; }
    MaybeFailure remove(const std::string&) override { return Failure{30, "no"}; }

private:
    std::string bytes_;
    std::size_t piece_;
};

// What a load leaves for the window to show.
struct Shown {
    bool failed = false;
    std::string console;
    int count = 0;
    std::vector<std::string> entries;
    std::vector<std::string> tags;

    // Compares all the fields, so a field added to Shown joins the check that a watched load and a
    // quiet one end alike.
    bool operator==(const Shown&) const = default;
};

struct Load {
    std::unique_ptr<RunState> state = std::make_unique<RunState>();
    BufferConsole console;
    MemoryListView list;
    std::vector<LineFate> fates;
    Shown shown;

    // The constructor does the whole load, so the results are ready once the object exists. The
    // console and the list view are members because the load writes into them and the lines after
    // it copy their contents into `shown`.
    Load(Files& files, const ListReading& reading, bool sorted = false) : list(sorted) {
        state->WorkDir = "/lists";
        LoaderContext context{*state, console, list, files};
        // The call returns true when the load failed.
        shown.failed = LoadFrequencyFile(kPath, context, reading);
        shown.console = console.ConsoleText();
        shown.count = state->ChannelCount;
        shown.entries = list.entries;
        // Channels are numbered from 1, so the loop runs up to and including the count.
        for (int i = 1; i <= state->ChannelCount; ++i) {
            shown.tags.push_back(state->Channels(i).StepTag);
        }
    }
};

// A load that keeps every fate it is told.
ListReading Keeping(std::vector<LineFate>& fates) {
    // The callback keeps a reference to the vector and appends to it, so the vector must outlive
    // the load, and each load needs an empty one of its own.
    return ListReading{[&fates](const LineFate& fate) { fates.push_back(fate); }};
}

const char* KindName(LineFate::Kind kind) {
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added later; the "?" after the switch is for a value outside the enum.
    switch (kind) {
    case LineFate::Kind::Accepted:
        return "accepted";
    case LineFate::Kind::Blank:
        return "blank";
    case LineFate::Kind::NotANumber:
        return "not a number";
    case LineFate::Kind::OutOfRange:
        return "out of range";
    case LineFate::Kind::EmptyChannel:
        return "empty channel";
    case LineFate::Kind::FieldRow:
        return "field row";
    case LineFate::Kind::Comma:
        return "comma";
    case LineFate::Kind::TooMany:
        return "too many";
    }
    return "?";
}

// "3 out of range 1400 |1400 MHz|": line, kind, value, row when accepted, excerpt.
std::string FateText(const LineFate& fate) {
    std::string text = std::to_string(fate.trace.number) + " " + KindName(fate.kind);
    // The value is shown only for the two kinds whose line gave a number that was then judged by
    // its range.
    if (fate.kind == LineFate::Kind::Accepted || fate.kind == LineFate::Kind::OutOfRange) {
        text += " " + FifteenDigits(fate.value);
    }
    if (fate.kind == LineFate::Kind::Accepted) {
        text += " row " + std::to_string(fate.row);
    }
    text += " |" + std::string(fate.trace.excerpt()) + (fate.trace.longer ? "...|" : "|");
    if (fate.trace.lineFeed) {
        text += " LF";
    }
    // A zero character stands for a line that has no field separator.
    if (fate.trace.fieldSeparator != '\0') {
        text += fate.trace.fieldSeparator == '\t' ? " fields tab" : " fields ;";
    }
    return text;
}

std::vector<std::string> FateTexts(const std::vector<LineFate>& fates) {
    std::vector<std::string> texts;
    for (const LineFate& fate : fates) {
        texts.push_back(FateText(fate));
    }
    return texts;
}

// Every line is told, numbered as the file counts its lines, with why it was not
// taken; and the window's load comes out as it does with nobody told, whatever the
// pieces the file comes in.
TEST(LoadFrequencyFile, TellsEveryLinesFate) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> fates;
    };
    // A line of 108 characters, longer than an excerpt. The CH004 row below shows where the cut
    // falls: 40 characters are kept and "..." follows.
    const std::string longLine = "146.525 " + std::string(100, 'x');
    // Blanks, tabs and line feeds inside a number are passed over, so "1 4 6" is 146 and "146.52",
    // a line feed and "155.00" read as 146.52155. A line with ">" is read at characters 6 to 15
    // only, so "146.5250 >x" gives 250. A field row needs a whole number first: "30;146.520" is
    // skipped, "146.525;note" is not. No fate follows a comma's line, so 155 there goes
    // unmentioned. The binary rows give their lengths, 4 and 19, because a zero byte would
    // otherwise end the string.
    const std::vector<Case> cases = {
        {"one of each",
         "146.525\r\n"
         "\r\n"
         "   \r\n"
         "frequencies\r\n"
         "1400\r\n"
         "0\r\n"
         "CH004 0.0000 >C004 F00000000 TF DF LF AF RF N000\r\n"
         "  155.0063 MHz\r\n"
         "-146.5",
         {"1 accepted 146.525 row 1 |146.525|", "2 blank ||", "3 blank ||",
          "4 not a number |frequencies|", "5 out of range 1400 |1400|", "6 out of range 0 |0|",
          "7 empty channel |CH004 0.0000 >C004 F00000000 TF DF LF AF...|",
          "8 accepted 155.0063 row 2 |155.0063 MHz|", "9 out of range -146.5 |-146.5|"}},
        {"numbers as the parse reads them",
         "&H64\r\n.\r\n+\r\n&Q1\r\n1E2\r\n 1 4 6 \r\n",
         {"1 accepted 100 row 1 |&H64|", "2 not a number |.|", "3 not a number |+|",
          "4 not a number |&Q1|", "5 accepted 100 row 2 |1E2|", "6 accepted 146 row 3 |1 4 6 |"}},
        {"channel-file lines read at characters 6 to 15",
         "CH001 146.5250 >OK\r\nCH002 xyz >OK\r\n146.5250 >x\r\n",
         {"1 accepted 146.525 row 1 |CH001 146.5250 >OK|", "2 not a number |CH002 xyz >OK|",
          "3 accepted 250 row 2 |146.5250 >x|"}},
        {"rows of fields: skipped when led by a whole number and a number",
         "30;146.520;Anruf\r\n146.525;note\r\n146.52;;\r\n146.52\t155\r\n  31 ; 146.55\r\n"
         "CH001 146.5000 >x;1\r\n1\t146\r\n",
         {"1 field row |30;146.520;Anruf| fields ;",
          "2 accepted 146.525 row 1 |146.525;note| fields ;", "3 accepted 146.52 row 2 |146.52;;|",
          "4 accepted 146.52155 row 3 |146.52\t155| fields tab",
          "5 field row |31 ; 146.55| fields ;", "6 accepted 146.5 row 4 |CH001 146.5000 >x;1|",
          "7 field row |1\t146| fields tab"}},
        {"a comma ends the reading at its line",
         "146.525\r\nnote\r\n146,525\r\n155\r\n",
         {"1 accepted 146.525 row 1 |146.525|", "2 not a number |note|", "3 comma |146,525|"}},
        {"after a first line ended by CR LF, a lone LF stays inside a line",
         "146.5\r\n146.52\n155.00\n",
         {"1 accepted 146.5 row 1 |146.5|", "2 accepted 146.52155 row 2 |146.52\n155.00\n| LF"}},
        {"a first line ended by LF alone makes every LF a line end",
         "146.52\n155.00\r\n\n160",
         {"1 accepted 146.52 row 1 |146.52|", "2 accepted 155 row 2 |155.00|", "3 blank ||",
          "4 accepted 160 row 3 |160|"}},
        {"CR alone and CR LF both end a line",
         "30\r40\r\n\r\n50",
         {"1 accepted 30 row 1 |30|", "2 accepted 40 row 2 |40|", "3 blank ||",
          "4 accepted 50 row 3 |50|"}},
        {"a long line is cut in its excerpt",
         longLine + "\r\n",
         {"1 accepted 146.525 row 1 |146.525 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...|"}},
        {"no line at all", "", {}},
        {"binary bytes",
         std::string("\0\x01\r\n", 4),
         {std::string("1 not a number |\0\x01|", 19)}},
    };
    for (const Case& row : cases) {
        // Pieces of one byte split every CR LF and every number, three bytes cut at shifting
        // places, and 1 MiB gives each list whole.
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", pieces of " + std::to_string(piece));
            ListFiles files(row.bytes, piece);
            // Declared inside the loop, because the observer appends and fates from an earlier
            // round would spoil the comparison.
            std::vector<LineFate> fates;
            const Load told(files, Keeping(fates));
            EXPECT_EQ(FateTexts(fates), row.fates);
            // An empty ListReading has no observer, which makes this the plain load to compare
            // with.
            const Load quiet(files, ListReading{});
            EXPECT_EQ(told.shown, quiet.shown) << "the window's load is the same";
        }
    }
}

// The line whose fate refuses the list is told, then the load fails as the window's.
TEST(LoadFrequencyFile, TellsTheLineThatRefusesTheList) {
    std::string many;
    // All the lines hold the same frequency: the limit of 1500 counts accepted lines, before any
    // duplicates are dropped.
    for (int i = 0; i < 1501; ++i) {
        many += "146.525\r\n";
    }
    ListFiles files(many, 1 << 20);
    std::vector<LineFate> fates;
    const Load load(files, Keeping(fates));
    EXPECT_TRUE(load.shown.failed);
    EXPECT_EQ(load.shown.console, "9 Subscript out of range");
    ASSERT_EQ(fates.size(), 1501U);
    EXPECT_EQ(FateText(fates[1499]), "1500 accepted 146.525 row 1500 |146.525|");
    EXPECT_EQ(FateText(fates[1500]), "1501 too many |146.525|");
}

struct PlanCase {
    const char* name;
    std::string bytes;
    PlanOrder order;
    std::vector<std::string> channels; // "line 3: CH001 146.5250 5K"
    std::vector<std::string> unused;   // "line 4: not a number"
};

std::vector<std::string> ChannelTexts(const ListPlan& plan) {
    std::vector<std::string> texts;
    for (const PlannedChannel& channel : plan.channels) {
        texts.push_back("line " + std::to_string(channel.line) + ": " +
                        ListLine(channel.channel, channel.mhz) + " " + channel.stepTag);
    }
    return texts;
}

std::vector<std::string> UnusedTexts(const ListPlan& plan) {
    std::vector<std::string> texts;
    for (const UnusedLine& line : plan.unused) {
        texts.push_back("line " + std::to_string(line.line) + ": " + UnusedText(line));
    }
    return texts;
}

// The planner takes in the fates while Load's constructor runs, so plan() must come after it. The
// order goes to plan() and not to the load, which shows that sorting is applied to lines already
// gathered.
ListPlan PlanOf(const std::string& bytes, PlanOrder order) {
    ListFiles files(bytes, 1 << 20);
    ListPlanner planner;
    const Load load(files, ListReading{planner.observer()});
    return planner.plan(order);
}

// `count` different frequencies, one a line: 100, 100.5, ...
std::string Frequencies(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        // Steps of 0.5 MHz lie far apart on the tuning grid, so no two of these become duplicates
        // by rounding.
        bytes += FifteenDigits(100.0 + 0.5 * i) + "\r\n";
    }
    return bytes;
}

TEST(ListPlanner, ChannelsAsWriteProgramsThemAndEveryLineNotUsed) {
    const std::vector<PlanCase> cases = {
        {"rounded onto the grid, in the file's order",
         "155.0063\r\n146.5125\r\n446.00625\r\n",
         PlanOrder::File,
         {"line 1: CH001 155.0050 5K", "line 2: CH002 146.5125 12.5K", "line 3: CH003 446.0050 5K"},
         {}},
        {"sorted",
         "155.0063\r\n146.5125\r\n446.00625\r\n",
         PlanOrder::Sorted,
         {"line 2: CH001 146.5125 12.5K", "line 1: CH002 155.0050 5K", "line 3: CH003 446.0050 5K"},
         {}},
        {"a duplicate after rounding names the earlier line, and the channels close up",
         "146.525\r\nabc\r\n146.5249\r\n155\r\n1400\r\n146.525\r\n",
         PlanOrder::File,
         {"line 1: CH001 146.5250 5K", "line 4: CH002 155.0000 5K"},
         {"line 2: not a number", "line 3: a duplicate of line 1 (146.5250 MHz)",
          "line 5: outside 25-1300 MHz (1400)", "line 6: a duplicate of line 1 (146.5250 MHz)"}},
        {"the same frequency on both grids is one",
         "146.525\r\n146.5251\r\n",
         PlanOrder::File,
         {"line 1: CH001 146.5250 5K"},
         {"line 2: a duplicate of line 1 (146.5250 MHz)"}},
        {"channel-file lines: empty channels give none",
         "CH001 146.5250 >C001 F01465250 TF DF LF AF RF N000\r\n"
         "CH002 0.0000 >C002 F00000000 TF DF LF AF RF N000\r\n",
         PlanOrder::File,
         {"line 1: CH001 146.5250 5K"},
         {"line 2: an empty channel (0.0000)"}},
        {"a number too long to show is left to the excerpt",
         "1e300\r\n146.525\r\n",
         PlanOrder::File,
         {"line 2: CH001 146.5250 5K"},
         {"line 1: outside 25-1300 MHz"}},
        {"blank lines are neither channels nor unused",
         "\r\n  \r\n146.525\r\n\r\n",
         PlanOrder::File,
         {"line 3: CH001 146.5250 5K"},
         {}},
    };
    for (const PlanCase& row : cases) {
        SCOPED_TRACE(row.name);
        const ListPlan plan = PlanOf(row.bytes, row.order);
        EXPECT_EQ(ChannelTexts(plan), row.channels);
        EXPECT_EQ(UnusedTexts(plan), row.unused);
        // Blank lines do not count against allUsed(), so it must agree with the list of unused
        // lines being empty.
        EXPECT_EQ(plan.allUsed(), row.unused.empty());
        EXPECT_FALSE(plan.refusal);
    }
}

// Past channel 500 is counted once repeated frequencies are dropped: a list of 510
// lines with 10 frequencies given twice programs 500 channels.
TEST(ListPlanner, Channel500IsCountedAfterTheRepeatsAreDropped) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t channels;
        std::uint64_t past;
        std::uint64_t repeated;
        const char* firstUnused;
    };
    const std::string tenTwice = Frequencies(10);
    const std::vector<Case> cases = {
        {"500, then 10 of them again", Frequencies(500) + tenTwice, 500, 0, 10,
         "line 501: a duplicate of line 1 (100.0000 MHz)"},
        {"10 of them, then 500", tenTwice + Frequencies(500), 500, 0, 10,
         "line 11: a duplicate of line 1 (100.0000 MHz)"},
        {"501 different", Frequencies(501), 500, 1, 0, "line 501: past channel 500 (350.0000 MHz)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ListPlan plan = PlanOf(row.bytes, PlanOrder::File);
        EXPECT_EQ(plan.channels.size(), row.channels);
        EXPECT_EQ(plan.channels.back().channel, 500);
        EXPECT_EQ(plan.unusedCount(UnusedLine::Why::PastLastChannel), row.past);
        EXPECT_EQ(plan.unusedCount(UnusedLine::Why::Duplicate), row.repeated);
        ASSERT_FALSE(plan.unused.empty());
        EXPECT_EQ(UnusedTexts(plan).front(), row.firstUnused);
    }
}

TEST(ListPlanner, TheRefusalNamesItsLine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t line;
        std::string text;
        std::string excerpt;
    };
    std::string many;
    for (int i = 0; i < 1501; ++i) {
        many += "146.525\r\n";
    }
    const std::vector<Case> cases = {
        {"a comma", "146.525\r\n\r\n146,525 MHz\r\n", 3, "Invalid decimal separator",
         "146,525 MHz"},
        {"a 1501st frequency", many, 1501, "more than 1500 frequencies", "146.525"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ListPlan plan = PlanOf(row.bytes, PlanOrder::File);
        // An assertion and not an expectation, because the lines after it read through the
        // optional.
        ASSERT_TRUE(plan.refusal);
        EXPECT_EQ(plan.refusal->line, row.line);
        EXPECT_EQ(RefusalText(*plan.refusal), row.text);
        EXPECT_EQ(plan.refusal->excerpt, row.excerpt);
    }
}

TEST(ListPlanner, PutsTheChannelsInTheTableAndLeavesTheRepliesAlone) {
    const ListPlan plan = PlanOf("146.5125\r\n146.5125\r\n155.0063\r\n", PlanOrder::File);
    auto table = std::make_unique<ChannelTable>();
    (*table)(1).Reply = "reply 1";
    // Three lines give two channels, as the second repeats the first. The reply set beforehand
    // must survive, so filling the table may touch only the frequency and the step tag.
    ASSERT_EQ(PutInTable(plan, *table), 2);
    EXPECT_EQ(ListLine(1, (*table)(1).FreqMHz), "CH001 146.5125");
    EXPECT_EQ((*table)(1).StepTag, "12.5K");
    EXPECT_EQ((*table)(1).Reply, "reply 1");
    EXPECT_EQ(ListLine(2, (*table)(2).FreqMHz), "CH002 155.0050");
    EXPECT_EQ((*table)(2).StepTag, "5K");
}

// Lists far larger than memory should hold, told line by line: the plan keeps its
// first unused lines and counts the rest, and the heap stays small all the while.
TEST(ListPlanner, HugeListsAreToldInASmallSpace) {
    struct Case {
        const char* shape;
        std::uint64_t bytes;
        std::size_t channels;
        const char* firstUnused; // "" for none
        std::uint64_t unused;
        bool blankLines;
        bool refused;
    };
    const std::uint64_t huge = testing::HugeBytes();
    const std::uint64_t large = testing::LargeBytes();
    // A "short-lines" line takes 4 bytes, "24" and its line end, and the last 11 bytes are the
    // tail. Adding 3 before dividing by 4 rounds up, so the cut line counts as well: 9 bytes would
    // make 3 lines. For "frequencies", 1500 lines are accepted before the refusal, and all but the
    // first are duplicates, hence 1499.
    const std::vector<Case> cases = {
        {"digits", huge, 0, "line 1: outside 25-1300 MHz", 1, false, false},
        {"frequency-then-digits", large, 1, "line 2: outside 25-1300 MHz", 1, false, false},
        {"frequencies", large, 1, "line 2: a duplicate of line 1 (146.5250 MHz)", 1499, false,
         true},
        // "24" lines, the last cut to "2" by the tail's line end.
        {"short-lines", large, 1, "line 1: outside 25-1300 MHz (24)", (large - 11 + 3) / 4, false,
         false},
        {"blanks", large, 1, "", 0, false, false},
        {"line-ends", large, 0, "", 0, true, false},
        {"long-reply", large, 1, "", 0, false, false},
        {"comma-at-end", large, 0, "", 0, false, true},
    };
    // 8 MiB, a fixed limit whatever the size of the list, so a load or planner that gathered the
    // lines would go over it.
    constexpr std::size_t kSmall = std::size_t{8} << 20;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.shape);
        const lists::ListShape* shape = lists::FindShape(row.shape);
        ASSERT_NE(shape, nullptr);
        lists::GeneratedFiles files(*shape, row.bytes, kPath);
        // Started after the generated file is set up and before the planner exists, so the peak
        // covers the planner, the load and the plan but not the source of the bytes.
        const testing::HeapWatch heap;
        ListPlanner planner;
        { const Load load(files, ListReading{planner.observer()}); }
        const ListPlan plan = planner.plan(PlanOrder::File);
        EXPECT_LT(heap.peakAbove(), kSmall);
        EXPECT_EQ(plan.channels.size(), row.channels);
        // The count covers all the unused lines, while the vector checked next holds at most
        // kShownOfAKind of them.
        EXPECT_EQ(plan.unusedCount(), row.unused);
        // Each list's unused lines are of one kind: the first of them are kept.
        EXPECT_EQ(plan.unused.size(), std::min<std::uint64_t>(row.unused, kShownOfAKind));
        EXPECT_EQ(plan.unused.empty() ? std::string() : UnusedTexts(plan).front(), row.firstUnused);
        EXPECT_EQ(plan.blankLines > 0, row.blankLines);
        EXPECT_EQ(plan.refusal.has_value(), row.refused);
        // The number of lines kept is limited above; this limits the size of each, even where a
        // single line fills most of the list.
        for (const UnusedLine& line : plan.unused) {
            EXPECT_LE(line.excerpt.size(), LineTrace::kExcerptBytes);
        }
    }
}

TEST(FirstLineEndIsLf, TheFirstLineEndDecides) {
    struct Case {
        const char* name;
        std::string head;
        bool lf;
    };
    // Only the first line end matters, and a lone CR settles it as not LF even if an LF comes
    // later. Text that has no line end yet also gives false.
    const std::vector<Case> cases = {
        {"LF", "146.525\n155\n", true},
        {"CR LF", "146.525\r\n155\n", false},
        {"lone CR", "146.525\r155\n", false},
        {"a LF first, CR LF later", "146.525\n155\r\n", true},
        {"an empty first line", "\n146.525", true},
        {"no line end yet", "146.525", false},
        {"nothing", "", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FirstLineEndIsLf(row.head), row.lf);
    }
}

// A list whose first line ends with LF alone has a line per frequency; CR LF and a
// lone CR still end one line each, also where a read cuts them apart.
TEST(ListLineEnds, AfterAFirstLfEveryLineEndEndsALine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> entries;
        std::uint64_t lines;
    };
    const std::vector<Case> cases = {
        {"LF only",
         "146.525\n155.0063\n446.00625\n",
         {"CH001 146.5250", "CH002 155.0050", "CH003 446.0050"},
         3},
        {"CR LF stays one line end", "146.525\r\n155\r\n", {"CH001 146.5250", "CH002 155.0000"}, 2},
        {"mixed",
         "146.525\n155\r\n160\r170\n\n180",
         {"CH001 146.5250", "CH002 155.0000", "CH003 160.0000", "CH004 170.0000", "CH005 180.0000"},
         6},
        {"LF then CR", "146.525\n\r155", {"CH001 146.5250", "CH002 155.0000"}, 3},
    };
    for (const Case& row : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", pieces of " + std::to_string(piece));
            ListFiles files(row.bytes, piece);
            std::vector<LineFate> fates;
            const Load load(files, Keeping(fates));
            EXPECT_FALSE(load.shown.failed);
            EXPECT_EQ(load.shown.entries, row.entries);
            ASSERT_FALSE(fates.empty());
            // Blank lines are told as well, so the number of the last fate is the count of all the
            // lines.
            EXPECT_EQ(fates.back().trace.number, row.lines);
            for (const LineFate& fate : fates) {
                // Once LF ends lines, none may be left inside one, where it would join two numbers
                // into one.
                EXPECT_FALSE(fate.trace.lineFeed) << FateText(fate);
            }
        }
    }
}

} // namespace
} // namespace veldrix
