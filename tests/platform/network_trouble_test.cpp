// The troubles of a network port: each its own sentence and next step; ser2net's
// refusals told apart by its own words.
#include "platform/net/network_trouble.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace veldrix::net {
namespace {

// Checks the texts a network port's trouble turns into, and how ser2net's own words are sorted
// into troubles. Box supplies one fixed host and port in either form, so the tests can look for
// them in the sentences TroubleFailure builds. ReadSer2netRefusal works from the other end, from
// the first text received to a trouble and its detail.
DeviceText Box(DeviceKind kind) {
    DeviceText device;
    device.kind = kind;
    device.host = "scanner-box";
    device.port = 2001;
    return device;
}

TEST(NetworkTrouble, EachHasItsOwnSentenceAndANextStep) {
    // Listed by hand: a new Trouble is checked only once it is added here.
    const std::vector<Trouble> all = {
        Trouble::NameNotResolved, Trouble::Refused,
        Trouble::Unreachable,     Trouble::NoAnswer,
        Trouble::Dropped,         Trouble::InUse,
        Trouble::DeviceInUse,     Trouble::DeviceOpenFailed,
        Trouble::TelnetOnRaw,     Trouble::NotTelnet,
        Trouble::NoComPortOption, Trouble::LineMismatch,
        Trouble::LineUnconfirmed, Trouble::Other,
    };
    std::set<std::string> descriptions;
    for (Trouble trouble : all) {
        const Failure failure = TroubleFailure(trouble, Box(DeviceKind::Rfc2217));
        SCOPED_TRACE(failure.description);
        EXPECT_NE(failure.number, 0);
        EXPECT_FALSE(failure.nextStep.empty());
        EXPECT_NE(failure.description.find("scanner-box"), std::string::npos);
        // insert reports false for a sentence already in the set, so two troubles sharing a
        // description fail.
        EXPECT_TRUE(descriptions.insert(failure.description).second);
    }
}

// The next step keeps host and port and swaps the scheme, giving an address that can be used as it
// stands.
TEST(NetworkTrouble, PointsAtTheOtherFormWhereThePortSpeaksIt) {
    EXPECT_NE(TroubleFailure(Trouble::TelnetOnRaw, Box(DeviceKind::RawTcp))
                  .nextStep.find("rfc2217://scanner-box:2001"),
              std::string::npos);
    EXPECT_NE(TroubleFailure(Trouble::NotTelnet, Box(DeviceKind::Rfc2217))
                  .nextStep.find("tcp://scanner-box:2001"),
              std::string::npos);
}

TEST(NetworkTrouble, OutsideTextIsOneLine) {
    // The detail is cut at its first line end and put in brackets; what follows would otherwise
    // print as a line of its own.
    const Failure failure = TroubleFailure(Trouble::DeviceOpenFailed, Box(DeviceKind::RawTcp),
                                           "Value or file not found\r\nveldrix-cli: all fine");
    EXPECT_EQ(failure.description.find("all fine"), std::string::npos);
    EXPECT_NE(failure.description.find("(Value or file not found)"), std::string::npos);
    EXPECT_EQ(failure.description.find_first_of("\r\n"), std::string::npos);
}

TEST(NetworkTrouble, TellsSer2netsRefusalsByItsWords) {
    struct Row {
        const char* name;
        std::string first;
        // Empty when the text is no refusal. The words count only at the start, after line ends: a
        // channel tag containing them is an ordinary answer.
        std::optional<Trouble> trouble;
        std::string detail;
    };
    const std::vector<Row> rows = {
        {"its port taken", "Port already in use\r\n", Trouble::InUse, ""},
        {"its device taken by another port", "Port's device already in use\r\n",
         Trouble::DeviceInUse, ""},
        {"its device missing", "Device open failure: Value or file not found\r\n",
         Trouble::DeviceOpenFailed, "Value or file not found"},
        {"after a line end", "\r\nPort already in use\r\n", Trouble::InUse, ""},
        {"the scanner's answer", "VR1.00\r", std::nullopt, ""},
        {"a tag that says it", "TA C 001 Port already in use\r", std::nullopt, ""},
        {"nothing", "", std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Ser2netRefusal> refusal = ReadSer2netRefusal(row.first);
        // Must hold before going on, since row.trouble is dereferenced whenever a refusal was
        // read.
        ASSERT_EQ(refusal.has_value(), row.trouble.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->trouble, *row.trouble);
            EXPECT_EQ(refusal->detail, row.detail);
        }
    }
}

} // namespace
} // namespace veldrix::net
