/*
 * Holds the table of veldrix-cli's commands and the functions that judge what was typed after each
 * command word. A row ties a command to its name, its help texts, the options it takes, whether it
 * connects, its operand function and the function that runs it. An operand function receives the
 * words left beside the options, stores them in the Invocation and gives back nothing when they
 * are right, or the text of the problem. These functions read the command and some options from
 * the Invocation, so both must be set before they are called. Rows are found by typed word or by
 * Command value, and both lookups search the same table.
 */
#include "cli/command_rows.h"

#include "cli/commands.h"
#include "cli/options.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

using Problem = std::optional<std::string>;
using Words = std::vector<std::string>;

// Exactly `n` operands, or what is wrong: "write needs one LIST file".
Problem Exactly(const Invocation& in, const Words& words, std::size_t n, const char* what) {
    // The name comes from the row of in.command, so one function words the message for whichever
    // command is being parsed. The command must therefore be stored in the Invocation before its
    // operands are judged.
    const std::string name = RowOf(in.command).name;
    if (words.size() == n) {
        return std::nullopt;
    }
    // With n equal to 0 this can't hold, as a size is never below zero, so NoOperands gets either
    // acceptance or the message about a surplus word.
    if (words.size() < n) {
        return name + " needs " + what;
    }
    // At this point there are more than n words, so words[n] exists and is the first one too many.
    // For "write a.txt b.txt" n is 1 and the text becomes: write takes one LIST file, not 'b.txt'
    // as well.
    return name + " takes " + what + ", not '" + words[n] + "' as well";
}

// Takes the Invocation though it stores nothing in it, so that it has the same form as the other
// operand functions and can stand in a row directly.
Problem NoOperands(Invocation& in, const Words& words) {
    return Exactly(in, words, 0, "no operands");
}

// The one file the command reads.
Problem OneFile(Invocation& in, const Words& words, const char* what) {
    // The extra parameter gives each command its own wording, such as "one BACKUP file" for
    // restore. It also means this function doesn't have the form a row holds, which is why the
    // rows of check, write, restore and diff wrap it in a small lambda.
    if (auto problem = Exactly(in, words, 1, what)) {
        return problem;
    }
    // Reached only once there is exactly one word, so the index is valid. The word is stored as
    // typed: "-" and "latest" pass through here like any file name, and nothing is opened or
    // looked up yet.
    in.input = words[0];
    return std::nullopt;
}

// Judges the forms of ports by word count first and content second, so that no word is indexed
// before it is known to exist. The action and the device are stored before the port number has
// been checked: "link 99 DEVICE" leaves both set and still returns a problem. An Invocation that
// came back with a problem must not be run.
Problem PortsOperands(Invocation& in, const Words& words) {
    // No words is a complete request, with or without --find. The action in in.ports then keeps
    // the value it started with.
    if (words.empty()) {
        return std::nullopt;
    }
    // Tested before the words are looked at, so "ports --find link 3 DEVICE" is refused for 'link'
    // instead of being taken as a request to make a link. This relies on --find having been stored
    // already.
    if (in.findPorts) {
        return "ports --find takes no operands, not '" + words[0] + "'";
    }
    if (words[0] == "link") {
        // The count includes the word link itself: link, N and DEVICE make three. The same goes
        // for unlink below, where two words are wanted.
        if (words.size() != 3) {
            return std::string("ports link needs a port number and a device: ports link N DEVICE");
        }
        in.ports.kind = PortsAction::Kind::Link;
        in.ports.device = words[2];
    } else if (words[0] == "unlink") {
        if (words.size() != 2) {
            return std::string("ports unlink needs a port number: ports unlink N");
        }
        in.ports.kind = PortsAction::Kind::Unlink;
    } else {
        // Returning here for an unknown word also protects the port parsing below: whatever gets
        // past this chain has two or three words, so words[1] is there.
        return "ports knows 'link' and 'unlink', not '" + words[0] + "'";
    }
    // Shared by link and unlink, as both have the port number as their second word.
    if (std::optional<int> port = ParsePort(words[1])) {
        in.ports.port = *port;
    } else {
        return "a port number is 1 to 32, not '" + words[1] + "'";
    }
    // The count of three is met by an empty quoted argument too, as in: ports link 3 "". The
    // device therefore has to be tested for content as well as for presence. unlink takes no
    // device and is left out of the test.
    if (in.ports.kind == PortsAction::Kind::Link && in.ports.device.empty()) {
        return std::string("ports link needs a device");
    }
    return std::nullopt;
}

// A LINE with blanks has to arrive as one word. Unquoted, "send RM AM" gives two words and is
// refused, naming 'AM', instead of the words being joined again with a guess at the blanks between
// them.
Problem SendOperands(Invocation& in, const Words& words) {
    if (auto problem = Exactly(in, words, 1, "one LINE (quote a line with blanks)")) {
        return problem;
    }
    // One line only: a line end inside would send a second command.
    if (words[0].find_first_of("\r\n") != std::string::npos) {
        // The line is refused whole, not cut at the line end, so nothing is stored in in.line and
        // no part of the text can be sent.
        return std::string("send takes a single line: LINE must not hold a CR or LF");
    }
    // Stored without a line end of its own and otherwise as typed, with no change of case and no
    // trimming.
    in.line = words[0];
    return std::nullopt;
}

// Looks at options in combination, which no single option can judge alone. It stands in the row of
// read as its check, apart from the operand function, and changes nothing in the Invocation.
Problem ReadChecks(const Invocation& in) {
    // Without --format the default counts as if it had been typed. A plain "read --names" is
    // therefore refused below just as it is with the TXT format spelled out.
    const ListFormat format = in.format.value_or(ListFormat::Txt);
    // These two formats are accepted for a LIST, so the option's parser can't turn them away for
    // all commands. They are refused here for read, the command that writes a file.
    if (format == ListFormat::Spreadsheet || format == ListFormat::Database) {
        return "read writes txt, csv or rigmem, not " + std::string(ListFormatName(format)) +
               ": those are read as lists only";
    }
    if (in.names && format == ListFormat::Txt) {
        return std::string("--names needs --format csv or rigmem: a TXT file holds no names");
    }
    return std::nullopt;
}

// The row of backups has connects set, so the connection options are accepted for it. RunBackups
// opens a session only under --take, and without it a port, device or speed would have no effect;
// it is refused so that the user learns this. "backups --port 3 --keep 2" is a problem, "backups
// --take --port 3" is not.
Problem BackupsChecks(const Invocation& in) {
    // An automatic speed is kept in a field of its own beside the numeric one, so both are tested:
    // leaving one out would let that form of --baud through.
    if (!in.take && (in.port || in.device || in.baud || in.autoBaud)) {
        return std::string("--port, --device and --baud are for backups --take");
    }
    return std::nullopt;
}

// Unlike the other operand functions this one has no upper limit, so it doesn't go through
// Exactly. The names are kept in the order typed, duplicates included.
Problem Logs(Invocation& in, const Words& words) {
    if (words.empty()) {
        return std::string("activity needs one LOG file at least");
    }
    in.logs = words;
    return std::nullopt;
}

// One of NAME, --clear and --undo.
Problem TagChecks(const Invocation& in) {
    // Counts which of the three were given, so that none and several can be told apart. A NAME
    // counts by being present, not by having content: tag 7 "" makes 1 and goes on to the test for
    // an empty NAME, while tag 7 "" --clear makes 2 and is refused as a conflict.
    const int given = (in.tagText ? 1 : 0) + (in.clearTag ? 1 : 0) + (in.undoTag ? 1 : 0);
    if (given == 0) {
        return std::string("tag needs a NAME, --clear or --undo: tag N NAME");
    }
    if (given > 1) {
        return std::string("tag takes a NAME, --clear or --undo, one of them");
    }
    // An empty NAME is not taken as a wish to clear, since it may come from a script's unset
    // variable; clearing has to be asked for by its own option.
    if (in.tagText && in.tagText->empty()) {
        return std::string("tag takes no empty NAME: --clear clears the tag");
    }
    // By now exactly one of the three is given, so a missing NAME means --clear or --undo. Neither
    // has a text from the user that could be fitted.
    if (in.fitNames && !in.tagText) {
        return std::string("--fit-names is for a NAME");
    }
    return std::nullopt;
}

// "tag N NAME", "tag N --clear", "tag N --undo".
Problem TagOperands(Invocation& in, const Words& words) {
    // Both faults share one return, and the choice inside it is safe to index: when the words are
    // not empty there are at least three, so words[2] exists and is the first surplus one. An
    // unquoted "tag 7 FIRE DISP" ends here and is shown how to quote.
    if (words.empty() || words.size() > 2) {
        return std::string(words.empty() ? "tag needs a channel number: tag N NAME, tag N "
                                           "--clear or tag N --undo"
                                         : "tag takes a channel and one NAME (quote a NAME with "
                                           "blanks: tag 7 'FIRE DISP'), not '" +
                                               words[2] + "' as well");
    }
    // Uses the parser for channel ranges, so a text that names several channels may parse well.
    // The count must then be 1, and a range gets the same message as a text that is no channel at
    // all.
    const std::optional<ChannelRange> channel = ParseChannelRange(words[0]);
    if (!channel || channel->count() != 1) {
        return "a channel is 1 to 500, not '" + words[0] + "'";
    }
    in.tagChannel = channel->first;
    // With a single word the NAME stays unset, which is how TagChecks tells "tag 7 --clear" from
    // "tag 7 FIRE".
    if (words.size() == 2) {
        in.tagText = words[1];
    }
    // Has to come last, because the NAME it counts was only just stored. The row of tag has no
    // check of its own, so this call is what enforces the rules on its options. "tag 7 FIRE"
    // arrives with channel 7 and one choice made, and is accepted.
    return TagChecks(in);
}

// Wording for --format in the row of read, where the option chooses what is written. The rows that
// load a LIST name the option without a text of their own.
constexpr const char* kListFormatHelp =
    "txt: the window's read-back file (the default); csv: CHIRP's generic CSV, the channels that "
    "hold a frequency, with their tags, modes, lockouts (Skip S) and tones; rigmem: what "
    "Hamlib's 'rigmem save' writes, every channel with its tag, lockout (flags) and tone; what "
    "a format has no place for (a delay, an attenuator) is said";

} // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers to its rows stay valid. Members are named in the order CommandRow declares them, as the
// language demands, and those left out keep their defaults: a row without check has no test of
// option combinations there. A new command needs its Command value, a row here and a run function
// taking the Environment and the Invocation. The help texts promise behaviour and exit statuses,
// so a change to a run function may need a change here.
const std::vector<CommandRow>& CommandRows() {
    static const std::vector<CommandRow> rows = {
        {
            .command = Command::Ports,
            .name = "ports",
            .summary = "list serial devices and COMn links; find the scanner; link one",
            .forms = {"", "--find", "link N DEVICE", "unlink N"},
            .operands = PortsOperands,
            .options = {{"--find"}},
            .connects = false,
            .about =
                "Lists every serial device (with its maker, serial number, USB vendor:product and "
                "its stable /dev/serial/by-id name where known) and every COMn link of the window "
                "with where it points. --find asks each of them for the scanner's version at 9600 "
                "and at 19200 baud, says what each gave, and where the scanner answered: its "
                "device, its speed and its port, or the link that would make it one. 'link' makes "
                "or replaces the link for port N, pointing at DEVICE's stable by-id name when it "
                "has one; 'unlink' removes it.",
            .after = "--find sends nothing but VR (and, where the scanner answers, the lines that "
                     "turn its unasked reports off), keeps nothing, and exits with 3 when the "
                     "scanner answered nowhere.",
            .run = RunPorts,
        },
        {
            .command = Command::Probe,
            .name = "probe",
            .summary = "ask the scanner for its version",
            .forms = {""},
            .operands = NoOperands,
            .connects = true,
            .about = "Asks the scanner for its version (VR), as the window's OPEN does, and prints "
                     "the answer. With --baud auto it says at which speed the scanner answered.",
            .run = RunProbe,
        },
        {
            .command = Command::Read,
            .name = "read",
            .summary = "read the scanner's channels into a read-back file",
            .forms = {""},
            .operands = NoOperands,
            .options = {{"--output"}, {"--channels"}, {"--format", kListFormatHelp}, {"--names"}},
            .connects = true,
            .about =
                "Reads the scanner's channels, one line each, as the window's SAVE writes them.",
            .after = "FILE is replaced only once every channel has answered with its own line "
                     "(and tag): otherwise, and after Ctrl-C (which stops after the channel being "
                     "read), FILE is left as it was, what was read is kept in FILE.partial, and "
                     "the exit status is not 0. Nothing is written before the scanner answers.",
            .run = RunRead,
            .check = ReadChecks,
        },
        {
            .command = Command::Check,
            .name = "check",
            .summary = "show how write would program a list, and every line it does not use",
            .forms = {"LIST"},
            .operands = [](Invocation& in,
                           const Words& words) { return OneFile(in, words, "one LIST file"); },
            .options = {{"--sorted"},
                        {"--file-order"},
                        {"--format"},
                        {"--fit-names"},
                        {"--keep-names"},
                        {"--skip-unfit"},
                        {"--from"}},
            .connects = false,
            .about = "Loads LIST as write does and prints each channel as write would program it "
                     "(channel, frequency on the scanner's grid, step, and the tag, mode, lockout, "
                     "delay and attenuator where the list gives them, and the line that gives "
                     "it), then every line that gives no channel, with its line number and "
                     "why: not a number, outside 25-1300 MHz, past channel 500, a duplicate of "
                     "an earlier line, a CSV row left out by --skip-unfit. It says what the list "
                     "holds that write does not program (a CSV's tone, Skip P, Duplex, ...), "
                     "which parts of a channel the list does not give, and how many rows give "
                     "no name, with the rule that applies to them: their tags cleared, or with "
                     "--keep-names kept where the frequency stays. Needs no scanner. Exit 0 "
                     "when every line was used, 1 when some were not, 5 when the list is "
                     "refused.",
            .run = RunCheck,
        },
        {
            .command = Command::Write,
            .name = "write",
            .summary = "program a list into the scanner (backup first, optional verify)",
            .forms = {"LIST"},
            .operands = [](Invocation& in,
                           const Words& words) { return OneFile(in, words, "one LIST file"); },
            .options = {{"--sorted"},
                        {"--file-order"},
                        {"--format"},
                        {"--fit-names"},
                        {"--keep-names"},
                        {"--skip-unfit"},
                        {"--from"},
                        {"--report"},
                        {"--verify"},
                        {"--only-changed"},
                        {"--no-backup"},
                        {"--backup"},
                        {"--yes"}},
            .connects = true,
            .about = "Loads LIST (one frequency in MHz per line, read line by line as the window's "
                     "loader reads it), says every line it does not use as check does, moves each "
                     "frequency onto the scanner's grid and programs channels 1 to N in the "
                     "file's order, writing a report of the scanner's answers. Each channel gets "
                     "every part the list gives that a command sets: frequency, step, tag, mode, "
                     "lockout, delay and attenuator. A read-back file, "
                     "a backup or a CSV list (CHIRP's generic CSV, or what Hamlib's rigmem saves) "
                     "programs exactly the channels its lines or rows name, each with its tag "
                     "where it gives a name; a spreadsheet's table without a channel column, or a "
                     "frequency database's export, programs channels 1 to N (or from --from N) in "
                     "the file's order. What a list holds besides (a tone, a priority, a "
                     "transmitter's settings) is not programmed, and said before anything is "
                     "sent. A part of a channel the scanner does not take is said after the "
                     "whole transfer, and the exit status is 1.",
            .after = "Before anything is programmed, all 500 channels are read with their tags, "
                     "flags, tone codes, modes and delay times and saved (the backup, a CSV table "
                     "that restore takes); "
                     "unless every channel answered with its own line and tag, nothing is "
                     "programmed and what was read is kept as BACKUP.partial. A new backup never "
                     "goes over a file, and the backup or the report is never the list. The "
                     "report replaces the old one only once every channel went out. LIST '-' is "
                     "standard input.",
            .run = RunWrite,
        },
        {
            .command = Command::Restore,
            .name = "restore",
            .summary = "put the scanner back as a backup shows it",
            .forms = {"BACKUP", "latest"},
            .operands = [](Invocation& in,
                           const Words& words) { return OneFile(in, words, "one BACKUP file"); },
            .options = {{"--no-backup", "do not save the scanner's channels before restoring"},
                        {"--yes"}},
            .connects = true,
            .about =
                "Puts the scanner back as BACKUP (a backup table, an earlier TXT backup with the "
                "tags kept beside it, or any read-back file) shows it; 'latest' is the newest "
                "whole backup of the backup folder. First the scanner's channels are saved in a "
                "new backup. A backup that knows all 500 channels clears the scanner, then "
                "programs every channel that held a frequency at its own number, with its tag, "
                "mode, lockout, delay (with its time) and attenuator; a backup that knows fewer "
                "programs just those and leaves the others. Then every channel restored is read "
                "back and compared, every part: exit 4 when any differs. A part the scanner "
                "refuses (NG) is named with its channels, exit 1.",
            .after = "Not restored, and said where the backup holds them: the record flag (no "
                     "command is known that sets it), the trunk flag (the one form found for it "
                     "is not confirmed by a second source) and the tone code (no command is known "
                     "that sets it). The "
                     "clear takes them away from every channel. Stopped after the clear, restore "
                     "says which channels are now empty; the same restore run again finishes "
                     "the job.",
            .run = RunRestore,
        },
        {
            .command = Command::Backups,
            .name = "backups",
            .summary = "list, take or thin out the backups of the backup folder",
            .forms = {""},
            .operands = NoOperands,
            .options = {{"--take"}, {"--keep"}, {"--keep-days"}},
            .connects = true,
            .connectsWith = "--take",
            .about = "Lists the backups in ~/.local/share/VELDRIX/backups, newest first by "
                     "the times of their names: when each was taken, whether it is whole (what "
                     "restore latest takes) or partial, how many channels hold a frequency and "
                     "how many a tag, why it was taken (take, write, restore; - when not "
                     "recorded), and its file. With --take, reads the scanner into a new backup "
                     "there first; with --keep N, removes every whole backup but the newest N; "
                     "with --keep-days N, the whole ones older than N days, each kind apart, "
                     "but never the newest whole one of a kind; each said.",
            .after = "Only files under the names veldrix-cli gives its backups "
                     "(2026-12-21_031500.csv, -2 ..., .partial, the earlier .txt) are backups "
                     "here: any other file of the folder is named once and left, never "
                     "removed nor taken as the latest. Partial backups are never removed. The "
                     "connection options are for --take.",
            .run = RunBackups,
            .check = BackupsChecks,
        },
        {
            .command = Command::Diff,
            .name = "diff",
            .summary = "compare a list with the scanner's channels",
            .forms = {"LIST"},
            .operands = [](Invocation& in,
                           const Words& words) { return OneFile(in, words, "one LIST file"); },
            .options = {{"--sorted"},
                        {"--file-order"},
                        {"--format"},
                        {"--fit-names"},
                        {"--keep-names"},
                        {"--skip-unfit"},
                        {"--from"}},
            .connects = true,
            .about =
                "Loads LIST as write does (saying the lines it does not use), reads its "
                "channels and prints a line for each part that differs (channel, part, list, "
                "scanner): the frequency, and the tag, mode, lockout, delay and attenuator where "
                "the list gives them, then a summary that says what was compared. A tone the "
                "list gives and the scanner holds otherwise is shown too, marked as not "
                "programmed by veldrix-cli: write cannot mend it, so it does not count. Exit 0 "
                "when every part compared is equal, 1 when one differs.",
            .run = RunDiff,
        },
        {
            .command = Command::Clear,
            .name = "clear",
            .summary = "clear every channel of the scanner",
            .forms = {""},
            .operands = NoOperands,
            .options = {{"--yes"}},
            .connects = true,
            .about = "Clears every channel of the scanner, as the window's CLEAR does.",
            .run = RunClear,
        },
        {
            .command = Command::Send,
            .name = "send",
            .summary = "send one command line and print the answer",
            .forms = {"LINE"},
            .operands = SendOperands,
            .connects = true,
            .about = "Sends one command line as the window's SEND does (LINE and CR LF) and prints "
                     "the scanner's answer; exit 1 when it answers NG or ERR. Quote a LINE with "
                     "blanks: veldrix-cli send 'RM AM'. LCD prints the whole display, its 41 "
                     "lines.",
            .run = RunSend,
        },
        {
            .command = Command::Monitor,
            .name = "monitor",
            .summary = "log every transmission the scanner stops on while it scans",
            .forms = {""},
            .operands = NoOperands,
            .options = {{"--for"},
                        {"--output",
                         "the log (default: standard output): records are added to its end; a new "
                         "file starts with the CSV header, and a file that is no log of the same "
                         "form is refused and left as it is"},
                        {"--format",
                         "csv: a header line, then one record a line (the default); jsonl: one "
                         "JSON object a line, with the same fields",
                         "csv|jsonl"},
                        {"--min-hit"},
                        {"--channels-from"}},
            .connects = true,
            .about =
                "Asks the scanner SQ, and SG while the squelch is open, one question at a time, "
                "and writes one record for each transmission when it ends, whole and flushed: "
                "start,end,seconds,channel,frequency,tag,level. start and end are local time "
                "(ISO 8601, with milliseconds and the offset), seconds has one decimal, channel "
                "is the channel that holds the frequency (several joined with /, empty for none), "
                "frequency is in MHz, level the highest raw level (0-255). It listens from its "
                "first poll: while a frequency is heard it asks the display which channel the "
                "scanner stands on (LCD CHN), and once per channel its tag (LCD LINE1); "
                "--channels-from names the channels from a file and sends nothing but SQ and "
                "SG.",
            .after = "On a terminal a line shows what is on the air; at the end a summary per "
                     "channel goes to standard error. Ctrl-C, SIGTERM, SIGQUIT or SIGHUP end the "
                     "transmission under way as a record and then the watch, with status 0. A "
                     "scanner that goes away or does not answer three questions in a row ends it "
                     "with status 3 after the records so far, and so does a watch in which no "
                     "answer was understood (answers that are not the questions' own are counted "
                     "and said); a log that cannot be written, with 5, before anything is polled.",
            .run = RunMonitor,
        },
        {
            .command = Command::Activity,
            .name = "activity",
            .summary = "sum up and draw the logs of monitor",
            .forms = {"LOG..."},
            .operands = Logs,
            .options = {{"--by"},
                        {"--svg"},
                        {"--sort"},
                        {"--channels-from",
                         "the channel table (a backup with its tags, a read-back file or a CSV "
                         "list with names): its channels that no log names are said to have "
                         "stayed quiet, and drawn as quiet rows"}},
            .connects = false,
            .about = "Reads the logs that monitor wrote (CSV or JSON Lines, any number, as from a "
                     "daily rotation; '-' is standard input) and prints per channel the "
                     "transmissions, the airtime, when it was first and last heard and its "
                     "longest transmission. A line that is not a record is named by file and "
                     "line, and then nothing is summed up.",
            .run = RunActivity,
        },
        {
            .command = Command::Tag,
            .name = "tag",
            .summary = "set or clear one channel's tag, the old one kept to put back",
            .forms = {"N NAME", "N --clear", "N --undo"},
            .operands = TagOperands,
            .options = {{"--clear"},
                        {"--undo"},
                        {"--fit-names", "a NAME too long or with characters a tag may not hold is "
                                        "cut or replaced (and said) instead of refused"},
                        {"--yes"}},
            .connects = true,
            .about =
                "Sets the text tag of channel N to NAME (16 characters at most, the upper-case "
                "ASCII a tag may hold, as in a list's names), or clears it, and nothing else: "
                "no backup of all 500 channels is taken, no frequency is touched. The old tag "
                "is read first and printed, and kept in the tag log "
                "(~/.local/share/VELDRIX/tag-changes.csv: time, port, channel, old tag, new "
                "tag) before the new one is sent; --undo puts it back. The tag is read again "
                "afterwards to make sure the scanner holds it: exit 4 when it does not, 1 when "
                "the scanner refused it.",
            .after = "A channel that holds the tag already is left as it is.",
            .run = RunTag,
        },
    };
    return rows;
}

// Every Command passed in must have a row: the result of the search is used at once, with no test
// for the end of the table. For a word that may be unknown, FindCommandRow is the one to call.
const CommandRow& RowOf(Command command) {
    // Must stay a reference. With a copy of the vector, the row returned would belong to a local
    // object and be gone when the function ends.
    const std::vector<CommandRow>& rows = CommandRows();
    return *std::find_if(rows.begin(), rows.end(),
                         [command](const CommandRow& row) { return row.command == command; });
}

// The word must match a name whole and in the same case: neither "back" nor "Backups" finds
// backups. The pointer refers into the lasting table, so the caller may keep it and must not
// delete it.
const CommandRow* FindCommandRow(std::string_view word) {
    for (const CommandRow& row : CommandRows()) {
        if (word == row.name) {
            return &row;
        }
    }
    // An unknown or empty word is an ordinary outcome here, not an error: the caller has to test
    // for null before using the row.
    return nullptr;
}

} // namespace veldrix::cli
