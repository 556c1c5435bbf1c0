/*
 * Checks the rules for channel names: which characters a tag can show, how a misfit is put into
 * words, and how a name is changed until it fits. The tables hold the exact text expected, so a
 * new wording or order of reasons fails here. The functions are held to one another: the
 * explanation is empty just when the check says a name fits, and a fitted name has to pass that
 * same check.
 */
#include "channels/channel_names.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix {
namespace {

TEST(ShowableInTag, UpperCaseAsciiWithoutTheCsvSigns) {
    // The range runs past Latin-1, so accented letters must be refused too. From 0x20 to 0x5F
    // there are 64 characters; less the three signs, 61 pass.
    for (char32_t c = 0; c < 0x180; ++c) {
        const bool upperBlock = c >= 0x20 && c <= 0x5F;
        const bool csvSign = c == '"' || c == ',' || c == '\\';
        EXPECT_EQ(ShowableInTag(c), upperBlock && !csvSign) << "character " << unsigned(c);
    }
}

TEST(NameProblem, SaysWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected; // empty: fits
    };
    // Length counts characters, not bytes: fifteen letters and one accented letter take 17 bytes
    // and still draw no complaint about length. Reasons come in a fixed order, joined by
    // semicolons: length, unknown characters, control characters, backslash, CSV signs. A sign
    // that occurs twice is named once.
    const std::vector<Case> cases = {
        {"plain tag", "FIRE/DISPATCH", ""},
        {"signs and digits", "CH-16 (USCG) #2!", ""},
        {"exactly 16", "ABCDEFGHIJKLMNOP", ""},
        {"blanks count", "  AB  ", ""},
        {"17 characters", "ABCDEFGHIJKLMNOPQ",
         "Name \"ABCDEFGHIJKLMNOPQ\" has 17 characters, 16 at most"},
        {"lower case", "Tower",
         "Name \"Tower\" holds lower-case letters, which the scanner is not known to take"},
        {"comma", "FIRE, EMS",
         "Name \"FIRE, EMS\" holds \",\", which Hamlib's rigmem writes unquoted, breaking the "
         "file it saves"},
        {"comma and quote", "A,\"B\"",
         "Name \"A,\"B\"\" holds \",\" and \"\"\", which Hamlib's rigmem writes unquoted, "
         "breaking the file it saves"},
        {"backslash", "A\\B",
         "Name \"A\\B\" holds \"\\\", which displays of this kind often show as another sign"},
        {"signs above the upper-case block", "A{B}|~`",
         "Name \"A{B}|~`\" holds \"{\", \"}\", \"|\", \"~\" and \"`\", which the scanner is not "
         "known to take"},
        {"an accented letter is one character", "ABCDEFGHIJKLMNO\xC3\x89",
         "Name \"ABCDEFGHIJKLMNO\xC3\x89\" holds \"\xC3\x89\", which the scanner is not known to "
         "take"},
        {"not UTF-8", "A\xFF",
         "Name \"A\xFF\" holds \"\\xFF\", which the scanner is not known to take"},
        {"control character", "A\tB",
         "Name \"A\tB\" holds \"\\x09\", a control character, which has no place in a command "
         "line"},
        {"two control characters, one twice", "A\tB\x7F\t",
         "Name \"A\tB\x7F\t\" holds \"\\x09\" and \"\\x7F\", control characters, which have "
         "no place in a command line"},
        {"too long and lower case", "Flughafen Muenchen",
         "Name \"Flughafen Muenchen\" has 18 characters, 16 at most; holds lower-case letters, "
         "which the scanner is not known to take"},
        {"every reason at once", "Caf\xC3\xA9,\t\\ de la Gare",
         "Name \"Caf\xC3\xA9,\t\\ de la Gare\" has 18 characters, 16 at most; holds lower-case "
         "letters and \"\xC3\xA9\", which the scanner is not known to take; holds \"\\x09\", a "
         "control character, which has no place in a command line; holds \"\\\", which displays "
         "of this kind often show as another sign; holds \",\", which Hamlib's rigmem writes "
         "unquoted, breaking the file it saves"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NameProblem("Name", row.text), row.expected);
        EXPECT_EQ(CheckName(row.text).fits(), row.expected.empty());
    }
}

TEST(FitName, MakesEveryNameFit) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Some literals are split because a hex escape swallows the hex digits after it: in one piece,
    // the B after \xFF would become part of the escape. The cut comes after the replacements: a
    // sharp s turns into two letters first, and then 16 characters are kept.
    const std::vector<Case> cases = {
        {"a fitting name stays", "FIRE/DISPATCH", "FIRE/DISPATCH"},
        {"lower case raised", "Tower", "TOWER"},
        {"cut at 16", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP"},
        {"accents dropped", "Caf\xC3\xA9 Z\xC3\xBCrich", "CAFE ZURICH"},
        {"sharp s doubles, then cut",
         "STRA\xC3\x9F"
         "E 1234567890",
         "STRASSE 12345678"},
        {"CSV signs by look-alikes", "A,B \"C\" D\\E", "A;B 'C' D/E"},
        {"control character as blank", "A\tB", "A B"},
        {"beyond Latin-1",
         "R\xC3\xB8"
         "d \xE2\x98\x85",
         "ROD ?"},
        {"not UTF-8",
         "A\xFF"
         "B",
         "A?B"},
        {"empty", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string fitted = FitName(row.text);
        EXPECT_EQ(fitted, row.expected);
        EXPECT_TRUE(CheckName(fitted).fits());
        // Fitting a second time must change nothing, so a name that was already fitted can be
        // passed through again.
        EXPECT_EQ(FitName(fitted), fitted);
    }
}

TEST(Latin1ToUtf8, EachByteOneCharacter) {
    EXPECT_EQ(Latin1ToUtf8("TOWER"), "TOWER");
    EXPECT_EQ(Latin1ToUtf8("CAF\xC9"), "CAF\xC3\x89");
    // The explicit lengths keep the NUL byte, at which a plain literal would end. NUL stays one
    // byte and 0xFF becomes two, hence 3.
    EXPECT_EQ(Latin1ToUtf8(std::string("\x00\xFF", 2)), std::string("\x00\xC3\xBF", 3));
}

} // namespace
} // namespace veldrix
