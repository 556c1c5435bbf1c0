// The help texts, built from the commands' rows and the options' table.
#include "cli/arguments.h"
#include "cli/command_rows.h"
#include "cli/options.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

constexpr std::size_t kWidth = 80;
// The options' helps begin two blanks after the longest option of up to this many
// characters; a longer one stands on a line of its own above its help.
constexpr std::size_t kLongestBeside = 17;

std::string WithoutTrailingBlanks(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// `words` in lines of at most kWidth characters (a longer word alone on its line), a
// blank between two; the first line begins with `head`, the others with `indent` blanks.
std::string Lay(const std::vector<std::string>& words, const std::string& head,
                std::size_t indent) {
    std::string text;
    std::string line = head;
    bool bare = true; // no word on the line yet
    for (const std::string& word : words) {
        if (!bare && line.size() + 1 + word.size() > kWidth) {
            text += WithoutTrailingBlanks(line) + "\n";
            line = std::string(indent, ' ');
            bare = true;
        }
        line += bare ? word : " " + word;
        bare = false;
    }
    return text + WithoutTrailingBlanks(line) + "\n";
}

// `text` laid out as Lay does, its words cut at blanks; a line end in `text` begins a
// new line there, after `indent` blanks.
std::string Wrap(std::string_view text, const std::string& head, std::size_t indent) {
    std::string out;
    std::string lineHead = head;
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::vector<std::string> words;
        for (std::size_t w = at; w < end;) {
            const std::size_t blank = std::min(text.find(' ', w), end);
            if (blank > w) {
                words.emplace_back(text.substr(w, blank - w));
            }
            w = blank + 1;
        }
        out += Lay(words, lineHead, indent);
        if (end >= text.size()) {
            return out;
        }
        lineHead = std::string(indent, ' ');
        at = end + 1;
    }
}

const OptionRow& Option(const char* name) {
    return *FindOption(name);
}

// "--report FILE"; `value` in place of the table's when a command writes it its own way.
std::string WithValue(const OptionRow& option, const char* value = nullptr) {
    value = value != nullptr ? value : option.value;
    return value != nullptr ? std::string(option.name) + " " + value : std::string(option.name);
}

// "-o, --output FILE"
std::string Spelling(const OptionRow& option, const char* value = nullptr) {
    return (option.shortName != 0 ? std::string{'-', option.shortName, ',', ' '} : std::string()) +
           WithValue(option, value);
}

struct OptionLine {
    const OptionRow* option;
    const char* help;
    const char* value = nullptr;
};

// Each option and its help, the helps in one column.
std::string OptionLines(const std::vector<OptionLine>& lines) {
    std::size_t widest = 0;
    for (const OptionLine& line : lines) {
        widest =
            std::max(widest, std::min(Spelling(*line.option, line.value).size(), kLongestBeside));
    }
    const std::size_t column = 2 + widest + 2;
    std::string text;
    for (const OptionLine& line : lines) {
        std::string head = "  " + Spelling(*line.option, line.value);
        if (head.size() + 2 > column) {
            text += head + "\n";
            head.clear();
        }
        head.resize(column, ' ');
        text += Wrap(line.help, head, column);
    }
    return text;
}

// "ports", "ports or probe", "ports, check or activity"
std::string Either(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : i + 1 == names.size() ? std::string(" ") + last + " " : ", ";
        text += names[i];
    }
    return text;
}

std::string ConnectionHelp() {
    std::vector<std::string> apart;
    std::string only; // "; backups with --take only"
    for (const CommandRow& row : CommandRows()) {
        if (!row.connects) {
            apart.push_back(row.name);
        } else if (row.connectsWith != nullptr) {
            only += std::string("; ") + row.name + " with " + row.connectsWith + " only";
        }
    }
    std::vector<OptionLine> lines;
    for (const OptionRow& option : Options()) {
        if (option.connection) {
            lines.push_back({&option, option.help});
        }
    }
    return "Connection (all but " + Either(apart, "and") + only + "):\n" + OptionLines(lines) +
           Wrap("Without --port or --device, the port where the scanner answered last (before "
                "that, the port the window saved); without --baud, the speed it answered at last "
                "and then the other, 9600 first at the start. Both are kept in "
                "~/.config/VELDRIX/veldrix-cli.conf once the scanner answers; the window's "
                "settings are never changed. Once the scanner has answered, QUF, RIF and IDF "
                "turn off the reports it would send unasked; a squelch report (+ or -) that "
                "comes all the same is never taken for an answer.",
                "", 0);
}

// Whether some form of `row` names `option` as an operand would be ("N --clear").
bool InAForm(const CommandRow& row, std::string_view option) {
    return std::any_of(row.forms.begin(), row.forms.end(), [option](const char* form) {
        const std::string_view text = form;
        const std::size_t at = text.find(option);
        return at != std::string_view::npos &&
               (at + option.size() == text.size() || text[at + option.size()] == ' ');
    });
}

// The usage's words after the command's name: its operands, then each option in
// brackets (but those a form names), an option followed by the one it excludes as a
// choice of the two.
std::vector<std::string> UsageWords(const CommandRow& row, const char* form) {
    std::vector<std::string> words;
    for (std::string_view rest = form; !rest.empty();) {
        const std::size_t blank = std::min(rest.find(' '), rest.size());
        words.emplace_back(rest.substr(0, blank));
        rest.remove_prefix(std::min(blank + 1, rest.size()));
    }
    for (std::size_t i = 0; i < row.options.size(); ++i) {
        const OptionRow& option = Option(row.options[i].name);
        if (InAForm(row, option.name)) {
            continue;
        }
        std::string choice = WithValue(option, row.options[i].value);
        if (option.excludes != nullptr && i + 1 < row.options.size() &&
            std::string_view(row.options[i + 1].name) == option.excludes) {
            ++i;
            choice += " | " + WithValue(Option(row.options[i].name), row.options[i].value);
        }
        words.push_back("[" + choice + "]");
    }
    if (row.connects) {
        words.emplace_back("[connection]");
    }
    return words;
}

std::string Usage(const CommandRow& row) {
    std::string text;
    for (std::size_t i = 0; i < row.forms.size(); ++i) {
        const std::string head =
            std::string(i == 0 ? "usage: " : "       ") + "veldrix-cli " + row.name + " ";
        text += Lay(UsageWords(row, row.forms[i]), head, head.size());
    }
    return text;
}

} // namespace

std::string ProgramHelp() {
    std::string text = "usage: veldrix-cli COMMAND [OPTIONS]\n";
    text += Wrap("Programs a Uniden UBC780XLT scanner from a terminal or a script, with the "
                 "same rules and files as the VELDRIX window.",
                 "", 0);
    text += "\nCommands:\n";
    std::size_t widest = 0;
    for (const CommandRow& row : CommandRows()) {
        widest = std::max(widest, std::string_view(row.name).size());
    }
    for (const CommandRow& row : CommandRows()) {
        std::string head = std::string("  ") + row.name;
        head.resize(2 + widest + 3, ' ');
        text += Wrap(row.summary, head, head.size());
    }
    text += "\n";
    text += ConnectionHelp();
    text += "\n";
    text += Wrap("Results go to standard output, messages to standard error. 'veldrix-cli "
                 "COMMAND --help' tells more of each command.",
                 "", 0);
    text += "\n";
    text += Wrap("Exit status: 0 done; 1 declined, refused by the scanner (NG, ERR), (diff) "
                 "a frequency or tag different or (check) lines not used;\n"
                 "2 wrong arguments or a missing --yes; 3 scanner not found, not answering or "
                 "gone, or a read or backup not whole; 4 verify failed; 5 file error or a list "
                 "refused; 129, 130, 131 or 143 "
                 "stopped by a hang-up, Ctrl-C, SIGQUIT or SIGTERM (monitor: 0, since a signal "
                 "is how a watch ends).\n"
                 "When several apply, the first of 129/130/131/143, 2, 3, 5, 4, 1 wins.",
                 "", 0);
    return text;
}

std::string CommandHelp(Command command) {
    const CommandRow& row = RowOf(command);
    std::string text = Usage(row);
    text += Wrap(row.about, "", 0);
    std::vector<OptionLine> lines;
    for (const OptionUse& use : row.options) {
        const OptionRow& option = Option(use.name);
        lines.push_back({&option, use.help != nullptr ? use.help : option.help, use.value});
    }
    text += OptionLines(lines);
    if (*row.after != '\0') {
        text += Wrap(row.after, "", 0);
    }
    if (row.connects) {
        text += "\n" + ConnectionHelp();
    }
    return text;
}

} // namespace veldrix::cli
