/*
 * Defines the command line's options as one table and finds a row by the way it was spelled. A row
 * pairs its help texts with an `apply` function that checks the value, writes it into an
 * Invocation and returns either nothing or a sentence saying what is wrong. The readers for whole
 * numbers, ports and channel ranges stand before the table and serve its rows. `connection` and
 * `excludes` are plain data for the code that reads the table; no `apply` looks at another
 * option's field. The --format row does ask in.command, so the command must be in the Invocation
 * before options are applied.
 */
#include "cli/options.h"

#include "channels/scanner.h"
#include "monitor/time_text.h"
#include "platform/net/device_text.h"

#include <algorithm>
#include <charconv>

namespace veldrix::cli {

namespace {

// Takes decimal digits and nothing else. The check comes first because from_chars would accept a
// leading minus and stop quietly at the first character that is no digit; "-5", "+5", " 5" and
// "0x10" all fail here, while "007" gives 7.
bool ParseWhole(const std::string& text, int& value) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A number too large for an int, such as 99999999999, comes back with an error and fails too.
    // from_chars then leaves `value` as the caller set it.
    return ec == std::errc() && ptr == end;
}

using Problem = std::optional<std::string>;

// An empty Problem means that the value was taken; a string in it is the message.
const Problem kFine = std::nullopt;

} // namespace

std::optional<int> ParsePort(const std::string& text) {
    int port = 0;
    // Text that is no number and a number out of range give the same nullopt, so the caller needs
    // only one message for both. ParseWhole must stand first: the bounds mean something only once
    // `port` has been read.
    if (!ParseWhole(text, port) || port < scanner::kMinPort || port > scanner::kMaxPort) {
        return std::nullopt;
    }
    return port;
}

std::optional<ChannelRange> ParseChannelRange(const std::string& text) {
    // Splits at the first dash. "7" becomes 7 to 7 and "3-9" becomes 3 to 9; "-5" leaves an empty
    // first half and "1-2-3" a second half of "2-3", and ParseWhole refuses both.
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
    // Three tests are enough for both ends: first is at least 1, last is at most kChannels, and
    // first is not above last. A range given backwards, such as "9-3", is refused rather than
    // turned round.
    if (range.first < 1 || range.last > scanner::kChannels || range.first > range.last) {
        return std::nullopt;
    }
    return range;
}

// The table is built at the first call and lives until the program ends, so pointers into it stay
// good. Designated initialisers must keep the order in which OptionRow declares its fields, and a
// field left out keeps its default. An excluded pair is written on one of its two rows only
// (--port names --device, not the other way), so whoever looks for a conflict has to consider both
// rows.
const std::vector<OptionRow>& Options() {
    static const std::vector<OptionRow> table = {
        {
            .name = "--port",
            .value = "N",
            .help = "port N as the window numbers it (1-32): the COMn link in "
                    "~/.config/VELDRIX/ports, otherwise /dev/ttyS(N-1)",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // Stored before it is tested: a refused value leaves in.port empty, even where an
                // earlier --port had set it, so an Invocation is not to be used after a problem.
                // ParsePort goes by scanner::kMinPort and kMaxPort, while the help and the message
                // spell out 1 and 32; a change to the constants needs these texts changed too.
                in.port = ParsePort(v);
                if (!in.port) {
                    return "--port takes a port number from 1 to 32, not '" + v + "'";
                }
                return kFine;
            },
            .connection = true,
            .excludes = "--device",
        },
        {
            .name = "--device",
            .value = "PATH|tcp://HOST:PORT|rfc2217://HOST:PORT",
            .help = "the serial device itself, or the scanner that ser2net serves on another "
                    "machine: raw TCP (the speed set there) or telnet with RFC 2217 (the speed "
                    "set from here)",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                if (v.empty()) {
                    return "--device needs a path";
                }
                // Parsed here only to refuse a malformed device early, with the parser's own
                // words. What is kept is the text as given, not the parsed form.
                const net::ParsedDevice parsed = net::ParseDeviceText(v);
                if (!parsed.device) {
                    return "--device '" + v + "': " + parsed.problem;
                }
                in.device = v;
                return kFine;
            },
            .connection = true,
        },
        {
            .name = "--baud",
            .value = "9600|19200|auto",
            .help = "the speed; auto (the default) tries the speed the scanner answered at "
                    "last first, then the other",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // Both branches set autoBaud and baud together, so the last --baud applied wins
                // whole: 9600 followed by auto leaves no speed behind, and auto followed by 9600
                // turns the search off.
                if (v == "auto") {
                    in.autoBaud = true;
                    in.baud.reset();
                } else if (v == "9600" || v == "19200") {
                    // std::stoi cannot throw here, as the text is one of the two literals just
                    // compared.
                    in.baud = std::stoi(v);
                    in.autoBaud = false;
                } else {
                    return "--baud takes 9600, 19200 or auto, not '" + v + "'";
                }
                return kFine;
            },
            .connection = true,
        },
        {
            .name = "--yes",
            .shortName = 'y',
            .help = "do not ask; needed when standard input is not a terminal",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                // A row without `.value` is a plain switch: its `apply` leaves the string unnamed
                // and cannot fail.
                in.yes = true;
                return kFine;
            },
        },
        {
            .name = "--output",
            .shortName = 'o',
            .value = "FILE",
            .help = "the file to write (default: standard output)",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // Only an empty name is refused. "-" passes and is stored like a file name, so the
                // code that opens the output has to tell it apart.
                if (v.empty()) {
                    return "--output needs a file name ('-' for standard output)";
                }
                in.output = v;
                return kFine;
            },
        },
        {
            .name = "--channels",
            .value = "A-B",
            .help = "only channels A to B (default 1-500); --channels N for one",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // The limit tested is scanner::kChannels, but the 500 in the help and the message
                // is written out; --from below builds its message from the constant instead. The
                // range is copied into the Invocation only once it is known to be good, so a
                // refused one leaves in.channels as it was.
                std::optional<ChannelRange> range = ParseChannelRange(v);
                if (!range) {
                    return "--channels takes A-B or N, channels from 1 to 500, not '" + v + "'";
                }
                in.channels = *range;
                return kFine;
            },
        },
        {
            .name = "--sorted",
            .help = "a TXT list's channels in ascending frequency",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                // This row and --file-order write the same field, so if both were applied the
                // later would silently win; `excludes` marks the pair as a conflict instead.
                in.order = ListOrder::Sorted;
                return kFine;
            },
            .excludes = "--file-order",
        },
        {
            .name = "--file-order",
            .help = "a TXT list's channels in the file's order (the default)",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.order = ListOrder::FileOrder;
                return kFine;
            },
        },
        {
            .name = "--report",
            .value = "FILE",
            .help = "the report (default: Output.txt beside LIST)",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // As with --output, "-" is let through for standard output and only an empty name
                // is turned away.
                if (v.empty()) {
                    return "--report needs a file name ('-' for standard output)";
                }
                in.report = v;
                return kFine;
            },
        },
        {
            .name = "--verify",
            .help = "read every programmed channel back and list those whose frequency, tag, "
                    "mode, lockout, delay or attenuator differs from what was sent",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.verify = true;
                return kFine;
            },
        },
        {
            .name = "--only-changed",
            .help = "program only the channels where a part the list gives differs from what "
                    "the scanner holds (by the backup's read, or with --no-backup a read of "
                    "them first), with the lines for those parts alone",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.onlyChanged = true;
                return kFine;
            },
        },
        {
            .name = "--no-backup",
            .help = "do not save the scanner's channels first",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                // Leaves in.backup alone. The two are separate fields, so applying both rows would
                // ask for a backup file and for no backup at once; `excludes` names that conflict.
                in.noBackup = true;
                return kFine;
            },
            .excludes = "--backup",
        },
        {
            .name = "--backup",
            .value = "FILE",
            .help = "where to save the scanner's channels first (default: a new file named by date "
                    "and time in ~/.local/share/VELDRIX/backups)",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // "-" is refused along with the empty name, unlike for --output and --report: the
                // backup has to go to a named file.
                if (v.empty() || v == kStdio) {
                    return "--backup needs a file name";
                }
                in.backup = v;
                return kFine;
            },
        },
        {
            .name = "--take",
            .help = "read all 500 channels into a new backup in the backup folder",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.take = true;
                return kFine;
            },
        },
        {
            .name = "--keep",
            .value = "N",
            .help = "remove every whole backup but the newest N (partial ones are left)",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                int n = 0;
                // 0 is refused because keeping the newest 0 would mean removing every whole
                // backup. ParseWhole runs first, so `n` is compared only after it holds the number
                // read.
                if (!ParseWhole(v, n) || n < 1) {
                    return "--keep takes a number of backups from 1 up, not '" + v + "'";
                }
                in.keep = n;
                return kFine;
            },
        },
        {
            .name = "--keep-days",
            .value = "N",
            .help = "remove the whole backups older than N days, each kind (why it was taken) "
                    "apart, but never the newest whole one of a kind",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                int n = 0;
                // Above, the only limit is that of int: 2147483647 is taken, while 2147483648
                // overflows in ParseWhole and gets the same message as text that is no number.
                if (!ParseWhole(v, n) || n < 1) {
                    return "--keep-days takes a number of days from 1 up, not '" + v + "'";
                }
                in.keepDays = n;
                return kFine;
            },
            .excludes = "--keep",
        },
        {
            .name = "--format",
            .value = "txt|csv|rigmem|spreadsheet|radioreference",
            .help = "read LIST as txt, csv (CHIRP), rigmem, spreadsheet (a table whose header "
                    "names its columns) or radioreference (a frequency database's export), "
                    "whatever its header",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // One option with two meanings. For Monitor it picks the form of the records and
                // sets jsonLines; for other commands it names the form of LIST and sets in.format.
                // "csv" is valid in both, so the branch must come before the lookup, or a monitor
                // run would set the wrong field and "jsonl" would be looked up as a list form.
                if (in.command == Command::Monitor) {
                    if (v != "csv" && v != "jsonl") {
                        return "--format takes csv or jsonl, not '" + v + "'";
                    }
                    // Assigned for both words, so a later "csv" takes back an earlier "jsonl".
                    in.jsonLines = v == "jsonl";
                    return kFine;
                }
                in.format = ListFormatByName(v);
                if (!in.format) {
                    return "--format takes txt, csv, rigmem, spreadsheet or radioreference, not '" +
                           v + "'";
                }
                return kFine;
            },
        },
        {
            .name = "--names",
            .help = "read each channel's text tag too, as csv and rigmem always do (accepted for "
                    "scripts that give it)",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.names = true;
                return kFine;
            },
        },
        {
            .name = "--fit-names",
            .help = "names too long, or with a control character or one outside ASCII (each "
                    "refusal says why), are cut or replaced (and listed) instead of refusing "
                    "the list",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                // This switch, --keep-names and --skip-unfit each set a flag of their own, and
                // none of them excludes another, so they can be given together and in any order.
                in.fitNames = true;
                return kFine;
            },
        },
        {
            .name = "--keep-names",
            .help = "a row with an empty Name keeps the tag the scanner holds where its "
                    "frequency stays (a channel that gets a new frequency loses its old tag "
                    "either way: with --no-backup those channels are read first to tell); "
                    "without it, an empty Name clears the tag",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.keepNames = true;
                return kFine;
            },
        },
        {
            .name = "--skip-unfit",
            .help = "rows of a CSV list that the scanner has no place for (a Location outside "
                    "1-500, a frequency outside its bands) are left out and listed instead of "
                    "refusing the list; rows with bad data still refuse it",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.skipUnfit = true;
                return kFine;
            },
        },
        {
            .name = "--from",
            .value = "N",
            .help = "a list in the file's order (TXT, a spreadsheet's without a channel "
                    "column, a database's export) goes to channels N, N+1, ... instead of 1, "
                    "2, ...",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                int n = 0;
                // The last channel is itself a valid start. Whether the list has room from there
                // on cannot be told here, since only the number is known and not how many rows
                // will follow.
                if (!ParseWhole(v, n) || n < 1 || n > scanner::kChannels) {
                    return "--from takes a channel from 1 to " +
                           std::to_string(scanner::kChannels) + ", not '" + v + "'";
                }
                in.firstChannel = n;
                return kFine;
            },
        },
        {
            .name = "--for",
            .value = "DURATION",
            .help = "stop after DURATION: a whole number and s, m, h or d (30s, 10m, 2h, 1d), or "
                    "several (1h30m); without it, until Ctrl-C, SIGTERM, SIGQUIT or SIGHUP",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                in.forMs = monitor::ParseDuration(v);
                // Text that cannot be read and a duration of zero are refused alike, as a run of
                // no length would stop at once. The empty case is tested first because the value
                // may be dereferenced only when there is one.
                if (!in.forMs || *in.forMs == 0) {
                    return "--for takes a duration such as 30s, 10m, 2h or 1h30m, not '" + v + "'";
                }
                return kFine;
            },
        },
        {
            .name = "--min-hit",
            .value = "SECONDS",
            .help = "leave out transmissions shorter than SECONDS (decimals allowed; default 0, "
                    "every one heard at two polls in a row); how many were left out is said",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // Zero is accepted here, unlike for --for: it is the default and leaves out
                // nothing for its length. The result goes through a local, so in.minHitMs keeps
                // its earlier value when the text is refused.
                const std::optional<std::int64_t> ms = monitor::ParseSecondsMs(v);
                if (!ms) {
                    return "--min-hit takes a number of seconds, not '" + v + "'";
                }
                in.minHitMs = *ms;
                return kFine;
            },
        },
        {
            .name = "--channels-from",
            .value = "FILE",
            .help = "take the channel table from FILE, a backup (with its tags), a read-back "
                    "file or a CSV list with names, instead of asking the scanner's display",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // Checks only that there is a name. Whether the file exists and holds a channel
                // table is found out when it is read, not while the options are parsed.
                if (v.empty()) {
                    return std::string("--channels-from needs a file name");
                }
                in.channelsFrom = v;
                return kFine;
            },
        },
        {
            .name = "--svg",
            .value = "FILE",
            .help = "draw the activity into FILE, an SVG picture: one row per channel, time "
                    "across, a mark for each transmission as long as it lasted and as dark as it "
                    "was strong, a bar of each channel's airtime beside it; FILE, when it exists, "
                    "must be a picture",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // Standard output is refused, as for --backup: the picture needs a file of its
                // own.
                if (v.empty() || v == kStdio) {
                    return std::string("--svg needs a file name");
                }
                in.svg = v;
                return kFine;
            },
        },
        {
            .name = "--find",
            .help = "look for the scanner on every serial device and COMn link, at 9600 and "
                    "19200 baud",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.findPorts = true;
                return kFine;
            },
        },
        {
            .name = "--clear",
            .help = "clear the channel's tag (the scanner then shows none)",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                // clearTag and undoTag are separate flags, and applying both rows would set both,
                // leaving the wanted tag undecided; the `excludes` of this row names the pair.
                in.clearTag = true;
                return kFine;
            },
            .excludes = "--undo",
        },
        {
            .name = "--undo",
            .help = "put back the tag that the latest change of the channel on this port "
                    "replaced, as the tag log keeps it",
            .apply = [](Invocation& in, const std::string&) -> Problem {
                in.undoTag = true;
                return kFine;
            },
        },
        {
            .name = "--sort",
            .value = "channel|airtime",
            .help = "the rows of the table and the picture by channel (the default) or the most "
                    "airtime first",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // Both words are checked before the flag is set, because a bool has no room for a
                // third answer: past this point, false can only mean channel.
                if (v != "channel" && v != "airtime") {
                    return "--sort takes channel or airtime, not '" + v + "'";
                }
                in.byAirtime = v == "airtime";
                return kFine;
            },
        },
        {
            .name = "--by",
            .value = "hour|day",
            .help = "the table by hour or by day instead of by channel: transmissions, airtime, "
                    "channels heard and the busiest, each counted where it started",
            .apply = [](Invocation& in, const std::string& v) -> Problem {
                // The two accepted words are the only ones that change in.per. Without the option,
                // or after a refused word, it keeps the value it had.
                if (v == "hour") {
                    in.per = Invocation::Per::Hour;
                } else if (v == "day") {
                    in.per = Invocation::Per::Day;
                } else {
                    return "--by takes hour or day, not '" + v + "'";
                }
                return kFine;
            },
        },
    };
    return table;
}

// Compares with whole names only: "--out" does not find --output, and neither does "--output=x",
// so a caller that allows a joined value must cut it off first. A short form has to be exactly two
// characters: "-o" is found, "-ofile" is not.
const OptionRow* FindOption(std::string_view spelled) {
    for (const OptionRow& option : Options()) {
        // Rows without a short form hold 0 there. Without the test for it, a dash followed by a
        // zero character would match the first such row.
        if (spelled == option.name || (option.shortName != 0 && spelled.size() == 2 &&
                                       spelled[0] == '-' && spelled[1] == option.shortName)) {
            // Points into the static table, so the caller may keep it but does not own it.
            return &option;
        }
    }
    // A null result means that no row has this spelling, so callers must test it before they use
    // the row.
    return nullptr;
}

} // namespace veldrix::cli
