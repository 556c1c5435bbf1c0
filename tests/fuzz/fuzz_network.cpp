// What a network peer sends, arbitrary: the telnet stream read in pieces, RFC 2217's
// client side answering it, and a device text read and written again.

#include "fuzz_check.h"
#include "platform/net/com_port_client.h"
#include "platform/net/device_text.h"
#include "platform/net/telnet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace veldrix::net;

// The program's data, written as telnet and read back, is itself; any cut of the way.
void CheckDataRoundTrip(std::string_view data, std::size_t cut) {
    for (bool binary : {true, false}) {
        const std::string wire = telnet::Data(data, binary);
        telnet::Reader reader;
        reader.setBinary(binary);
        std::vector<telnet::Command> commands;
        std::string read =
            reader.feed(std::string_view(wire).substr(0, cut % (wire.size() + 1)), commands);
        read += reader.feed(std::string_view(wire).substr(cut % (wire.size() + 1)), commands);
        FUZZ_CHECK(commands.empty(), "data written as telnet reads back as commands");
        // Without binary, a CR at the very end got its NUL, which the reader drops.
        FUZZ_CHECK(read == data, "data written as telnet does not read back as itself");
    }
}

// A server's bytes: the client answers a bounded amount, and the data it hands on does
// not depend on how the bytes were cut, once both took the stream for telnet.
void CheckClient(std::string_view stream, std::size_t cut) {
    ComPortClient whole(9600);
    const std::string wholeData = whole.receive(stream);
    const std::string wholeOut = whole.takeOutput();
    // Each command (3 bytes at least) is answered with 3 at most; the line is set once.
    FUZZ_CHECK(wholeOut.size() <= stream.size() + 64, "the client says more than it heard");
    FUZZ_CHECK(whole.stage() != ComPortClient::Stage::Waiting || stream.empty(),
               "the client still waits after the server spoke");
    if (whole.stage() == ComPortClient::Stage::NotTelnet) {
        FUZZ_CHECK(wholeOut.empty(), "the client spoke telnet to a server that did not");
        FUZZ_CHECK(wholeData == stream, "a raw port's bytes were not handed on as they came");
        return;
    }
    ComPortClient pieces(9600);
    const std::size_t at = cut % (stream.size() + 1);
    std::string data = pieces.receive(stream.substr(0, at));
    data += pieces.receive(stream.substr(at));
    if (pieces.stage() != ComPortClient::Stage::NotTelnet) {
        FUZZ_CHECK(data == wholeData, "the data depends on where the stream was cut");
    }
}

// A device text taken is written back as a text that reads as the same device.
void CheckDeviceText(std::string_view text) {
    const ParsedDevice parsed = ParseDeviceText(text);
    if (!parsed.device) {
        FUZZ_CHECK(!parsed.problem.empty(), "a device text refused without a reason");
        return;
    }
    if (!IsNetwork(*parsed.device)) {
        FUZZ_CHECK(parsed.device->path == text, "a path was not taken as it is");
        return;
    }
    for (char c : parsed.device->host) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(byte > 0x20 && byte != 0x7F && c != '/' && c != '@',
                   "a host holds a blank, a control character, '/' or '@'");
    }
    FUZZ_CHECK(parsed.device->port >= 1 && parsed.device->port <= 65535, "a port out of range");
    const ParsedDevice again = ParseDeviceText(DeviceName(*parsed.device));
    FUZZ_CHECK(again.device && *again.device == *parsed.device,
               "a device text written back reads as another");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t cut = size > 0 ? bytes[0] : 0;
    CheckDataRoundTrip(input, cut);
    CheckClient(input, cut);
    CheckDeviceText(input);
    return 0;
}
