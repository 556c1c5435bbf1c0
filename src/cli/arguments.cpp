#include "cli/arguments.h"

#include "channels/scanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

namespace veldrix::cli {

namespace {

struct CommandInfo {
    Command command;
    const char* name;
    const char* help;
};

constexpr const char* kConnectionHelp =
    "Connection (every command but ports):\n"
    "  --port N         port N as the window numbers it (1-32): the COMn link in\n"
    "                   ~/.config/VELDRIX/ports, otherwise /dev/ttyS(N-1)\n"
    "  --device PATH    the serial device itself\n"
    "  --baud B         9600, 19200, or auto (the saved speed first, then the other)\n"
    "Without --port, --device or --baud, the port and speed the window last saved.\n";

const std::array<CommandInfo, 8> kCommands = {{
    {Command::Ports, "ports",
     "usage: veldrix-cli ports\n"
     "       veldrix-cli ports link N DEVICE\n"
     "       veldrix-cli ports unlink N\n"
     "Lists every serial device (with its maker, serial number, USB vendor:product and\n"
     "its stable /dev/serial/by-id name where known) and every COMn link of the window\n"
     "with where it points. 'link' makes or replaces the link for port N, pointing at\n"
     "DEVICE's stable by-id name when it has one; 'unlink' removes it.\n"},
    {Command::Probe, "probe",
     "usage: veldrix-cli probe [--port N | --device PATH] [--baud 9600|19200|auto]\n"
     "Asks the scanner for its version (VR), as the window's OPEN does, and prints the\n"
     "answer. With --baud auto it says at which speed the scanner answered.\n"},
    {Command::Read, "read",
     "usage: veldrix-cli read [-o FILE] [--channels A-B] [--format txt|csv|rigmem]\n"
     "                        [--names] [connection]\n"
     "Reads the scanner's channels, one line each, as the window's SAVE writes them.\n"
     "  -o, --output FILE  the file to write (default: standard output)\n"
     "  --channels A-B     only channels A to B (default 1-500); --channels N for one\n"
     "  --format F         txt: the window's read-back file (the default); csv: CHIRP's\n"
     "                     generic CSV, the channels that hold a frequency; rigmem: what\n"
     "                     Hamlib's 'rigmem save' writes, every channel with its tag\n"
     "  --names            read each channel's text tag too (csv; rigmem always does):\n"
     "                     one more exchange per channel, so it takes longer\n"
     "Ctrl-C stops after the channel being read; the file keeps the lines read.\n"},
    {Command::Write, "write",
     "usage: veldrix-cli write LIST [--sorted | --file-order] [--report FILE] [--verify]\n"
     "                         [--only-changed] [--no-backup | --backup FILE] [--yes]\n"
     "                         [--format txt|csv|rigmem] [--fit-names]\n"
     "Loads LIST as the window does (one frequency in MHz per line, or a report or\n"
     "read-back file), moves each frequency onto the scanner's grid and programs\n"
     "channels 1 to N, writing a report of the scanner's answers. A CSV list (CHIRP's\n"
     "generic CSV, or what Hamlib's rigmem saves) programs exactly the channels its\n"
     "rows name, each with its tag where the row gives a name.\n"
     "  --sorted, --file-order  the order of the channels of a TXT list (default: as\n"
     "                   the window's Sorted box was left)\n"
     "  --format F       read LIST as txt, csv (CHIRP) or rigmem, whatever its header\n"
     "  --fit-names      names too long or with characters the scanner cannot show are\n"
     "                   cut or replaced (and listed) instead of refusing the list\n"
     "  --report FILE    the report (default: Output.txt beside LIST)\n"
     "  --verify         read every programmed channel back and list those that differ\n"
     "  --only-changed   read channels 1 to N first and program only those that differ\n"
     "  --no-backup      do not save the scanner's channels first\n"
     "  --backup FILE    where to save them (default: a new file named by date and time\n"
     "                   in ~/.local/share/VELDRIX/backups)\n"
     "  -y, --yes        do not ask; needed when standard input is not a terminal\n"
     "Before anything is programmed, all 500 channels are read and saved (the backup);\n"
     "if that fails, nothing is programmed. When the list programs tags, the backup\n"
     "reads the tags too and keeps them beside it in a CSV that write takes back.\n"
     "LIST '-' is standard input.\n"},
    {Command::Restore, "restore",
     "usage: veldrix-cli restore BACKUP [--yes] [connection]\n"
     "Puts the scanner back as BACKUP (a backup or any read-back file) shows it: a file\n"
     "of all 500 channels clears the scanner first and programs every channel that held\n"
     "a frequency at its own number; a file of fewer channels programs just those.\n"
     "  -y, --yes        do not ask; needed when standard input is not a terminal\n"},
    {Command::Diff, "diff",
     "usage: veldrix-cli diff LIST [--sorted | --file-order] [--format txt|csv|rigmem]\n"
     "                        [--fit-names] [connection]\n"
     "Loads LIST as write does, reads its channels and prints every channel whose\n"
     "frequency differs (channel, list, scanner), and whose tag differs where the list\n"
     "names it, then a summary. Exit 0 when they are equal, 1 when they differ.\n"},
    {Command::Clear, "clear",
     "usage: veldrix-cli clear [--yes] [connection]\n"
     "Clears every channel of the scanner, as the window's CLEAR does.\n"
     "  -y, --yes        do not ask; needed when standard input is not a terminal\n"},
    {Command::Send, "send",
     "usage: veldrix-cli send LINE [connection]\n"
     "Sends one command line as the window's SEND does (LINE and CR LF) and prints the\n"
     "scanner's answer. Quote a LINE with blanks: veldrix-cli send 'RM AM'.\n"},
}};

const CommandInfo& Info(Command command) {
    return *std::find_if(kCommands.begin(), kCommands.end(),
                         [command](const CommandInfo& c) { return c.command == command; });
}

bool Connects(Command command) {
    return command != Command::Ports;
}

bool Changes(Command command) {
    return command == Command::Write || command == Command::Restore || command == Command::Clear;
}

bool LoadsList(Command command) {
    return command == Command::Write || command == Command::Diff;
}

bool ParseWhole(const std::string& text, int& value) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::optional<int> ParsePort(const std::string& text) {
    int port = 0;
    if (!ParseWhole(text, port) || port < scanner::kMinPort || port > scanner::kMaxPort) {
        return std::nullopt;
    }
    return port;
}

std::optional<ChannelRange> ParseRange(const std::string& text) {
    const std::size_t dash = text.find('-');
    ChannelRange range;
    if (dash == std::string::npos) {
        if (!ParseWhole(text, range.first)) {
            return std::nullopt;
        }
        range.last = range.first;
    } else if (!ParseWhole(text.substr(0, dash), range.first) ||
               !ParseWhole(text.substr(dash + 1), range.last)) {
        return std::nullopt;
    }
    if (range.first < 1 || range.last > scanner::kChannels || range.first > range.last) {
        return std::nullopt;
    }
    return range;
}

// One option as written, applied once the command is known.
struct Given {
    std::string name; // "--port", "-o"
    std::string value;
    bool hasValue = false;
};

struct OptionInfo {
    const char* longName;
    char shortName;
    bool takesValue;
    std::function<bool(Command)> allowed;
    // Applies the value; the text of what is wrong, if anything.
    std::function<std::optional<std::string>(Invocation&, const std::string&)> apply;
};

std::optional<std::string> Problem(const std::string& text) {
    return text;
}

const std::vector<OptionInfo>& Options() {
    static const std::vector<OptionInfo> table = {
        {"--port", 0, true, Connects,
         [](Invocation& in, const std::string& v) -> std::optional<std::string> {
             in.port = ParsePort(v);
             if (!in.port) {
                 return Problem("--port takes a port number from 1 to 32, not '" + v + "'");
             }
             return std::nullopt;
         }},
        {"--device", 0, true, Connects,
         [](Invocation& in, const std::string& v) -> std::optional<std::string> {
             if (v.empty()) {
                 return Problem("--device needs a path");
             }
             in.device = v;
             return std::nullopt;
         }},
        {"--baud", 0, true, Connects,
         [](Invocation& in, const std::string& v) -> std::optional<std::string> {
             if (v == "auto") {
                 in.autoBaud = true;
                 in.baud.reset();
             } else if (v == "9600" || v == "19200") {
                 in.baud = std::stoi(v);
                 in.autoBaud = false;
             } else {
                 return Problem("--baud takes 9600, 19200 or auto, not '" + v + "'");
             }
             return std::nullopt;
         }},
        {"--yes", 'y', false, Changes,
         [](Invocation& in, const std::string&) -> std::optional<std::string> {
             in.yes = true;
             return std::nullopt;
         }},
        {"--output", 'o', true, [](Command c) { return c == Command::Read; },
         [](Invocation& in, const std::string& v) -> std::optional<std::string> {
             if (v.empty()) {
                 return Problem("--output needs a file name ('-' for standard output)");
             }
             in.output = v;
             return std::nullopt;
         }},
        {"--channels", 0, true, [](Command c) { return c == Command::Read; },
         [](Invocation& in, const std::string& v) -> std::optional<std::string> {
             std::optional<ChannelRange> range = ParseRange(v);
             if (!range) {
                 return Problem("--channels takes A-B or N, channels from 1 to 500, not '" + v +
                                "'");
             }
             in.channels = *range;
             return std::nullopt;
         }},
        {"--sorted", 0, false, LoadsList,
         [](Invocation& in, const std::string&) -> std::optional<std::string> {
             if (in.order == ListOrder::FileOrder) {
                 return Problem("--sorted and --file-order exclude each other");
             }
             in.order = ListOrder::Sorted;
             return std::nullopt;
         }},
        {"--file-order", 0, false, LoadsList,
         [](Invocation& in, const std::string&) -> std::optional<std::string> {
             if (in.order == ListOrder::Sorted) {
                 return Problem("--sorted and --file-order exclude each other");
             }
             in.order = ListOrder::FileOrder;
             return std::nullopt;
         }},
        {"--report", 0, true, [](Command c) { return c == Command::Write; },
         [](Invocation& in, const std::string& v) -> std::optional<std::string> {
             if (v.empty()) {
                 return Problem("--report needs a file name ('-' for standard output)");
             }
             in.report = v;
             return std::nullopt;
         }},
        {"--verify", 0, false, [](Command c) { return c == Command::Write; },
         [](Invocation& in, const std::string&) -> std::optional<std::string> {
             in.verify = true;
             return std::nullopt;
         }},
        {"--only-changed", 0, false, [](Command c) { return c == Command::Write; },
         [](Invocation& in, const std::string&) -> std::optional<std::string> {
             in.onlyChanged = true;
             return std::nullopt;
         }},
        {"--no-backup", 0, false, [](Command c) { return c == Command::Write; },
         [](Invocation& in, const std::string&) -> std::optional<std::string> {
             if (in.backup) {
                 return Problem("--no-backup and --backup exclude each other");
             }
             in.noBackup = true;
             return std::nullopt;
         }},
        {"--format", 0, true, [](Command c) { return c == Command::Read || LoadsList(c); },
         [](Invocation& in, const std::string& v) -> std::optional<std::string> {
             in.format = ListFormatByName(v);
             if (!in.format) {
                 return Problem("--format takes txt, csv or rigmem, not '" + v + "'");
             }
             return std::nullopt;
         }},
        {"--names", 0, false, [](Command c) { return c == Command::Read; },
         [](Invocation& in, const std::string&) -> std::optional<std::string> {
             in.names = true;
             return std::nullopt;
         }},
        {"--fit-names", 0, false, LoadsList,
         [](Invocation& in, const std::string&) -> std::optional<std::string> {
             in.fitNames = true;
             return std::nullopt;
         }},
        {"--backup", 0, true, [](Command c) { return c == Command::Write; },
         [](Invocation& in, const std::string& v) -> std::optional<std::string> {
             if (in.noBackup) {
                 return Problem("--no-backup and --backup exclude each other");
             }
             if (v.empty() || v == kStdio) {
                 return Problem("--backup needs a file name");
             }
             in.backup = v;
             return std::nullopt;
         }},
    };
    return table;
}

const OptionInfo* FindOption(const std::string& name) {
    for (const OptionInfo& option : Options()) {
        if (name == option.longName ||
            (option.shortName != 0 && name == std::string{'-', option.shortName})) {
            return &option;
        }
    }
    return nullptr;
}

std::optional<Command> FindCommand(const std::string& word) {
    for (const CommandInfo& info : kCommands) {
        if (word == info.name) {
            return info.command;
        }
    }
    return std::nullopt;
}

UsageError Error(std::string message, std::optional<Command> command) {
    return UsageError{std::move(message), command};
}

// The operands after the command word.
std::optional<std::string> ApplyOperands(Invocation& in, const std::vector<std::string>& words) {
    const std::string name = CommandName(in.command);
    auto exactly = [&](std::size_t n, const char* what) -> std::optional<std::string> {
        if (words.size() == n) {
            return std::nullopt;
        }
        if (words.size() < n) {
            return name + " needs " + what;
        }
        return name + " takes " + what + ", not '" + words[n] + "' as well";
    };
    switch (in.command) {
    case Command::Ports:
        if (words.empty()) {
            return std::nullopt;
        }
        if (words[0] == "link") {
            if (words.size() != 3) {
                return std::string("ports link needs a port number and a device: ports link N "
                                   "DEVICE");
            }
            in.ports.kind = PortsAction::Kind::Link;
            in.ports.device = words[2];
        } else if (words[0] == "unlink") {
            if (words.size() != 2) {
                return std::string("ports unlink needs a port number: ports unlink N");
            }
            in.ports.kind = PortsAction::Kind::Unlink;
        } else {
            return "ports knows 'link' and 'unlink', not '" + words[0] + "'";
        }
        if (std::optional<int> port = ParsePort(words[1])) {
            in.ports.port = *port;
        } else {
            return "a port number is 1 to 32, not '" + words[1] + "'";
        }
        if (in.ports.kind == PortsAction::Kind::Link && in.ports.device.empty()) {
            return std::string("ports link needs a device");
        }
        return std::nullopt;
    case Command::Write:
    case Command::Diff:
        if (auto problem = exactly(1, "one LIST file")) {
            return problem;
        }
        in.input = words[0];
        return std::nullopt;
    case Command::Restore:
        if (auto problem = exactly(1, "one BACKUP file")) {
            return problem;
        }
        in.input = words[0];
        return std::nullopt;
    case Command::Send:
        if (auto problem = exactly(1, "one LINE (quote a line with blanks)")) {
            return problem;
        }
        // One line only: a line end inside would send a second command.
        if (words[0].find_first_of("\r\n") != std::string::npos) {
            return std::string("send takes a single line: LINE must not hold a CR or LF");
        }
        in.line = words[0];
        return std::nullopt;
    case Command::Probe:
    case Command::Read:
    case Command::Clear:
        return exactly(0, "no operands");
    }
    return std::nullopt;
}

} // namespace

const char* CommandName(Command command) {
    return Info(command).name;
}

Parsed ParseArguments(const std::vector<std::string>& args) {
    std::optional<Command> command;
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

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (!command && !mistake) {
                command = FindCommand(arg);
                if (!command) {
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
        Given g;
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            g.name = arg.substr(0, equals);
            g.value = arg.substr(equals + 1);
            g.hasValue = true;
        } else {
            g.name = arg;
        }
        const OptionInfo* option = FindOption(g.name);
        if (option == nullptr) {
            note(Error("unknown option '" + g.name + "'", command));
            continue;
        }
        if (option->takesValue && !g.hasValue) {
            if (i + 1 >= args.size()) {
                note(Error(g.name + " needs a value", command));
                continue;
            }
            g.value = args[++i];
            g.hasValue = true;
        } else if (!option->takesValue && g.hasValue) {
            note(Error(g.name + " takes no value", command));
            continue;
        }
        given.push_back(g);
    }

    if (help) {
        return HelpRequest{command};
    }
    if (version) {
        return VersionRequest{};
    }
    if (mistake) {
        return *mistake;
    }
    if (!command) {
        return Error("no command given", std::nullopt);
    }

    Invocation in;
    in.command = *command;
    for (const Given& g : given) {
        const OptionInfo* option = FindOption(g.name);
        if (!option->allowed(*command)) {
            return Error(std::string(CommandName(*command)) + " takes no " + option->longName,
                         command);
        }
        if (auto problem = option->apply(in, g.value)) {
            return Error(*problem, command);
        }
    }
    if (in.port && in.device) {
        return Error("--port and --device exclude each other", command);
    }
    if (in.names && in.format.value_or(ListFormat::Txt) == ListFormat::Txt) {
        return Error("--names needs --format csv or rigmem: a TXT file holds no names", command);
    }
    if (auto problem = ApplyOperands(in, operands)) {
        return Error(*problem, command);
    }
    return in;
}

std::string ProgramHelp() {
    std::string text =
        "usage: veldrix-cli COMMAND [OPTIONS]\n"
        "Programs a Uniden UBC780XLT scanner from a terminal or a script, with the same\n"
        "rules and files as the VELDRIX window.\n"
        "\n"
        "Commands:\n"
        "  ports     list serial devices and the window's COMn links; link or unlink one\n"
        "  probe     ask the scanner for its version\n"
        "  read      read the scanner's channels into a read-back file\n"
        "  write     program a list into the scanner (backup first, optional verify)\n"
        "  restore   put the scanner back as a backup shows it\n"
        "  diff      compare a list with the scanner's channels\n"
        "  clear     clear every channel of the scanner\n"
        "  send      send one command line and print the answer\n"
        "\n";
    text += kConnectionHelp;
    text += "\n"
            "Results go to standard output, messages to standard error. 'veldrix-cli COMMAND\n"
            "--help' tells more of each command.\n"
            "\n"
            "Exit status: 0 done; 1 declined, refused by the scanner, or (diff) different;\n"
            "2 wrong arguments or a missing --yes; 3 scanner not found, not answering or\n"
            "gone; 4 verify failed; 5 file error; 130 or 143 stopped by Ctrl-C or SIGTERM.\n";
    return text;
}

std::string CommandHelp(Command command) {
    std::string text = Info(command).help;
    if (Connects(command)) {
        text += "\n";
        text += kConnectionHelp;
    }
    return text;
}

} // namespace veldrix::cli
