/*
 * Checks how a command line becomes an Invocation, a request for help or the version, or a
 * UsageError, the alternatives held by Parsed. Good lines go through Parse, which reports an
 * unexpected usage error; bad lines are handed to ParseArguments directly and matched against part
 * of the message. Two further tests walk the tables of commands and options, so that the help
 * text, the commands and the options they take cannot drift apart.
 */
#include "cli/arguments.h"
#include "cli/command_rows.h"
#include "cli/options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veldrix::cli {
namespace {

// Splits at line feeds, and a last line without one still counts because the search result is
// capped at the size of the text. For "ab\nc" the first end is 2 and the second is 4, which gives
// ab and c. A closing line feed adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A usage error fails the test with its message, and an empty Invocation comes back so that the
// checks after it still run and report.
Invocation Parse(const std::vector<std::string>& args) {
    Parsed parsed = ParseArguments(args);
    if (auto* error = std::get_if<UsageError>(&parsed)) {
        ADD_FAILURE() << "usage error: " << error->message;
    }
    return std::get_if<Invocation>(&parsed) ? std::get<Invocation>(parsed) : Invocation{};
}

TEST(Arguments, CommandsWithTheirOptionsAnywhere) {
    // One line mixes the spellings: an option before the command, a value after a space and after
    // =, a short flag, and options after the operand. The order must make no difference.
    Invocation w = Parse({"--port", "3", "write", "list.txt", "--verify", "--only-changed",
                          "--report=out.txt", "-y", "--file-order", "--backup", "b.txt"});
    EXPECT_EQ(w.command, Command::Write);
    EXPECT_EQ(w.port, 3);
    EXPECT_EQ(w.input, "list.txt");
    EXPECT_TRUE(w.verify && w.onlyChanged && w.yes);
    EXPECT_EQ(w.report, "out.txt");
    EXPECT_EQ(w.order, ListOrder::FileOrder);
    EXPECT_EQ(w.backup, "b.txt");
    // Naming a backup file must not set the opposite flag, as the two options exclude each other.
    EXPECT_FALSE(w.noBackup);

    Invocation r = Parse(
        {"read", "-o", "-", "--channels", "20-30", "--device", "/dev/ttyUSB0", "--baud", "auto"});
    EXPECT_EQ(r.command, Command::Read);
    EXPECT_EQ(r.output, "-");
    EXPECT_EQ(r.channels.first, 20);
    EXPECT_EQ(r.channels.last, 30);
    EXPECT_EQ(r.device, "/dev/ttyUSB0");
    // auto is no number, so it sets a flag of its own and leaves baud without a value; a caller
    // has to look at both.
    EXPECT_TRUE(r.autoBaud);
    EXPECT_FALSE(r.baud);

    // A single number is a range of one channel, and with no option the range covers all 500.
    EXPECT_EQ(Parse({"read", "--channels", "7"}).channels.count(), 1);
    EXPECT_EQ(Parse({"read"}).channels.count(), 500);
    EXPECT_EQ(Parse({"probe", "--baud", "19200"}).baud, 19200);
    EXPECT_EQ(Parse({"write", "-"}).input, "-"); // standard input
    // After -- nothing is read as an option, which lets a line beginning with a dash be sent.
    EXPECT_EQ(Parse({"send", "--", "-x"}).line, "-x");
    EXPECT_EQ(Parse({"send", ""}).line, ""); // CR LF alone, as the window sends it
    EXPECT_EQ(Parse({"send", "RM AM"}).line, "RM AM");

    Invocation link = Parse({"ports", "link", "3", "/dev/ttyUSB0"});
    EXPECT_EQ(link.ports.kind, PortsAction::Kind::Link);
    EXPECT_EQ(link.ports.port, 3);
    EXPECT_EQ(link.ports.device, "/dev/ttyUSB0");
    EXPECT_EQ(Parse({"ports", "unlink", "32"}).ports.kind, PortsAction::Kind::Unlink);
    EXPECT_EQ(Parse({"ports"}).ports.kind, PortsAction::Kind::List);
}

// The accepted ends of the range, 1 and 500, are tried here; 0, 501 and a backwards range stand
// among the mistakes further down.
TEST(Arguments, ChannelRangesTakenUpToTheLastChannel) {
    struct Case {
        const char* name;
        const char* given;
        int first;
        int last;
    };
    const std::vector<Case> cases = {
        {"the last channel alone", "500", 500, 500}, {"every channel", "1-500", 1, 500},
        {"the first channel alone", "1", 1, 1},      {"up to the last", "499-500", 499, 500},
        {"one channel as a range", "7-7", 7, 7},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Invocation in = Parse({"read", "--channels", row.given});
        EXPECT_EQ(in.channels.first, row.first);
        EXPECT_EQ(in.channels.last, row.last);
    }
}

TEST(Arguments, HelpForTheProgramAndEachCommand) {
    // Help without a command carries nullopt, which tells the program's help from that of one
    // command. std::get throws if the result is of another kind, and the test then fails.
    EXPECT_EQ(std::get<HelpRequest>(ParseArguments({"--help"})).command, std::nullopt);
    EXPECT_EQ(std::get<HelpRequest>(ParseArguments({"diff", "-h"})).command, Command::Diff);
    // Asking for help with a mistake on the line still helps.
    EXPECT_EQ(std::get<HelpRequest>(ParseArguments({"write", "--bogus", "--help"})).command,
              Command::Write);
    EXPECT_TRUE(std::holds_alternative<VersionRequest>(ParseArguments({"--version"})));
    for (Command c : {Command::Ports, Command::Probe, Command::Read, Command::Write,
                      Command::Restore, Command::Diff, Command::Clear, Command::Send}) {
        SCOPED_TRACE(CommandName(c));
        EXPECT_NE(CommandHelp(c).find(std::string("veldrix-cli ") + CommandName(c)),
                  std::string::npos);
        // The two spaces before the name and the one after it tie the match to the command's entry
        // in the list, not to the name inside a longer word.
        EXPECT_NE(ProgramHelp().find(std::string("  ") + CommandName(c) + " "), std::string::npos);
    }
}

TEST(Arguments, EachCommandsHelpIsBuiltFromItsRow) {
    for (const CommandRow& row : CommandRows()) {
        SCOPED_TRACE(row.name);
        // Addresses are compared, not contents: a second row for the same command would be found
        // here, because RowOf can return just one of them.
        EXPECT_EQ(&RowOf(row.command), &row) << "one row per command";
        const std::string help = CommandHelp(row.command);
        for (const char* form : row.forms) {
            // A form may be the empty string, for a command that can stand alone; the space is
            // then left out so that no trailing blank is looked for.
            EXPECT_NE(help.find(std::string("veldrix-cli ") + row.name + (*form ? " " : "") + form),
                      std::string::npos)
                << "usage " << form;
        }
        for (const OptionUse& use : row.options) {
            const OptionRow* option = FindOption(use.name);
            ASSERT_NE(option, nullptr) << use.name << " is in the options' table";
            // Options of the connection are left out of a command's own list, since the connects
            // flag brings them in; listing one here as well would give it twice.
            EXPECT_FALSE(option->connection) << use.name << " comes with the connection";
            // An option with a short name is shown with both, the short one first, then a comma
            // and a space. Without one, the long name follows the indent directly.
            const std::string spelled =
                option->shortName != 0 ? std::string{'-', option->shortName, ',', ' '} : "";
            EXPECT_NE(help.find("\n  " + spelled + use.name), std::string::npos)
                << "an option line for " << use.name;
        }
        EXPECT_EQ(help.find("Connection (") != std::string::npos, row.connects);
        EXPECT_NE(ProgramHelp().find(std::string("  ") + row.name + "   "), std::string::npos);
        EXPECT_NE(ProgramHelp().find(row.summary), std::string::npos);
        for (const std::string& line : Lines(help + ProgramHelp())) {
            // Help must fit a terminal of 80 columns, so a longer summary in the table can fail
            // here.
            ASSERT_LE(line.size(), 80u) << line;
        }
    }
}

// An option counts as taken when a command lists it or, for one of the connection's, when some
// command connects. An entry that no command can use fails.
TEST(Arguments, EveryOptionIsTakenBySomeCommand) {
    for (const OptionRow& option : Options()) {
        SCOPED_TRACE(option.name);
        bool taken = false;
        for (const CommandRow& row : CommandRows()) {
            for (const OptionUse& use : row.options) {
                // One side is made a std::string so that the characters are compared, not the
                // addresses of two C strings.
                taken = taken || std::string(use.name) == option.name;
            }
            taken = taken || (option.connection && row.connects);
        }
        EXPECT_TRUE(taken);
        // The option it excludes is given by name, so a misspelled name would otherwise point at
        // nothing.
        if (option.excludes != nullptr) {
            EXPECT_NE(FindOption(option.excludes), nullptr);
        }
    }
}

// Each row gives a part of the message that must appear, so the wording around it may change.
// Limits are tried just past their ends, such as port 0 and 33, or channel 501 for --from, and
// options are given to commands that do not take them.
TEST(Arguments, MistakesAreUsageErrorsNamingTheProblem) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, "no command"},
        {"unknown command", {"program", "x"}, "unknown command 'program'"},
        {"unknown option", {"read", "--fast"}, "unknown option '--fast'"},
        {"option of another command", {"read", "--verify"}, "read takes no --verify"},
        {"yes on a read", {"read", "--yes"}, "read takes no --yes"},
        {"connection for ports", {"ports", "--port", "2"}, "ports takes no --port"},
        {"port zero", {"probe", "--port", "0"}, "from 1 to 32"},
        {"port 33", {"probe", "--port", "33"}, "from 1 to 32"},
        {"port with a fraction", {"probe", "--port", "2.5"}, "from 1 to 32"},
        {"port as the window's COM name", {"probe", "--port", "COM3"}, "from 1 to 32"},
        {"port and device", {"probe", "--port", "2", "--device", "/dev/x"}, "exclude"},
        {"other speed", {"probe", "--baud", "4800"}, "9600, 19200 or auto"},
        {"value missing", {"probe", "--baud"}, "--baud needs a value"},
        {"value on a flag", {"write", "l", "--verify=yes"}, "takes no value"},
        {"range backwards", {"read", "--channels", "30-20"}, "A-B or N"},
        {"range past 500", {"read", "--channels", "1-501"}, "A-B or N"},
        {"channel zero", {"read", "--channels", "0"}, "A-B or N"},
        {"range not numbers", {"read", "--channels", "a-b"}, "A-B or N"},
        {"write without a list", {"write"}, "write needs one LIST"},
        {"write with two lists", {"write", "a", "b"}, "not 'b' as well"},
        {"both orders", {"diff", "l", "--sorted", "--file-order"}, "exclude"},
        {"backup and no backup", {"write", "l", "--no-backup", "--backup", "b"}, "exclude"},
        {"backup to standard output", {"write", "l", "--backup", "-"}, "needs a file name"},
        {"read with an operand", {"read", "x"}, "read takes no operands"},
        {"send without a line", {"send"}, "send needs one LINE"},
        {"send of two words unquoted", {"send", "RM", "AM"}, "quote"},
        {"send of two lines", {"send", "VR\rAC"}, "single line"},
        {"send with a line feed", {"send", "AC\n"}, "single line"},
        {"ports verb unknown", {"ports", "add", "3", "x"}, "'link' and 'unlink'"},
        {"ports link without device", {"ports", "link", "3"}, "ports link N DEVICE"},
        {"ports link to port 40", {"ports", "link", "40", "/dev/x"}, "1 to 32"},
        {"format unknown",
         {"read", "--format", "chirp"},
         "txt, csv, rigmem, spreadsheet or radioreference"},
        {"a format read only as a list",
         {"read", "--format", "spreadsheet"},
         "read writes txt, csv or rigmem, not spreadsheet"},
        {"--from past the last channel",
         {"write", "l", "--from", "501"},
         "--from takes a channel from 1 to 500, not '501'"},
        {"--from given to read", {"read", "--from", "3"}, "read takes no --from"},
        {"names in a TXT file", {"read", "--names"}, "--names needs --format csv or rigmem"},
        {"names given to write", {"write", "l", "--names"}, "write takes no --names"},
        {"fitting names on a read", {"read", "--fit-names"}, "read takes no --fit-names"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Parsed parsed = ParseArguments(row.args);
        // The kind is asserted before std::get, which would throw on a line that was wrongly
        // accepted; the assertion ends the test at that row.
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        EXPECT_NE(std::get<UsageError>(parsed).message.find(row.says), std::string::npos)
            << std::get<UsageError>(parsed).message;
    }
}

} // namespace
} // namespace veldrix::cli
