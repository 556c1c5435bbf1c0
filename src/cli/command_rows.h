#pragma once
// One row per command of veldrix-cli: its name, its operands, the options it takes,
// its help and the function that runs it. The arguments are read by these rows and
// the help is built from them. A new command is a value of Command (arguments.h), its
// row in command_rows.cpp, and its Run function (declared in commands.h) in a file of
// its own; an option it needs and no command has yet is a row in options.cpp.

#include "cli/arguments.h"
#include "cli/environment.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::cli {

// Runs the command; the exit status, said on standard error when it is not 0.
using RunCommand = int (*)(Environment& env, const Invocation& in);

// Reads the words after the command's name into the invocation; what is wrong with
// them, if anything.
using ApplyOperands = std::optional<std::string> (*)(Invocation& in,
                                                     const std::vector<std::string>& words);
// Checks the invocation once every option and operand is in; what is wrong, if anything.
using CheckInvocation = std::optional<std::string> (*)(const Invocation& in);

// An option as one command takes it: by its name in the options' table, and, where the
// command means something of its own by it, its own help line.
struct OptionUse {
    const char* name;
    const char* help = nullptr;  // nullptr: the table's
    const char* value = nullptr; // the value as this command's help writes it; nullptr: the table's
};

struct CommandRow {
    Command command;
    const char* name;
    const char* summary; // the program's help: what it does, in a line
    // The operands as each usage line shows them ("LIST"; "" for none; "link N DEVICE").
    std::vector<const char*> forms;
    ApplyOperands operands;
    // The options it takes, in the order of its help; an option followed by the one it
    // excludes is shown as a choice of the two. The connection's come with `connects`.
    std::vector<OptionUse> options = {};
    bool connects = false;              // reaches the scanner: takes --port, --device and --baud
    const char* connectsWith = nullptr; // the option without which it does not ("--take")
    const char* about = "";             // the help's text after the usage
    const char* after = "";             // the help's text after the option lines
    RunCommand run = nullptr;
    CheckInvocation check = nullptr;
};

const std::vector<CommandRow>& CommandRows();
const CommandRow& RowOf(Command command);
// The command named `word`; nullptr when there is none.
const CommandRow* FindCommandRow(std::string_view word);

} // namespace veldrix::cli
