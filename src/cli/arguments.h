#pragma once
// The command line of veldrix-cli, read into one plain value. Nothing here opens a
// port or a file: a mistake in the arguments is found before anything is touched.

#include "channels/channel_lists.h"
#include "channels/scanner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veldrix::cli {

enum class Command {
    Ports,
    Probe,
    Read,
    Check,
    Write,
    Restore,
    Diff,
    Clear,
    Send,
    Backups,
    Monitor,
    Activity,
    Tag
};

// Standard input or output where a file name is expected.
inline constexpr const char* kStdio = "-";

struct ChannelRange {
    int first = 1;
    int last = scanner::kChannels;
    int count() const { return last - first + 1; }
};

enum class ListOrder {
    FileOrder, // as the file lists them
    Sorted,    // ascending by frequency
};

struct PortsAction {
    enum class Kind { List, Link, Unlink };
    Kind kind = Kind::List;
    int port = 0;       // Link, Unlink
    std::string device; // Link
};

struct Invocation {
    Command command = Command::Probe;

    // The port: a number as in the window, or a device; neither means the kept port.
    std::optional<int> port;
    std::optional<std::string> device;
    // The speed; neither (or auto) tries the kept speed first, then the other.
    std::optional<int> baud;
    bool autoBaud = false;

    bool yes = false; // changing the scanner needs no question

    std::string input;                 // write, diff: the list; restore: the backup (or "latest")
    std::string output = "-";          // read
    ChannelRange channels;             // read
    std::optional<ListOrder> order;    // as asked; none: the file's order
    std::optional<std::string> report; // write: the report file
    bool verify = false;
    bool onlyChanged = false;
    bool noBackup = false;
    std::optional<std::string> backup; // write: where the backup goes
    // read: the file's format (TXT when not given); check, write, diff: forced instead
    // of recognised by the list's first lines.
    std::optional<ListFormat> format;
    bool names = false;    // read: each channel's tag too (csv and rigmem always read them)
    bool fitNames = false; // check, write, diff: names that do not fit are made to
    // check, write, diff: a row with an empty name keeps the scanner's tag where its
    // frequency stays (without it, such a row clears the tag).
    bool keepNames = false;
    // check, write, diff: a CSV's rows that the scanner has no place for are left out
    // and said instead of refusing the list.
    bool skipUnfit = false;
    // check, write, diff: a list in the file's order (TXT, a spreadsheet's without a
    // channel column, a database's export) goes to channels from this one on.
    std::optional<int> firstChannel;
    std::string line; // send
    PortsAction ports;
    bool findPorts = false;      // ports --find: the scanner looked for on every port
    bool take = false;           // backups: take one now
    std::optional<int> keep;     // backups: remove all but the newest N whole ones
    std::optional<int> keepDays; // backups: remove the whole ones older than N days

    // monitor: how long (none: until a signal stops it), JSON Lines instead of CSV,
    // the shortest transmission kept, the channel table from a file instead of the
    // scanner. The log is `output`.
    std::optional<std::int64_t> forMs;
    bool jsonLines = false;
    std::int64_t minHitMs = 0;
    std::optional<std::string> channelsFrom;
    // activity: the logs, the picture, and the table by hour or day instead of by channel.
    enum class Per { Channel, Hour, Day };
    std::vector<std::string> logs;
    std::optional<std::string> svg;
    Per per = Per::Channel;
    bool byAirtime = false; // activity: the rows the most airtime first
    // tag: the channel, and its new tag as typed; or --clear, or --undo (the tag the
    // latest change of the channel replaced, from the tag log).
    int tagChannel = 0;
    std::optional<std::string> tagText;
    bool clearTag = false;
    bool undoTag = false;
    // activity: the channel table is `channelsFrom`; its quiet channels are named.
};

struct HelpRequest {
    std::optional<Command> command; // empty: the program's own help
};
struct VersionRequest {};
struct UsageError {
    std::string message;
    std::optional<Command> command; // whose help to point at
};

using Parsed = std::variant<Invocation, HelpRequest, VersionRequest, UsageError>;

// Options may stand before or after the command word; "--" ends them, and "-"
// is an operand (standard input or output). Long options take "--name VALUE" or
// "--name=VALUE".
Parsed ParseArguments(const std::vector<std::string>& args);

const char* CommandName(Command command);
std::string ProgramHelp();
std::string CommandHelp(Command command);

} // namespace veldrix::cli
