/*
 * Turns the command line into an Options value, a help request or the text of an error, and builds
 * the usage text and the default ports folder. ParseOptions goes through the arguments once, left
 * to right: it handles the flags without a value itself and looks the others up in a table of
 * setters. A setter checks one value, writes it into the Options being filled and returns an error
 * text or nothing; the first error ends the parse. Values are judged one at a time, never against
 * each other. Nothing is printed here: the caller decides what to show and how to exit.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <utility>

namespace veldrix::sim {

namespace {

// True only when the whole text is one number. from_chars stops at the first character that does
// not fit, so "96x" reads 96 but leaves ptr short of the end and fails. Empty text, a leading
// space or a leading plus fail too. `value` may already be overwritten when this returns false, as
// with "96x"; a number too large for T leaves it as it was.
template <typename T> bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

using Setter = std::function<std::optional<std::string>(Options&, const std::string&)>;

// `expected` has to read on from "is not": --port 0 gives --port: "0" is not a port number from 1
// to 999.
std::optional<std::string> Bad(const std::string& flag, const std::string& value,
                               const std::string& expected) {
    return flag + ": \"" + value + "\" is not " + expected;
}

// An option whose value is a number from `least` to `most`, kept where `field` says.
template <typename T>
std::pair<const std::string, Setter> Number(const std::string& flag, T& (*field)(Options&), T least,
                                            T most, const std::string& expected) {
    // The closure outlives this call inside the static table, so [=] matters: it copies the texts
    // behind the references `flag` and `expected`. Callers spell out T because it cannot be
    // deduced from a lambda; once it is given, a lambda without captures converts to the function
    // pointer `field`.
    return {flag, [=](Options& o, const std::string& v) -> std::optional<std::string> {
                T& value = field(o);
                // The number lands in the field before its range is checked: --port 1000 stores
                // 1000, then fails against 999. That does no harm as long as the caller drops the
                // Options on an error, as ParseOptions does. Both bounds are themselves allowed.
                if (!ParseNumber(v, value) || value < least || value > most) {
                    return Bad(flag, v, expected);
                }
                return std::nullopt;
            }};
}

// An option whose value is kept as it stands.
std::pair<const std::string, Setter> Text(const std::string& flag,
                                          std::string& (*field)(Options&)) {
    // Never refuses a value. An empty one, as in "--log=", leaves the field empty, which main
    // treats the same as the option not being given.
    return {flag, [=](Options& o, const std::string& v) -> std::optional<std::string> {
                field(o) = v;
                return std::nullopt;
            }};
}

// "silent, garbage, ..., huge": the names --fault takes.
std::string FaultNames() {
    // Reads the same table as the usage text, so a row added to kAnswerFaults shows up in both the
    // error and the help.
    std::string names;
    for (const AnswerFaultRow& row : kAnswerFaults) {
        // The separator goes in front of each name except the first, when `names` is still empty,
        // so no comma is left at the end.
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    }
    return names;
}

// As an upper bound this refuses nothing, since no number compares greater than infinity; only the
// lower bound of 0 is at work.
constexpr double kAnyMs = std::numeric_limits<double>::infinity();
// The largest int: a bigger count already fails in ParseNumber as out of range, before the bounds
// are compared.
constexpr int kAnyCount = std::numeric_limits<int>::max();

// Options that take a value.
const std::map<std::string, Setter>& ValueOptions() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls see the same map. A flag must appear here once only: a map keeps one
    // entry for a key and drops another without a word.
    static const std::map<std::string, Setter> table = {
        Number<int>(
            "--port", [](Options& o) -> int& { return o.port; }, 1, 999,
            "a port number from 1 to 999"),
        Text("--ports-dir", [](Options& o) -> std::string& { return o.portsDir; }),
        {"--baud",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // Parses straight into the field, then compares it with the two speeds. 4800 is a
             // good number but neither speed, so it is refused with the same text as a word would
             // be.
             if (!ParseNumber(v, o.baud) ||
                 (o.baud != scanner::kSlowBaud && o.baud != scanner::kFastBaud)) {
                 return Bad("--baud", v, "9600 or 19200");
             }
             return std::nullopt;
         }},
        Number<double>(
            "--delay-ms", [](Options& o) -> double& { return o.delayMs; }, 0, kAnyMs,
            "a number of milliseconds"),
        Number<double>(
            "--jitter-ms", [](Options& o) -> double& { return o.jitterMs; }, 0, kAnyMs,
            "a number of milliseconds"),
        Number<std::uint64_t>(
            "--seed", [](Options& o) -> std::uint64_t& { return o.seed; }, 0,
            std::numeric_limits<std::uint64_t>::max(), "a whole number"),
        Number<double>(
            "--late-ms", [](Options& o) -> double& { return o.faults.lateMs; }, 0, kAnyMs,
            "a number of milliseconds"),
        Number<int>(
            "--keep-channel", [](Options& o) -> int& { return o.faults.keepChannel; }, 1,
            kChannelCount, "a channel from 1 to 500"),
        Number<int>(
            "--fault-every", [](Options& o) -> int& { return o.faults.every; }, 1, kAnyCount,
            "a count of 1 or more"),
        Number<int>(
            "--faults-after", [](Options& o) -> int& { return o.faults.after; }, 0, kAnyCount,
            "a count of 0 or more"),
        Number<int>(
            "--vanish-after", [](Options& o) -> int& { return o.faults.vanishAfter; }, 1, kAnyCount,
            "a count of 1 or more"),
        Number<int>(
            "--vanish-before-channel",
            [](Options& o) -> int& { return o.faults.vanishBeforeChannel; }, 1, kChannelCount,
            "a channel from 1 to 500"),
        Number<int>(
            "--vanish-after-channel",
            [](Options& o) -> int& { return o.faults.vanishAfterChannel; }, 1, kChannelCount,
            "a channel from 1 to 500"),
        Number<int>(
            "--fault-channel", [](Options& o) -> int& { return o.faults.channel; }, 1,
            kChannelCount, "a channel from 1 to 500"),
        {"--fault",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // An unknown name comes back empty and clears the field, which is then what the test
             // looks at. The error makes ParseOptions drop these options, so the cleared field
             // goes no further.
             o.faults.answer = AnswerFaultNamed(v);
             if (!o.faults.answer) {
                 return Bad("--fault", v, "one of " + FaultNames());
             }
             return std::nullopt;
         }},
        {"--fault-on",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // Kept in a local first because the field is a plain FaultTarget with no empty state:
             // it may be written only once the name is known.
             const std::optional<FaultTarget> target = FaultTargetNamed(v);
             if (!target) {
                 return Bad("--fault-on", v, "any, reads, lines, tags or lockout");
             }
             o.faults.target = *target;
             return std::nullopt;
         }},
        {"--bands",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // The words must match exactly, capitals included, and a word that is refused leaves
             // the field untouched.
             if (v == "wide") {
                 o.bands = BandCheck::Wide;
             } else if (v == "receiver") {
                 o.bands = BandCheck::Receiver;
             } else {
                 return Bad("--bands", v, "wide or receiver");
             }
             return std::nullopt;
         }},
        Text("--activity", [](Options& o) -> std::string& { return o.activity; }),
        Number<double>(
            "--scan-rate", [](Options& o) -> double& { return o.scan.channelsPerSecond; }, 0.1,
            10000.0, "a number of channels a second from 0.1 to 10000"),
        Number<double>(
            "--scan-hold-ms", [](Options& o) -> double& { return o.scan.holdPerCommandMs; }, 0,
            kAnyMs, "a number of milliseconds"),
        {"--scan-between",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             if (v == "passing") {
                 o.scan.between = BetweenChannels::Passing;
             } else if (v == "last") {
                 o.scan.between = BetweenChannels::Last;
             } else if (v == "nothing") {
                 o.scan.between = BetweenChannels::Nothing;
             } else {
                 return Bad("--scan-between", v, "passing, last or nothing");
             }
             return std::nullopt;
         }},
        {"--squelch-reports",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             if (v != "on" && v != "off") {
                 return Bad("--squelch-reports", v, "on or off");
             }
             // Only "on" and "off" get this far, so anything that is not "on" here is "off".
             o.squelchReports = v == "on";
             return std::nullopt;
         }},
        Text("--log", [](Options& o) -> std::string& { return o.logFile; }),
        Text("--memory", [](Options& o) -> std::string& { return o.memoryFile; }),
    };
    return table;
}

} // namespace

std::variant<Options, HelpRequest, std::string> ParseOptions(const std::vector<std::string>& args) {
    // Starts from the defaults in the struct, so an option not given keeps its own. One given
    // twice ends with its later value: --port 2 --port 3 leaves 3.
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first "=" only, so a value may hold more of them: "--log=a=b" gives the
        // flag "--log" and the value "a=b". The value has to be copied out before the resize cuts
        // it off.
        if (auto eq = flag.find('='); eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // Help ends the parse at once: arguments after it are not looked at, while an error before
        // it has already been returned.
        if (flag == "--help" || flag == "-h") {
            return HelpRequest{};
        }
        // These flags take no value, so they match only without "=". "--force=yes" skips this
        // block, is not in the table either and is reported as an unknown option.
        if (!inlineValue) {
            // Writes the same field as --fault, so of the two the later one on the command line
            // counts.
            if (flag == "--silent") {
                options.faults.answer = AnswerFault::Silent;
                continue;
            }
            if (flag == "--garbage") {
                options.faults.answer = AnswerFault::Garbage;
                continue;
            }
            if (flag == "--overlap-replies") {
                options.overlapReplies = true;
                continue;
            }
            if (flag == "--force") {
                options.force = true;
                continue;
            }
            if (flag == "--lcd-last-cr") {
                options.lcdLastCr = true;
                continue;
            }
        }
        // Comparing with end() from a second call is valid only because both calls return the same
        // static map.
        auto found = ValueOptions().find(flag);
        if (found == ValueOptions().end()) {
            // Quotes the argument as typed, with any "=value" part, which `flag` has lost by now.
            return "unknown option \"" + args[i] + "\"";
        }
        std::string value;
        // Tests whether there was an "=", not whether text followed it: "--port=" passes on an
        // empty value, which the setter refuses, and does not take the next argument.
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Moves i on, so the loop does not read the value as an option. The next argument is
            // taken whatever it looks like: in "--port --force" the value is "--force", and the
            // error names it.
            value = args[++i];
        } else {
            return flag + " needs a value";
        }
        // The setter's result is empty on success, so a text here means failure. Returning it as a
        // string picks the error alternative of the variant, and the half-filled options are
        // dropped.
        if (auto error = found->second(options, value)) {
            return *error;
        }
    }
    return options;
}

std::string UsageText() {
    // Apart from the fault rows, this text is written by hand. The defaults it names, such as port
    // 1 or a delay of 20 ms, repeat those in Options and must be changed along with them, and a
    // new option needs its own line here.
    std::string text =
        "usage: veldrix-scanner-sim [options]\n"
        "A simulated UBC780XLT on a pseudo-terminal, linked as COMn in the ports folder.\n"
        "  --port N          link the line as COMN (default 1)\n"
        "  --ports-dir DIR   folder of the COMn links (default\n"
        "                    $XDG_CONFIG_HOME/VELDRIX/ports, else ~/.config/VELDRIX/ports)\n"
        "  --baud B          the keypad speed, 9600 or 19200 (default 9600): only a client\n"
        "                    set to it and 8N1 is understood, and answers go out at it\n"
        "  --delay-ms F      reply delay (default 20): from a command's CR, or from the\n"
        "                    end of the answer before it while that still goes out\n"
        "  --overlap-replies\n"
        "                    a reply delay runs from its command's CR even while an\n"
        "                    earlier answer goes out: the delays of commands sent\n"
        "                    together overlap\n"
        "  --jitter-ms R     the delay varies uniformly by +/- R (default 0)\n"
        "  --seed S          seed of the jitter, the garbage and the random activity\n"
        "                    (default 1)\n"
        "  --bands B         receiver: PM and RF take only the receiver's bands, 25-512,\n"
        "                    806-956 without cellular, and 1240-1300 MHz, and answer NG\n"
        "                    to others (default); wide: 25-1300 MHz\n"
        "  --memory FILE     channel lines loaded at start (when the file exists) and\n"
        "                    saved at exit\n"
        "  --log FILE        every byte received (rx) and sent (tx), with ms since start;\n"
        "                    bytes lost to a client at another speed or framing\n"
        "                    (rx-garbled, tx-garbled) and why (note); what the display\n"
        "                    came to show and when (display)\n"
        "  --force           replace a COMn link that points to a live device\n"
        "  --lcd-last-cr     the whole display (LCD) ends with a CR after its last line\n"
        "                    too; without it (the default) the last line has none, as\n"
        "                    the size of a real unit's answer suggests\n"
        "scanning (after KEY00; how the real scanner does it is not known):\n"
        "  --activity FILE   transmissions on the air, one a line: CHANNEL LEVEL START END\n"
        "                    (level 0-255, seconds since the start); \"random\": made up\n"
        "                    from the seed. Each is logged (heard, air) when it ends\n"
        "  --scan-rate N     channels a second while scanning (default 100)\n"
        "  --scan-hold-ms H  each command answered holds the scan H ms longer on its\n"
        "                    channel (default 10)\n"
        "  --scan-between W  what SG names between channels: passing (the channel passed\n"
        "                    at that moment, default), last (the one last stopped on),\n"
        "                    nothing (frequency 0); the level is 000\n"
        "  --squelch-reports on|off\n"
        "                    whether the scanner sends \"+\" or \"-\" unasked each time the\n"
        "                    squelch opens or closes, until QUF (default on)\n"
        "faults:\n"
        "  --fault F         the answers hit get, instead of their own:\n";
    for (const AnswerFaultRow& row : kAnswerFaults) {
        std::string name(row.name);
        // Pads the name to 16 characters so that the descriptions line up: "silent" gets ten
        // spaces. A name of 16 or more still gets one, which keeps it apart from its description.
        // The type is spelled out for max because size_t and int would not deduce to one.
        name.resize(std::max<std::size_t>(name.size() + 1, 16), ' ');
        text += "                      " + name + std::string(row.sends) + "\n";
    }
    text += "  --silent          the same as --fault silent\n"
            "  --garbage         the same as --fault garbage\n"
            "  --late-ms X       the answers hit start X ms later than the delay\n"
            "  --fault-on W      which commands may be hit: any (default), reads (MAnnn,\n"
            "                    PMnnn, TA C nnn), lines (MAnnn, PMnnn), tags (TA C nnn)\n"
            "                    or lockout (LON, LOF); a command answered NG or ERR is\n"
            "                    not carried out\n"
            "  --fault-channel C only those that read channel C\n"
            "  --fault-every K   only every K-th of them (default 1)\n"
            "  --faults-after N  none of the first N of them (default 0)\n"
            "  --vanish-after N  after N commands, send what is queued, close the line, exit\n"
            "  --vanish-before-channel C\n"
            "                    the same when channel C's line is first read, unanswered\n"
            "  --vanish-after-channel C\n"
            "                    the same once that read of channel C is answered\n"
            "  --keep-channel C  channel C keeps its frequency when programmed, yet PM\n"
            "                    answers OK (a memory that does not take the write)\n";
    return text;
}

std::string DefaultPortsDir(const char* xdgConfigHome, const char* home) {
    // The pointer is tested before it is read, since getenv gives null for an unset variable. An
    // empty value counts as unset; otherwise the folder would become "/VELDRIX/ports", at the
    // root.
    if (xdgConfigHome != nullptr && *xdgConfigHome != '\0') {
        return std::string(xdgConfigHome) + "/VELDRIX/ports";
    }
    if (home != nullptr && *home != '\0') {
        return std::string(home) + "/.config/VELDRIX/ports";
    }
    // An empty string is the sign of failure here: main then asks for --ports-dir and exits with
    // 2.
    return {};
}

} // namespace veldrix::sim
