/*
 * Turns the argument list into an invocation, a help or version request, or one usage error. A
 * single pass sorts the words into command, operands and options, which are only collected because
 * the command may come after them. Once the whole line is read and nothing outranks it, Apply
 * checks the options against the command's row and lets the rows' own functions fill in the
 * invocation. The first problem found ends that step.
 */
#include "cli/arguments.h"

#include "cli/command_rows.h"
#include "cli/options.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

// One option as written, applied once the command is known.
struct Given {
    // Points at the row FindOption gave; not owned here.
    const OptionRow* option;
    std::string spelled; // "--port", "-o"
    std::string value;
};

UsageError Error(std::string message, std::optional<Command> command) {
    return UsageError{std::move(message), command};
}

bool Takes(const CommandRow& row, const OptionRow& option) {
    // Connection options are not listed per command: the row's connects flag admits them all at
    // once.
    if (option.connection) {
        return row.connects;
    }
    return std::any_of(row.options.begin(), row.options.end(), [&option](const OptionUse& use) {
        return option.name == std::string_view(use.name);
    });
}

// Two options that exclude each other, both given: what is wrong, the first named first.
std::optional<std::string> Excluded(const std::vector<Given>& given) {
    // Each given option is compared with the whole list, so it is enough that one row of a pair
    // names the other, in whichever order they were typed.
    for (const Given& g : given) {
        if (g.option->excludes == nullptr) {
            continue;
        }
        for (const Given& other : given) {
            if (other.option->name == std::string_view(g.option->excludes)) {
                return std::string(g.option->name) + " and " + other.option->name +
                       " exclude each other";
            }
        }
    }
    return std::nullopt;
}

// The invocation the command's row makes of the options and operands given.
std::variant<Invocation, UsageError> Apply(const CommandRow& row, const std::vector<Given>& given,
                                           const std::vector<std::string>& operands) {
    Invocation in;
    in.command = row.command;
    // Every option is checked against the command before any is applied, so a misplaced option is
    // reported ahead of a bad value in an earlier one.
    for (const Given& g : given) {
        if (!Takes(row, *g.option)) {
            return Error(std::string(row.name) + " takes no " + g.option->name, row.command);
        }
    }
    if (std::optional<std::string> problem = Excluded(given)) {
        return Error(*problem, row.command);
    }
    // Applied in the order typed; an option given twice reaches its apply function twice.
    for (const Given& g : given) {
        if (std::optional<std::string> problem = g.option->apply(in, g.value)) {
            return Error(*problem, row.command);
        }
    }
    // The row's check sees the invocation with all options in it but before the operands are
    // handed over.
    if (row.check != nullptr) {
        if (std::optional<std::string> problem = row.check(in)) {
            return Error(*problem, row.command);
        }
    }
    if (std::optional<std::string> problem = row.operands(in, operands)) {
        return Error(*problem, row.command);
    }
    return in;
}

} // namespace

const char* CommandName(Command command) {
    return RowOf(command).name;
}

Parsed ParseArguments(const std::vector<std::string>& args) {
    const CommandRow* row = nullptr;
    std::vector<std::string> operands;
    std::vector<Given> given;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;

    // The first mistake is kept, not returned at once: --help anywhere still helps.
    std::optional<UsageError> mistake;
    auto note = [&mistake](UsageError error) {
        if (!mistake) {
            mistake = std::move(error);
        }
    };
    // Reads row at the time of the call, so a mistake found before the command word names no
    // command.
    auto command = [&row]() -> std::optional<Command> {
        return row != nullptr ? std::optional<Command>(row->command) : std::nullopt;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and stays an operand; after "--" every word is
        // one.
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            // After a mistake no command is looked up, since the word may be the value of an
            // unknown option. So "--bogus read --help" asks for the program's help, not that of
            // read.
            if (row == nullptr && !mistake) {
                row = FindCommandRow(arg);
                if (row == nullptr) {
                    note(Error("unknown command '" + arg + "'", std::nullopt));
                }
            } else {
                operands.push_back(arg);
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        std::string spelled = arg;
        std::optional<std::string> value;
        const std::size_t equals = arg.find('=');
        // Only long options split, and at the first "=": "--output=a=b" gives the value "a=b". An
        // empty value after "=" still counts as given, so the next word is not taken for it.
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            spelled = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const OptionRow* option = FindOption(spelled);
        if (option == nullptr) {
            note(Error("unknown option '" + spelled + "'", command()));
            continue;
        }
        if (option->value != nullptr && !value) {
            if (i + 1 >= args.size()) {
                note(Error(spelled + " needs a value", command()));
                continue;
            }
            // The next word is the value whatever it looks like, and is skipped by the loop: in
            // "--output --help" no help is asked for.
            value = args[++i];
        } else if (option->value == nullptr && value) {
            note(Error(spelled + " takes no value", command()));
            continue;
        }
        given.push_back({option, spelled, value.value_or("")});
    }

    // Help outranks version, and both outrank a mistake, so neither needs a valid command line.
    if (help) {
        return HelpRequest{command()};
    }
    if (version) {
        return VersionRequest{};
    }
    if (mistake) {
        return *mistake;
    }
    if (row == nullptr) {
        return Error("no command given", std::nullopt);
    }
    std::variant<Invocation, UsageError> applied = Apply(*row, given, operands);
    if (auto* error = std::get_if<UsageError>(&applied)) {
        return *error;
    }
    return std::get<Invocation>(applied);
}

} // namespace veldrix::cli
