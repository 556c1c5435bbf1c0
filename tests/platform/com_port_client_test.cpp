// The client's side of RFC 2217 against the bytes ser2net 4.3 sends (seen on the
// loopback), and against servers that answer otherwise.
#include "platform/net/com_port_client.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::net {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) {
        out += static_cast<char>(b);
    }
    return out;
}

// What ser2net sends the moment it accepts a telnet(rfc2217) connection.
const std::string kGreeting = Bytes(
    {255, 251, 3, 255, 253, 3, 255, 251, 1, 255, 254, 1, 255, 253, 0, 255, 251, 0, 255, 253, 44});

// The line settings for `baud`, as the client asks for them.
std::string Settings(int b3, int b2, int b1, int b0) {
    return Bytes({255, 250, 44, 1, b3, b2, b1, b0, 255, 240}) +
           Bytes({255, 250, 44, 2, 8, 255, 240}) + Bytes({255, 250, 44, 3, 1, 255, 240}) +
           Bytes({255, 250, 44, 4, 1, 255, 240}) + Bytes({255, 250, 44, 5, 1, 255, 240});
}

// The server's confirmations, as ser2net sends them after a modem-state notice.
std::string Confirmations(int b3, int b2, int b1, int b0, int parity = 1) {
    return Bytes({255, 250, 44, 107, 0, 255, 240}) +
           Bytes({255, 250, 44, 101, b3, b2, b1, b0, 255, 240}) +
           Bytes({255, 250, 44, 102, 8, 255, 240}) + Bytes({255, 250, 44, 103, parity, 255, 240}) +
           Bytes({255, 250, 44, 104, 1, 255, 240}) + Bytes({255, 250, 44, 105, 1, 255, 240});
}

TEST(ComPortClient, SaysNothingUntilTheServerHasSpoken) {
    ComPortClient client(9600);
    EXPECT_EQ(client.takeOutput(), "");
    EXPECT_EQ(client.stage(), ComPortClient::Stage::Waiting);
}

TEST(ComPortClient, AnswersSer2netsGreetingAndSetsTheLine) {
    ComPortClient client(19200);
    EXPECT_EQ(client.receive(kGreeting), "");
    // DO and WILL for no go-ahead, echo refused (its DONT ECHO changes nothing),
    // binary both ways, the COM port option taken with the line's settings at once.
    EXPECT_EQ(client.takeOutput(), Bytes({255, 253, 3, 255, 251, 3, 255, 254, 1, 255, 251, 0, 255,
                                          253, 0, 255, 251, 44}) +
                                       Settings(0, 0, 75, 0));
    EXPECT_EQ(client.stage(), ComPortClient::Stage::Negotiating);

    // ser2net's DO SGA again, after our WILL, changes nothing: no answer.
    EXPECT_EQ(client.receive(Bytes({255, 253, 3}) + Confirmations(0, 0, 75, 0)), "");
    EXPECT_EQ(client.takeOutput(), "");
    EXPECT_EQ(client.stage(), ComPortClient::Stage::Ready);

    // Then the scanner's bytes, and the program's, binary both ways.
    EXPECT_EQ(client.receive("VR1.00\r"), "VR1.00\r");
    EXPECT_EQ(client.send("VR\r\n"), "VR\r\n");
    EXPECT_EQ(client.send(Bytes({255})), Bytes({255, 255}));
}

TEST(ComPortClient, TheSameWhateverThePieces) {
    const std::string stream = kGreeting + Confirmations(0, 0, 37, 128) + "VR1.00\r";
    ComPortClient bytewise(9600);
    std::string data;
    std::string out;
    for (char c : stream) {
        data += bytewise.receive(std::string_view(&c, 1));
        out += bytewise.takeOutput();
    }
    EXPECT_EQ(data, "VR1.00\r");
    EXPECT_EQ(bytewise.stage(), ComPortClient::Stage::Ready);
    // Offered before the server asked, the option is taken once and the line set once.
    const std::string will = Bytes({255, 251, 44});
    EXPECT_EQ(out.find(will), out.rfind(will));
    EXPECT_EQ(out.find(Settings(0, 0, 37, 128)), out.rfind(Settings(0, 0, 37, 128)));
    EXPECT_NE(out.find(Settings(0, 0, 37, 128)), std::string::npos);
}

TEST(ComPortClient, OffersTheOptionToAServerThatDidNotAsk) {
    ComPortClient client(9600);
    client.receive(Bytes({255, 251, 3}));
    EXPECT_EQ(client.takeOutput(), Bytes({255, 253, 3, 255, 251, 44}));
    // Its DO answers our WILL: the settings follow, no second WILL.
    client.receive(Bytes({255, 253, 44}));
    EXPECT_EQ(client.takeOutput(), Settings(0, 0, 37, 128));
}

TEST(ComPortClient, EndsInTheServersRefusal) {
    struct Row {
        const char* name;
        std::vector<std::string> pieces; // as they arrive
        ComPortClient::Stage stage;
        std::string detail;
    };
    const std::vector<Row> rows = {
        {"a raw port's banner",
         {"ser2net port 2000\r\n"},
         ComPortClient::Stage::NotTelnet,
         "ser2net port 2000"},
        {"ser2net busy on a raw port",
         {"Port already in use\r\n"},
         ComPortClient::Stage::NotTelnet,
         "Port already in use"},
        {"the scanner itself, on a raw port",
         {"VR1.00\r"},
         ComPortClient::Stage::NotTelnet,
         "VR1.00"},
        {"telnet that refuses the option at once",
         {Bytes({255, 251, 3, 255, 254, 44})},
         ComPortClient::Stage::Refused,
         ""},
        {"telnet that refuses our offer",
         {Bytes({255, 251, 3}), Bytes({255, 254, 44})},
         ComPortClient::Stage::Refused,
         ""},
        {"another speed",
         {kGreeting, Confirmations(0, 0, 18, 192)},
         ComPortClient::Stage::Mismatch,
         "4800 baud"},
        {"another parity",
         {kGreeting, Confirmations(0, 0, 37, 128, 3)},
         ComPortClient::Stage::Mismatch,
         "even parity"},
        {"confirmations still to come",
         {kGreeting, Bytes({255, 250, 44, 101, 0, 0, 37, 128, 255, 240})},
         ComPortClient::Stage::Negotiating,
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ComPortClient client(9600);
        for (const std::string& piece : row.pieces) {
            client.receive(piece);
        }
        EXPECT_EQ(client.stage(), row.stage);
        EXPECT_EQ(client.detail(), row.detail);
    }
}

TEST(ComPortClient, SendsNothingToAPortThatIsNotTelnet) {
    ComPortClient client(9600);
    EXPECT_EQ(client.receive("Port already in use\r\n"), "Port already in use\r\n");
    EXPECT_EQ(client.takeOutput(), "");
}

} // namespace
} // namespace veldrix::net
