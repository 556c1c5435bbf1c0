// The telnet stream: data and commands apart, whatever the pieces.
#include "platform/net/telnet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::net::telnet {
namespace {

// Takes ints so that values above 127 and zeros can be written as plain numbers. Each one is
// narrowed to a char and appended by itself, so a 0 becomes a byte of the string and does not end
// it, as it would when a string is built from a C literal.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) {
        out += static_cast<char>(b);
    }
    return out;
}

struct Read {
    std::string data;
    std::vector<Command> commands;
};

// Gives the stream to a fresh reader in one call. The data comes back as the return value, while
// the commands are appended to the vector passed in.
Read Whole(std::string_view stream, bool binary) {
    Reader reader;
    reader.setBinary(binary);
    Read read;
    read.data = reader.feed(stream, read.commands);
    return read;
}

// The same stream a byte at a time, and cut in two at every place.
void ExpectSameInAnyPieces(std::string_view stream, bool binary, const Read& whole) {
    // The cut runs from 0 up to and including the size, so the first and last rounds feed one
    // empty piece, which must change nothing. Each cut needs a new reader, because a reader
    // carries an unfinished command over from one feed to the next.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        Reader reader;
        reader.setBinary(binary);
        Read read;
        read.data = reader.feed(stream.substr(0, cut), read.commands);
        read.data += reader.feed(stream.substr(cut), read.commands);
        EXPECT_EQ(read.data, whole.data) << "cut at " << cut;
        EXPECT_EQ(read.commands, whole.commands) << "cut at " << cut;
    }
    // Single bytes make the reader carry its state over several feeds in a row: the opening 255,
    // 250, 44 of a subnegotiation arrives here in three calls.
    Reader reader;
    reader.setBinary(binary);
    Read read;
    for (char c : stream) {
        read.data += reader.feed(std::string_view(&c, 1), read.commands);
    }
    EXPECT_EQ(read.data, whole.data);
    EXPECT_EQ(read.commands, whole.commands);
}

TEST(TelnetReader, CutsDataFromCommands) {
    struct Row {
        const char* name;
        std::string stream;
        bool binary;
        std::string data;
        std::vector<Command> commands;
    };
    // In the expected commands, a subnegotiation's option stands apart from its payload, and
    // doubled 255s are already single: after 250, 44 the bytes 101, 0, 0, 255, 255, 255, 255 give
    // option 44 and the payload 101, 0, 0, 255, 255. The closing 255, 240 belongs to neither.
    const std::vector<Row> rows = {
        {"data alone", "VR1.00\r", true, "VR1.00\r", {}},
        {"a doubled IAC is one 255", Bytes({'A', 255, 255, 'B'}), true, Bytes({'A', 255, 'B'}), {}},
        {"ser2net's greeting",
         Bytes({255, 251, 3,   255, 253, 3,   255, 251, 1,   255, 254,
                1,   255, 253, 0,   255, 251, 0,   255, 253, 44}),
         false,
         "",
         {{kWill, 3, {}},
          {kDo, 3, {}},
          {kWill, 1, {}},
          {kDont, 1, {}},
          {kDo, 0, {}},
          {kWill, 0, {}},
          {kDo, 44, {}}}},
        {"a subnegotiation between data",
         "OK\r" + Bytes({255, 250, 44, 101, 0, 0, 75, 0, 255, 240}) + "NG\r",
         true,
         "OK\rNG\r",
         {{kSb, 44, Bytes({101, 0, 0, 75, 0})}}},
        {"a doubled IAC inside a subnegotiation",
         Bytes({255, 250, 44, 101, 0, 0, 255, 255, 255, 255, 255, 240}),
         true,
         "",
         {{kSb, 44, Bytes({101, 0, 0, 255, 255})}}},
        {"NOP and go-ahead are dropped", Bytes({'A', 255, 241, 'B', 255, 249}), true, "AB", {}},
        {"a NUL after a bare CR is telnet's, not text",
         Bytes({'O', 'K', '\r', 0, 'N'}),
         false,
         "OK\rN",
         {}},
        {"in binary the NUL is data",
         Bytes({'O', 'K', '\r', 0}),
         true,
         Bytes({'O', 'K', '\r', 0}),
         {}},
        {"a subnegotiation never ended is taken at the next command",
         Bytes({255, 250, 44, 107, 0, 255, 251, 3, 'X'}),
         true,
         "X",
         {{kSb, 44, Bytes({107, 0})}, {kWill, 3, {}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read whole = Whole(row.stream, row.binary);
        EXPECT_EQ(whole.data, row.data);
        EXPECT_EQ(whole.commands, row.commands);
        // The whole reading has been checked against the row by now, so a failure in here points
        // to the cutting and not to the decoding.
        ExpectSameInAnyPieces(row.stream, row.binary, whole);
    }
}

// The payload stops growing at kLongestSubnegotiation. The rest of the 100000 characters is
// dropped: it neither turns up as data nor starts a second command, and the one command is still
// delivered.
TEST(TelnetReader, CutsAnEndlessSubnegotiationShort) {
    Reader reader;
    std::vector<Command> commands;
    std::string stream = Bytes({255, 250, 44});
    stream += std::string(100000, 'x');
    stream += Bytes({255, 240});
    EXPECT_EQ(reader.feed(stream, commands), "");
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_EQ(commands[0].payload.size(), kLongestSubnegotiation);
}

// A CR gets a NUL after it only outside binary mode and only when no LF follows, so "PM001\r\n"
// passes unchanged. A 255 is doubled in data and in a subnegotiation's payload, but not where it
// introduces a command.
TEST(TelnetWriter, DoublesIacAndPadsABareCr) {
    EXPECT_EQ(Data(Bytes({'A', 255, 'B'}), true), Bytes({'A', 255, 255, 'B'}));
    EXPECT_EQ(Data("PM001\r\n", false), "PM001\r\n");
    EXPECT_EQ(Data("PM001\r", false), Bytes({'P', 'M', '0', '0', '1', '\r', 0}));
    EXPECT_EQ(Data("PM001\r", true), "PM001\r");
    EXPECT_EQ(Negotiation(kWill, kComPort), Bytes({255, 251, 44}));
    // 65535 baud holds two 255s, each doubled.
    EXPECT_EQ(Subnegotiation(kComPort, Bytes({1, 0, 0, 255, 255})),
              Bytes({255, 250, 44, 1, 0, 0, 255, 255, 255, 255, 255, 240}));
}

// The second byte decides: 255, 255 is an escaped data byte and so no negotiation. A 255 alone
// counts as one, though nothing has followed it yet; an empty string does not.
TEST(TelnetWriter, TellsTelnetsFirstBytesFromTheScanners) {
    EXPECT_TRUE(BeginsWithNegotiation(Bytes({255, 251, 3})));
    EXPECT_TRUE(BeginsWithNegotiation(Bytes({255, 250, 44})));
    EXPECT_TRUE(BeginsWithNegotiation(Bytes({255})));
    EXPECT_FALSE(BeginsWithNegotiation("VR1.00\r"));
    EXPECT_FALSE(BeginsWithNegotiation("Port already in use\r\n"));
    EXPECT_FALSE(BeginsWithNegotiation(Bytes({255, 255})));
    EXPECT_FALSE(BeginsWithNegotiation(""));
}

} // namespace
} // namespace veldrix::net::telnet
