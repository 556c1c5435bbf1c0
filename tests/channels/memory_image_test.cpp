// The memory an editor holds: banks, cell rules, moves and finds.
#include "channels/memory_edits.h"
#include "channels/memory_image.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace veldrix {
namespace {

// Units are steps of 100 Hz, so At(1465250) is a channel on 146.5250 MHz. The parts not given keep
// their defaults.
MemoryChannel At(long units, std::string tag = {}) {
    MemoryChannel channel;
    channel.units = units;
    channel.tag = std::move(tag);
    return channel;
}

TEST(MemoryImage, TenBanksOfFiftyNamedAToJ) {
    struct Case {
        int channel;
        char bank;
    };
    // The cases sit on the edges of the banks: 50 still belongs to A and 51 is the first of B.
    // BankOf counts banks from 0, so FirstOfBank(2) below is the start of C, 2 * 50 + 1 = 101.
    for (const Case& row : {Case{1, 'A'}, Case{50, 'A'}, Case{51, 'B'}, Case{101, 'C'},
                            Case{150, 'C'}, Case{451, 'J'}, Case{500, 'J'}}) {
        SCOPED_TRACE(row.channel);
        EXPECT_EQ(BankLetter(BankOf(row.channel)), row.bank);
    }
    EXPECT_EQ(FirstOfBank(2), 101);
    EXPECT_EQ(LastOfBank(2), 150);
    // A bank's name is taken in either case and with blanks around it, but it has to be a single
    // letter from A to J.
    EXPECT_EQ(BankNamed("c"), 2);
    EXPECT_EQ(BankNamed(" J "), 9);
    EXPECT_EQ(BankNamed("K"), std::nullopt);
    EXPECT_EQ(BankNamed("AB"), std::nullopt);
    MemoryImage image;
    // A channel outside 1-500 throws for reading and for writing alike; it is not moved to the
    // nearest valid channel.
    EXPECT_THROW(image.at(0), std::out_of_range);
    EXPECT_THROW(image.set(501, {}), std::out_of_range);
}

TEST(FrequencyEntry, MovedOntoTheGridOrRefusedWithTheReason) {
    struct Case {
        const char* name;
        const char* typed;
        // No value means refused. Zero is a value that was taken, and it stands for an empty
        // channel.
        std::optional<long> units;
        const char* said; // the note when taken, the reason when refused
    };
    // In these cases the nearer of the two grids wins. 453.0127 MHz is 4530127 units: 2 from
    // 4530125 on the 12.5 kHz grid but 23 from 4530150 on the 5 kHz grid. The bands are checked
    // after the move, which is why 512.004, moved to 512.0050, is refused although the last case
    // reports no move.
    const std::vector<Case> cases = {
        {"on the 5 kHz grid", "146.5250", 1465250, ""},
        {"on the 12.5 kHz grid", "146.5125", 1465125, ""},
        {"fewer decimals", "146.52", 1465200, ""},
        {"blanks around", "  446.0  ", 4460000, ""},
        {"off the grid", "155.0063", 1550050, "155.0063 MHz moved onto the 5 kHz grid: 155.0050"},
        {"a fifth decimal", "446.00625", 4460050,
         "446.00625 MHz moved onto the 5 kHz grid: 446.0050"},
        {"onto the 12.5 kHz grid", "453.0127", 4530125,
         "453.0127 MHz moved onto the 12.5 kHz grid: 453.0125"},
        {"the lowest", "25", 250000, ""},
        {"the highest", "1300", 13000000, ""},
        {"empty: an empty channel", "", 0L, ""},
        {"zero: an empty channel", "0", 0L, ""},
        {"a decimal comma", "146,52", std::nullopt,
         "\"146,52\" has a decimal comma: type \".\" (146.52)"},
        {"a thousands comma", "1,240.5", std::nullopt,
         "\"1,240.5\" has a decimal comma: type \".\" (1.240.5)"},
        {"not a number", "abc", std::nullopt, "\"abc\" is not a frequency in MHz"},
        {"a unit after it", "146.52 MHz", std::nullopt, "\"146.52 MHz\" is not a frequency in MHz"},
        {"an exponent", "1.5E2", std::nullopt, "\"1.5E2\" is not a frequency in MHz"},
        {"below 25", "24.995", std::nullopt, "24.995 MHz is outside 25-1300 MHz"},
        {"above 1300", "1300.5", std::nullopt, "1300.5 MHz is outside 25-1300 MHz"},
        {"negative", "-146.52", std::nullopt, "-146.52 MHz is outside 25-1300 MHz"},
        {"between the bands", "600", std::nullopt,
         "600.0000 MHz is outside the receiver's bands (25-512, 806-956 without 824-849 and "
         "869-894, 1240-1300 MHz)"},
        {"a cellular band", "880.02", std::nullopt,
         "880.0200 MHz is outside the receiver's bands (25-512, 806-956 without 824-849 and "
         "869-894, 1240-1300 MHz)"},
        {"moved out of a band by the grid", "512.004", std::nullopt,
         "512.0050 MHz is outside the receiver's bands (25-512, 806-956 without 824-849 and "
         "869-894, 1240-1300 MHz)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Entry<long> entry = FrequencyEntry(row.typed);
        EXPECT_EQ(entry.value, row.units);
        // The taken cases must also give an empty note when nothing was moved, so a needless
        // remark fails the test.
        EXPECT_EQ(row.units ? entry.note : entry.reason, row.said);
    }
}

TEST(CellEntries, TagsToneModeDelayAndFlagsAsTheRulesTakeThem) {
    EXPECT_EQ(TagEntry("FIRE/DISPATCH").value, "FIRE/DISPATCH");
    EXPECT_EQ(TagEntry("").value, "");
    // A tag of nothing but blanks becomes empty, while blanks around other text are kept, as the
    // next line shows.
    EXPECT_EQ(TagEntry("    ").value, "");
    EXPECT_EQ(TagEntry(" FIRE ").value, " FIRE ");
    EXPECT_EQ(TagEntry("Tower").reason,
              "Tag \"Tower\" holds lower-case letters, which the scanner is not known to take");
    EXPECT_EQ(TagEntry("A\\B").reason,
              "Tag \"A\\B\" holds \"\\\", which displays of this kind often show as another sign");
    EXPECT_EQ(TagEntry("ABCDEFGHIJKLMNOPQ").reason,
              "Tag \"ABCDEFGHIJKLMNOPQ\" has 17 characters, 16 at most");

    // What ToneText writes for a code has to be read back as the same code. A copied row or a
    // saved table depends on that round trip.
    for (int code : ToneCodes()) {
        SCOPED_TRACE(code);
        ASSERT_EQ(ToneEntry(ToneText(code)).value, code);
    }
    // The shorter forms are read too: a tone without its Hz, and D in place of DCS. A tone that is
    // merely close is refused, so 88.4 Hz is not rounded to 88.5.
    EXPECT_EQ(ToneEntry("88.5").value, 8);
    EXPECT_EQ(ToneEntry("D023").value, 39);
    EXPECT_EQ(ToneEntry("none").value, 0);
    EXPECT_EQ(ToneEntry(ToneText(150)).value, 150);
    EXPECT_EQ(ToneEntry("88.4 Hz").reason,
              "\"88.4 Hz\" is not one of the scanner's 38 CTCSS tones");
    EXPECT_EQ(ToneEntry("DCS 024").reason, "\"DCS 024\" is not one of the scanner's 104 DCS codes");
    EXPECT_FALSE(ToneEntry("loud").value);

    EXPECT_EQ(ModeEntry("nfm").value, ChannelMode::Nfm);
    EXPECT_EQ(ModeEntry("USB").reason, "\"USB\" is not a mode: AUTO, AM, NFM, FM or WFM");
    // The text of each choice reads back as the same delay. That includes the difference between a
    // delay that is off, one that is on, and one with a time.
    for (const ChannelDelay& delay : DelayChoices()) {
        SCOPED_TRACE(DelayText(delay));
        EXPECT_EQ(DelayEntry(DelayText(delay)).value, delay);
    }
    EXPECT_EQ(DelayChoices().size(), 9U);
    EXPECT_FALSE(DelayEntry("+3").value);
    // Case and blanks around the word are ignored, but no other words are taken for on or off. The
    // first argument is the name that the reason begins with.
    EXPECT_EQ(FlagEntry("Lockout", " ON ").value, true);
    EXPECT_EQ(FlagEntry("Lockout", "yes").reason, "Lockout \"yes\" is neither on nor off");
    // 1465125 divides by 125 but not by 50, so its step is 12.5 kHz. 1465250 divides by both, and
    // then 5 kHz is given. An empty channel has no step.
    EXPECT_EQ(StepText(1465125), "12.5K");
    EXPECT_EQ(StepText(1465250), "5K");
    EXPECT_EQ(StepText(0), "");
}

// The channels' contents after a move, by where each one started.
std::map<int, int> Places(const MemoryImage& image) {
    std::map<int, int> places;
    for (int channel = 1; channel <= scanner::kChannels; ++channel) {
        // The move test gives every channel its own number as units, so the map reads as channel
        // to starting channel, and the values fit an int.
        places[channel] = static_cast<int>(image.at(channel).units);
    }
    return places;
}

TEST(MoveChannels, TheMovedLandInOrderAndTheDisplacedTakeTheirPlaces) {
    MemoryImage image;
    for (int channel = 1; channel <= scanner::kChannels; ++channel) {
        image.set(channel, At(channel)); // a channel's units name where it started
    }
    struct Case {
        const char* name;
        std::vector<int> moved;
        int to;
        std::map<int, int> after; // channel -> where its content started, where it changed
    };
    // Scattered channels close up: 5, 9 and 12 moved to 5 land on 5, 6 and 7. Channel 5 is already
    // there, so it is not listed; what stood on 6 and 7 goes to the freed places 9 and 12.
    // Likewise 3, 4 and 5 moved to 2 push the content of 2 down to 5.
    const std::vector<Case> cases = {
        {"one down by one", {3}, 4, {{3, 4}, {4, 3}}},
        {"a block up by one", {3, 4, 5}, 2, {{2, 3}, {3, 4}, {4, 5}, {5, 2}}},
        {"a block into another bank", {1, 2}, 101, {{1, 101}, {2, 102}, {101, 1}, {102, 2}}},
        {"scattered channels together", {5, 9, 12}, 5, {{6, 9}, {7, 12}, {9, 6}, {12, 7}}},
        {"onto itself", {10, 11}, 10, {}},
        {"to the last channels", {1}, 500, {{1, 500}, {500, 1}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto changes = MoveChannels(image, row.moved, row.to);
        ASSERT_TRUE(changes);
        // MoveChannels leaves the image as it is and returns the changes. They are applied to a
        // copy, so that every case starts from the same order.
        MemoryImage moved = image;
        for (const ChannelChange& change : *changes) {
            moved.set(change.channel, change.after);
        }
        // The expectation starts from the unmoved image, so channels a case does not list must
        // stay where they were. A content lost or doubled anywhere in the 500 would show.
        std::map<int, int> expected = Places(image);
        for (const auto& [channel, from] : row.after) {
            expected[channel] = from;
        }
        EXPECT_EQ(Places(moved), expected);
    }
    // Two channels from 500 on would need a channel 501, so the whole move is refused and not cut
    // short.
    EXPECT_FALSE(MoveChannels(image, {1, 2}, 500)); // past channel 500
    EXPECT_FALSE(MoveChannels(image, {}, 3));
}

TEST(PlaceChannels, TogetherWithTheirGapsOrWhyTheyDoNotFit) {
    // The gap at 3 and 4 is deliberate: the list holds three channels but spans five, and it is
    // the span that has to fit.
    const std::vector<ChannelChange> list = {{1, At(1465250)}, {2, At(1465300)}, {5, At(1465500)}};
    std::vector<ChannelChange> sixty;
    for (int channel = 1; channel <= 60; ++channel) {
        sixty.push_back({channel, At(1465250)});
    }
    struct Case {
        const char* name;
        const std::vector<ChannelChange>* channels;
        Placement placement;
        std::vector<int> at;
        std::string problem;
    };
    using Kind = Placement::Kind;
    // A placement is its kind, a first channel and a bank counted from 0, with zero for the part
    // its kind does not use. From channel 101 all numbers shift by 100, so 5 lands on 105. From
    // 496 the last lands on 500, and from 497 it would be 501, which is refused.
    const std::vector<Case> cases = {
        {"at their own channels", &list, {Kind::OwnChannels, 0, 0}, {1, 2, 5}, ""},
        {"from channel 101", &list, {Kind::FromChannel, 101, 0}, {101, 102, 105}, ""},
        {"into bank C", &list, {Kind::IntoBank, 0, 2}, {101, 102, 105}, ""},
        {"to the very end", &list, {Kind::FromChannel, 496, 0}, {496, 497, 500}, ""},
        {"past channel 500",
         &list,
         {Kind::FromChannel, 497, 0},
         {},
         "the list spans 5 channels (1-5): from channel 497 it would pass channel 500"},
        {"more than a bank",
         &sixty,
         {Kind::IntoBank, 0, 2},
         {},
         "the list spans 60 channels (1-60): bank C (101-150) holds 50"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Placed placed = PlaceChannels(*row.channels, row.placement);
        std::vector<int> at;
        for (const ChannelChange& change : placed.changes) {
            at.push_back(change.channel);
        }
        EXPECT_EQ(at, row.at);
        EXPECT_EQ(placed.problem, row.problem);
    }
    // The contents must move with the numbers: the last change placed still carries the units of
    // channel 5 of the list.
    EXPECT_EQ(PlaceChannels(list, {Kind::IntoBank, 0, 9}).changes.back().after.units, 1465500);
}

TEST(FindChannel, ByFrequencyOrTagFromTheNextChannelRound) {
    MemoryImage image;
    image.set(3, At(1465250, "FIRE"));
    image.set(40, At(1550050, "POLICE"));
    image.set(200, At(1465200, "FIREBOAT"));
    struct Case {
        const char* query;
        int after;
        std::optional<int> found;
    };
    // The second number is the channel the search starts after, and it goes round past 500.
    // "146.52" also matches 146.5250, so after channel 200 it finds 3, not 200 again. "155.0063"
    // finds 155.0050 because the query is moved onto the grid as well. Tags match in any case and
    // by a part, and a blank query finds nothing.
    const std::vector<Case> cases = {
        {"146.525", 0, 3},        {"146.52", 3, 200},      {"146.52", 200, 3},
        {"155.0063", 0, 40},      {"fire", 3, 200},        {"POL", 0, 40},
        {"446", 0, std::nullopt}, {"  ", 0, std::nullopt}, {"fire", 200, 3},
    };
    for (const Case& row : cases) {
        // The query alone would not tell the cases apart, since some are repeated with another
        // starting channel.
        SCOPED_TRACE(std::string(row.query) + " after " + std::to_string(row.after));
        EXPECT_EQ(FindChannel(image, row.query, row.after), row.found);
    }
}

} // namespace
} // namespace veldrix
