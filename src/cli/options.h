#pragma once
// veldrix-cli's options, one table for every command: how each is spelled, the
// value it takes, its help line and what it sets. Which commands take which is said
// by the commands' own rows (cli/command_rows.h).

#include "cli/arguments.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::cli {

// Sets an option's value in the invocation, whose command is known by then; the text
// of what is wrong with the value, if anything.
using ApplyOption = std::optional<std::string> (*)(Invocation& in, const std::string& value);

struct OptionRow {
    const char* name;            // "--output"
    char shortName = 0;          // 'o'; 0 for none
    const char* value = nullptr; // its value as the help writes it ("FILE"); nullptr: a flag
    const char* help = "";       // what it does, in a few words (wrapped by the help)
    ApplyOption apply = nullptr;
    bool connection = false;        // the port or the speed: taken by every command that connects
    const char* excludes = nullptr; // an option that cannot be given with this one
};

const std::vector<OptionRow>& Options();

// The option spelled `spelled` ("--output" or "-o"); nullptr when there is none.
const OptionRow* FindOption(std::string_view spelled);

// "--channels" reads "A-B" or "N": channels 1 to 500, A not after B.
std::optional<ChannelRange> ParseChannelRange(const std::string& text);
// A port number as the window numbers its ports.
std::optional<int> ParsePort(const std::string& text);

} // namespace veldrix::cli
