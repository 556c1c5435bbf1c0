#pragma once
// VELDRIX Desk's command line: [FILE], the connection options of veldrix-cli, and
// --help and --version, answered before any display is needed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::desk {

// Where the scanner is, as veldrix-cli is told it; nothing given: veldrix-cli's
// remembered connection.
struct Connection {
    std::optional<int> port;           // --port N, 1-32
    std::optional<std::string> device; // --device PATH
    std::optional<int> baud;           // --baud 9600|19200; nullopt: auto
};

struct DeskArguments {
    bool help = false;
    bool version = false;
    std::optional<std::string> file; // [FILE], opened at the start
    Connection connection;
    std::string error; // what is wrong with them, for standard error; empty when nothing
};

// Reads the arguments (without the program's name). Qt's own options (one dash,
// "-platform offscreen") are left to Qt: before Qt has taken them, `withFile` is false
// and words without a dash are passed over, since Qt's options take values; after,
// what is left are ours and at most one FILE. "--" ends the options.
DeskArguments ReadDeskArguments(const std::vector<std::string>& args, bool withFile);

// The text --help prints.
std::string DeskUsage();

// The one line that says VELDRIX Desk has no display (`why`: what was found), naming
// what works without one.
std::string DeskNoDisplayLine(std::string_view why);

// "port 3, speed auto", "/dev/ttyUSB0 at 9600 baud", "the remembered port, speed auto".
std::string ConnectionText(const Connection& connection);

} // namespace veldrix::desk
