// veldrix-bench: times the real upload and read-back against the simulated scanner,
// headless and through the real window, with the fixed pauses ("before"), the wait
// that polled ("polling") and the wait that blocks for events ("after"); checks every
// report and read-back line against what the scanner held and said; floods the
// window with a scanner that never stops talking; times veldrix-cli beside Hamlib's
// rigmem and rigctl; and loads lists of a gigabyte.

#include "bench_case.h"
#include "bench_flood.h"
#include "bench_lists.h"
#include "bench_tables.h"
#include "cli_cases.h"
#include "cli_tables.h"
#include "desk_face_case.h"
#include "desk_ops_case.h"
#include "face_case.h"
#include "flood_peer.h"
#include "monitor_case.h"
#include "monitor_start.h"
#include "net_cases.h"
#include "rigctl_cases.h"

#include <QApplication>
#include <QTemporaryDir>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#ifndef VELDRIX_SIM_PATH
// Used only when the build defines no path of its own; --sim replaces it at run time.
#define VELDRIX_SIM_PATH "veldrix-scanner-sim"
#endif
#ifndef VELDRIX_CLI_PATH
// The starting value of cliPath in main, which --cli replaces. The cli, rigctl, list, monitor,
// Desk and ser2net cases are all handed that one path.
#define VELDRIX_CLI_PATH "veldrix-cli"
#endif
#ifndef VELDRIX_LIST_PROBE_PATH
#define VELDRIX_LIST_PROBE_PATH "veldrix-list-probe"
#endif
#ifndef VELDRIX_RIGMEM_PATH
#define VELDRIX_RIGMEM_PATH ""
#endif
#ifndef VELDRIX_RIGCTL_PATH
#define VELDRIX_RIGCTL_PATH ""
#endif

namespace {

using namespace veldrix;
using namespace veldrix::bench;

// A reply delay and its spread travel together into each case, but the filter matches on the mean
// alone, so two entries with the same mean could not be told apart by a case word.
struct Delay {
    double meanMs;
    double jitterMs;
};

// The means must equal, as doubles, what AddCaseWord pushes for "20ms" and "120ms", since Takes
// compares with ==; a new mean needs its own word there. The first entry is also the delay the
// ser2net cases use when none is named, so the order matters.
constexpr Delay kDelays[] = {{20, 10}, {120, 60}};
// Every loop over speeds in main walks this list. AddCaseWord accepts just these two numbers, so a
// speed added here cannot be picked by name until a word is added there too.
constexpr int kBauds[] = {9600, 19200};
// RigmemSave is left out on purpose: main runs it inside the read-back's turn, once for each speed
// and delay, and not once for each way of waiting.
constexpr Operation kOperations[] = {Operation::Upload, Operation::ReadBack};
constexpr Where kWheres[] = {Where::Headless, Where::Window};

// Which cases to run: an empty list of a kind means every one of that kind.
struct Filter {
    // Apart from selecting, a non-empty list has two side effects: it turns off veldrix-cli's
    // cases unless they are named too, and it lets uploads through the window run, which are
    // otherwise skipped.
    std::vector<Operation> operations;
    std::vector<int> bauds;
    std::vector<double> delays;
    // Filled by --only and by --cases alike, so the two add up: "--only before --cases after"
    // takes both. veldrix-cli's cases count as Events, so "before" alone rules them out.
    std::vector<Waiting> waitings;
    std::vector<Where> wheres;
    bool flood = false;        // "flood" named: the flood figures
    // Derived, not set by a word: main works it out again after each --cases. takes() reads it,
    // while the flood itself depends on `flood`.
    bool onlyFlood = false;    // nothing but "flood" named
    bool cli = false;          // "cli" named: veldrix-cli's figures
    bool rigctl = false;       // "rigctl" named: veldrix-cli's write beside rigctl's
    bool lists = false;        // "lists" named: the huge lists
    bool monitor = false;      // "monitor" named: veldrix-cli monitor, half an hour and more
    bool face = false;         // "face" named: the display's poller over the line
    bool deskFace = false;     // "desk-face" named: VELDRIX Desk's face, latency and hits
    bool deskWatch = false;    // "desk-watch" named: veldrix-desk's processor and memory
    bool deskOps = false;      // "desk-ops" named: the Desk's read and write beside veldrix-cli's
    bool monitorStart = false; // "monitor-start" named: monitor's first minutes
    bool ser2net = false;      // "ser2net" named: veldrix-cli through ser2net, and relayed

    // Values match by plain ==, also for the delays, which works because both sides come from the
    // same whole-number constants. Repeated entries do no harm, as the first match ends the
    // search.
    template <typename T> static bool Takes(const std::vector<T>& list, T value) {
        if (list.empty()) {
            return true;
        }
        for (const T& item : list) {
            if (item == value) {
                return true;
            }
        }
        return false;
    }
    // veldrix-cli always waits for the answers, headless. `named`: cli or rigctl.
    bool takesCli(bool named, int baud, double delayMs) const {
        // Speeds, delays and ways of waiting are not kinds, so they narrow the cases without
        // switching any off: "9600" alone still runs veldrix-cli's cases at 9600, while "upload"
        // alone makes this true and stops them. A new kind of case needs its flag here, or naming
        // it alone would run veldrix-cli's cases as well.
        const bool kindNamed = !operations.empty() || !wheres.empty() || flood || cli || rigctl ||
                               lists || monitor || face || monitorStart || ser2net || deskFace ||
                               deskWatch || deskOps;
        // A case runs if it was named or if no kind was, and then only if speed, delay and waiting
        // agree. With "cli,120ms", the pair 19200 and 120 passes, 19200 and 20 does not, and the
        // rigctl comparison is refused because `named` is false and a kind was given.
        return (named || !kindNamed) && Takes(bauds, baud) && Takes(delays, delayMs) &&
               Takes(waitings, Waiting::Events);
    }
    bool takes(const BenchCase& bench) const {
        // True when the words name only kinds with loops of their own in main, so the upload and
        // read-back table stays out. "cli" alone gives true; "cli,upload" gives false, and the
        // uploads run beside veldrix-cli's cases. As in takesCli, a new kind has to be added to
        // this list.
        const bool onlyOthers = (cli || rigctl || lists || monitor || face || monitorStart ||
                                 ser2net || deskFace || deskWatch || deskOps) &&
                                operations.empty() && wheres.empty() && !flood;
        // Hamlib paces itself: "before", "polling" and "after" do not apply to it.
        return !onlyFlood && !onlyOthers && Takes(operations, bench.operation) &&
               Takes(bauds, bench.baud) && Takes(delays, bench.delayMs) &&
               (bench.operation == Operation::RigmemSave || Takes(waitings, bench.waiting)) &&
               Takes(wheres, bench.where);
    }
};

// Takes the whole text or nothing: an empty string, "12x", " 12" and "+12" all give false, and so
// does a number too large for a long. A minus sign is accepted, so callers check the range
// themselves. After a failure `value` must not be used, since "12x" has already stored 12 in it.
bool ParseInt(const std::string& text, long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character that is not a digit, so only the comparison
    // with the end catches trailing text.
    return ec == std::errc() && ptr == end;
}

// A --cases word: upload, read-back, rigmem, 9600, 19200, 20ms, 120ms, before, polling,
// after, headless, window, flood, cli, rigctl, lists, monitor, face, monitor-start,
// ser2net.
bool AddCaseWord(Filter& filter, const std::string& word) {
    // Returns false for an unknown word and leaves the filter as it was, so the caller can report
    // the word. Words add to what is already there, which lets --only and several --cases options
    // build one filter together.
    if (word == "upload") {
        filter.operations.push_back(Operation::Upload);
    } else if (word == "read-back" || word == "readback") {
        filter.operations.push_back(Operation::ReadBack);
    } else if (word == "rigmem") {
        // With this word alone, takes() refuses uploads and read-backs because the list holds only
        // RigmemSave. The saves still run, since main tests them separately within the read-back's
        // loops.
        filter.operations.push_back(Operation::RigmemSave);
    } else if (word == "9600" || word == "19200") {
        // stoi cannot throw here, as only the two spellings just compared reach it.
        filter.bauds.push_back(std::stoi(word));
    } else if (word == "20ms" || word == "120ms") {
        // These doubles have to stay equal to the means in kDelays, or the word would match no
        // case.
        filter.delays.push_back(word == "20ms" ? 20.0 : 120.0);
    } else if (word == "before") {
        filter.waitings.push_back(Waiting::FixedPauses);
    } else if (word == "polling") {
        filter.waitings.push_back(Waiting::Polling);
    } else if (word == "after") {
        filter.waitings.push_back(Waiting::Events);
    } else if (word == "headless") {
        filter.wheres.push_back(Where::Headless);
    } else if (word == "window") {
        filter.wheres.push_back(Where::Window);
    } else if (word == "flood") {
        filter.flood = true;
    } else if (word == "cli") {
        filter.cli = true;
    } else if (word == "rigctl") {
        filter.rigctl = true;
    } else if (word == "lists") {
        filter.lists = true;
    } else if (word == "monitor") {
        filter.monitor = true;
    } else if (word == "face") {
        filter.face = true;
    } else if (word == "desk-face") {
        filter.deskFace = true;
    } else if (word == "desk-watch") {
        filter.deskWatch = true;
    } else if (word == "desk-ops") {
        filter.deskOps = true;
    } else if (word == "monitor-start") {
        filter.monitorStart = true;
    } else if (word == "ser2net") {
        filter.ser2net = true;
    } else {
        return false;
    }
    return true;
}

// Goes to standard output for --help and, through Usage, to standard error after a problem. The
// text is kept by hand: a new option or case word has to be added here as well as in main's option
// chain or AddCaseWord.
const char* kUsage =
    "usage: veldrix-bench [options]\n"
    "Times a channel upload and a 500-channel read-back against veldrix-scanner-sim,\n"
    "headless and through the window, Hamlib's rigmem save of the same 500 channels\n"
    "beside the read-back, floods the window with a talking scanner, times\n"
    "veldrix-cli's read, its backup of 500 channels with tags and flags, write and\n"
    "write --only-changed (5 of 500 changed), its\n"
    "read --names beside rigmem save and its write of channels with tags beside\n"
    "rigctl's, and loads lists of a gigabyte, alone and at start-up, for their time\n"
    "and memory.\n"
    "  --channels N     rows uploaded, and channels written with tags beside rigctl\n"
    "                   (1..500, default 500); a read-back always polls 500\n"
    "  --only P         before, polling or after; default all three\n"
    "  --cases W,W,...  only the cases with these words, any of: upload read-back rigmem\n"
    "                   9600 19200 20ms 120ms before polling after headless window flood\n"
    "                   cli rigctl lists monitor face monitor-start ser2net desk-face\n"
    "                   desk-watch desk-ops (\"flood\",\n"
    "                   \"cli\", \"rigctl\", \"lists\", \"monitor\", \"face\", \"monitor-start\"\n"
    "                   or \"ser2net\" alone: only those; the last four run only when named;\n"
    "                   ser2net: a read and a backup through ser2net, raw and RFC 2217,\n"
    "                   with 0, 20 and 80 ms of round trip added, beside the\n"
    "                   pseudo-terminal, at 20 ms of reply delay unless named)\n"
    "  --monitor-minutes M  how long each monitor case watches (default 32); the four\n"
    "                   speeds and delays run side by side\n"
    "  --face-seconds S how long each face case polls the display (default 120)\n"
    "  desk-face and desk-watch (only when named): VELDRIX Desk's face against the\n"
    "                   simulator, its latency to the screen and its hit list, one speed\n"
    "                   and reply delay after another; veldrix-desk's processor time and\n"
    "                   memory while it watches\n"
    "  desk-ops (only when named): VELDRIX Desk's Read of 500 channels beside\n"
    "                   veldrix-cli backups --take on the same simulator, the event loop's\n"
    "                   longest gap meanwhile, a Write of 10 changed channels, start-up\n"
    "                   to a 500-channel grid and veldrix-desk's peak memory with it\n"
    "  --desk-seconds S how long each desk-face case watches (default 120)\n"
    "  --desk-minutes M how long desk-watch watches (default 10)\n"
    "  --desk PATH      veldrix-desk (default: the one built alongside)\n"
    "  --start-minutes M  how long each monitor-start case watches (default 3)\n"
    "  --cli-before PATH  an earlier veldrix-cli: monitor-start runs it too, without a\n"
    "                   table, beside the one built alongside\n"
    "  --flood-seconds S  how long the flood at the line rate lasts (default 60)\n"
    "  --flood-mb M     how much the flood at full speed sends (default 46)\n"
    "  --idle-ms MS     how long the port stays open and quiet before each transfer\n"
    "  --seed S         the simulator's jitter seed (default 1)\n"
    "  --replies F      how the simulator takes commands sent together: one-after-another\n"
    "                   (default: a reply delay starts once the answer before has gone),\n"
    "                   overlapping (at the command's own CR), or both: veldrix-cli's\n"
    "                   cases and the comparisons with rigmem and rigctl run in each form,\n"
    "                   side by side in their tables; the rest one after another\n"
    "  --overlap-replies  the same as --replies overlapping\n"
    "  --sim PATH       the simulator (default: the one built alongside)\n"
    "  --cli PATH       veldrix-cli (default: the one built alongside)\n"
    "  --list-mb M      the size of the huge lists (default 1024)\n"
    "  --list-probe PATH  veldrix-list-probe (default: the one built alongside)\n"
    "  --rigmem PATH    Hamlib's rigmem (default: the one found when configured)\n"
    "  --rigctl PATH    Hamlib's rigctl (default: the one found when configured)\n"
    "The window cases use the platform Qt is given (QT_QPA_PLATFORM; offscreen when\n"
    "there is no display): run under xvfb-run for a real X server.\n";

// Returns the exit status so that main can write `return Usage(...)` at the point of the problem.
// Status 2 covers bad options and also a filter that matches no case.
int Usage(const std::string& problem) {
    std::cerr << "veldrix-bench: " << problem << "\n" << kUsage;
    return 2;
}

// veldrix-bench --flood-peer PORTS --baud N (--seconds S | --bytes B)
int FloodPeerMain(const std::vector<std::string>& args) {
    FloodPlan plan;
    // args[0] is "--flood-peer" itself, so the folder is the second word and the options start at
    // index 2.
    plan.portsDir = args.size() > 1 ? args[1] : std::string();
    // Options come strictly in pairs of name and whole number; the bound keeps args[i + 1] within
    // the list.
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
        long number = 0;
        // The number is checked before the name, so one test serves every option. Zero has to
        // pass, because "--baud 0" is how full speed is asked for.
        if (!ParseInt(args[i + 1], number) || number < 0) {
            return 2;
        }
        if (args[i] == "--baud") {
            // The speed decides which limit counts: above 0, RunFloodPeer stops by `seconds` and
            // ignores `bytes`; at 0 it is the other way round. At 19200 a character is due every
            // 10000 / 19200, about 0.52 ms, so a three-character line goes out about every 1.56
            // ms, and 60 seconds come to about 115200 characters.
            plan.baud = static_cast<int>(number);
        } else if (args[i] == "--seconds") {
            plan.seconds = static_cast<double>(number);
        } else if (args[i] == "--bytes") {
            plan.bytes = static_cast<std::size_t>(number);
        } else {
            return 2;
        }
    }
    // Returns 1 if the pseudo-terminal cannot be opened or linked. After a full run it prints its
    // count and then waits in pause(), so whoever started this process has to stop it.
    return RunFloodPeer(plan);
}

} // namespace

int main(int argc, char** argv) {
    // Copied before QApplication sees argv, because Qt removes the options it recognises from argc
    // and argv.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Must stay ahead of QApplication: the peer is a plain process that needs neither Qt nor a
    // display. The word counts only as the first argument; anywhere else the option loop treats it
    // as unknown.
    if (!args.empty() && args[0] == "--flood-peer") {
        return FloodPeerMain(args);
    }
    // Qt picks its platform while QApplication is constructed, so the variable has to be set
    // before that. A platform chosen by the user, or either kind of display, leaves the
    // environment untouched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Window cases follow one another in this one process. By default Qt asks the application to
    // quit when the last window closes, which would disturb the event loop of the cases after it.
    QApplication::setQuitOnLastWindowClosed(false);
    BenchSettings settings;
    settings.simPath = VELDRIX_SIM_PATH;
    std::string cliPath = VELDRIX_CLI_PATH;
    std::string deskPath = VELDRIX_DESK_PATH;
    double deskSeconds = 120;
    double deskMinutes = 10;
    std::string probePath = VELDRIX_LIST_PROBE_PATH;
    std::uint64_t listMb = 1024;
    settings.rigmemPath = VELDRIX_RIGMEM_PATH;
    settings.rigctlPath = VELDRIX_RIGCTL_PATH;
    // The simulator's forms veldrix-cli's cases run in; the rest run in the first.
    std::vector<Replies> forms = {Replies::OneAfterAnother};
    Filter filter;
    double floodSeconds = 60;
    double floodMb = 46;
    double monitorMinutes = 32;
    double faceSeconds = 120;
    double startMinutes = 3;
    std::string beforeCliPath; // an earlier veldrix-cli for monitor-start's "before" rows
    // Options are taken from left to right: for a single setting the last one given wins, while
    // --only and --cases keep adding to the filter. The first bad option ends the program before
    // any case has run.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Takes no value, so like --help it has to be handled before the check below, which
        // demands one.
        if (flag == "--overlap-replies") {
            forms = {Replies::Overlapping};
            continue;
        }
        // Without this check the next line would read past the end of the list. A last word with
        // no value stops here whether or not its name is known, hence the wording of the message.
        if (i + 1 >= args.size()) {
            return Usage(flag + " needs a value (or is unknown)");
        }
        // Advances the loop's own index, so the value is not read again as a flag. Whatever
        // follows is taken as the value, even if it starts with dashes.
        const std::string& value = args[++i];
        long number = 0;
        if (flag == "--channels") {
            // The range is tested while the number is still a long, so the cast to int below
            // cannot cut it.
            if (!ParseInt(value, number) || number < 1 || number > 500) {
                return Usage("--channels takes 1 to 500");
            }
            settings.channels = static_cast<int>(number);
        } else if (flag == "--only") {
            if (value != "before" && value != "polling" && value != "after") {
                return Usage("--only takes before, polling or after");
            }
            // The result can be ignored because the value was just checked against three words
            // AddCaseWord knows.
            AddCaseWord(filter, value);
        } else if (flag == "--cases") {
            std::size_t start = 0;
            // `<=` allows a start just past the last character, as after a trailing comma: find
            // then gives npos, substr gives an empty word, and the loop ends. "cli,,9600" yields
            // "cli", an empty word and "9600", with starts at 0, 4 and 5.
            while (start <= value.size()) {
                const std::size_t comma = value.find(',', start);
                // For the last word `comma` is npos, and the difference becomes a huge length that
                // substr cuts down to what is left.
                const std::string word = value.substr(start, comma - start);
                if (!word.empty() && !AddCaseWord(filter, word)) {
                    return Usage("unknown case word \"" + word + "\"");
                }
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
            // Worked out from everything gathered so far, including earlier --cases options.
            // "flood" alone gives true and keeps the upload and read-back table out; "flood,9600"
            // gives false, so the table's cases at 9600 run too. Ways of waiting are not looked
            // at, so "flood,after" is still only the flood.
            filter.onlyFlood = filter.flood && filter.operations.empty() && filter.bauds.empty() &&
                               filter.delays.empty() && filter.wheres.empty() && !filter.cli;
        } else if (flag == "--flood-seconds") {
            if (!ParseInt(value, number) || number < 1) {
                return Usage("--flood-seconds takes a whole number of seconds");
            }
            floodSeconds = static_cast<double>(number);
        } else if (flag == "--flood-mb") {
            if (!ParseInt(value, number) || number < 1) {
                return Usage("--flood-mb takes a whole number of megabytes");
            }
            floodMb = static_cast<double>(number);
        } else if (flag == "--idle-ms") {
            // Zero is allowed, unlike for the durations, and stands for no quiet time before a
            // transfer.
            if (!ParseInt(value, number) || number < 0) {
                return Usage("--idle-ms takes a whole number of milliseconds");
            }
            settings.idleMs = static_cast<int>(number);
        } else if (flag == "--seed") {
            if (!ParseInt(value, number) || number < 0) {
                return Usage("--seed takes a whole number");
            }
            settings.seed = static_cast<unsigned>(number);
        } else if (flag == "--sim") {
            settings.simPath = value;
        } else if (flag == "--cli") {
            cliPath = value;
        } else if (flag == "--cli-before") {
            beforeCliPath = value;
        } else if (flag == "--list-probe") {
            probePath = value;
        } else if (flag == "--list-mb") {
            if (!ParseInt(value, number) || number < 1) {
                return Usage("--list-mb takes a whole number of megabytes");
            }
            listMb = static_cast<std::uint64_t>(number);
        } else if (flag == "--monitor-minutes") {
            if (!ParseInt(value, number) || number < 1) {
                return Usage("--monitor-minutes takes a whole number of minutes");
            }
            monitorMinutes = static_cast<double>(number);
        } else if (flag == "--desk-seconds") {
            if (!ParseInt(value, number) || number < 10) {
                return Usage("--desk-seconds takes a whole number of seconds, 10 or more");
            }
            deskSeconds = static_cast<double>(number);
        } else if (flag == "--desk-minutes") {
            if (!ParseInt(value, number) || number < 2) {
                return Usage("--desk-minutes takes a whole number of minutes, 2 or more");
            }
            deskMinutes = static_cast<double>(number);
        } else if (flag == "--desk") {
            deskPath = value;
        } else if (flag == "--face-seconds") {
            if (!ParseInt(value, number) || number < 10) {
                return Usage("--face-seconds takes a whole number of seconds, 10 or more");
            }
            faceSeconds = static_cast<double>(number);
        } else if (flag == "--start-minutes") {
            if (!ParseInt(value, number) || number < 1) {
                return Usage("--start-minutes takes a whole number of minutes");
            }
            startMinutes = static_cast<double>(number);
        } else if (flag == "--rigmem") {
            settings.rigmemPath = value;
        } else if (flag == "--rigctl") {
            settings.rigctlPath = value;
        } else if (flag == "--replies") {
            if (value == "one-after-another") {
                forms = {Replies::OneAfterAnother};
            } else if (value == "overlapping") {
                forms = {Replies::Overlapping};
            } else if (value == "both") {
                // The order matters: the first form is the one every case outside the `forms`
                // loops runs in, and the one the opening message describes.
                forms = {Replies::OneAfterAnother, Replies::Overlapping};
            } else {
                return Usage("--replies takes one-after-another, overlapping or both");
            }
        } else {
            return Usage("unknown option \"" + flag + "\"");
        }
    }
    // `forms` is never empty, since it starts with one entry and each option that assigns it gives
    // at least one. The loops for veldrix-cli and rigctl override this setting in their own
    // copies.
    settings.replies = forms.front();
    std::cout << "The simulator works on commands "
              << (settings.replies == Replies::Overlapping
                      ? "with their reply delays overlapping (--overlap-replies)"
                      : "one after another: a reply delay starts once the answer before has gone")
              << (forms.size() > 1 ? "; veldrix-cli's cases and the comparisons with Hamlib "
                                     "run again with the delays overlapping"
                                   : "")
              << ".\n";
    // Includes speeds, delays and ways of waiting, unlike the test in takesCli. So "--only after"
    // or "9600" is enough to leave out the flood and the huge lists, which run only when named or
    // when nothing at all was chosen.
    const bool anyFilter = !filter.operations.empty() || !filter.bauds.empty() ||
                           !filter.delays.empty() || !filter.waitings.empty() ||
                           !filter.wheres.empty() || filter.flood || filter.cli || filter.rigctl ||
                           filter.lists || filter.monitor || filter.face || filter.monitorStart ||
                           filter.deskFace || filter.deskWatch || filter.deskOps || filter.ser2net;

    std::vector<Row> rows;
    // The way of waiting varies fastest, so the runs to be compared with each other follow
    // directly, at the same speed and delay. A full pass takes minutes, so each row is printed as
    // soon as it is done and kept for the table at the end.
    for (Where where : kWheres) {
        for (Operation operation : kOperations) {
            for (int baud : kBauds) {
                for (const Delay& delay : kDelays) {
                    for (Waiting waiting : kWaitings) {
                        const BenchCase bench{operation,      baud,    delay.meanMs,
                                              delay.jitterMs, waiting, where};
                        // The window is timed where its targets lie: the read-back.
                        if (where == Where::Window && operation == Operation::Upload &&
                            filter.operations.empty()) {
                            continue;
                        }
                        // Comes after the window rule above, so an upload through the window needs
                        // both: "window" alone gives only read-backs there, while "window,upload"
                        // gives the uploads.
                        if (!filter.takes(bench)) {
                            continue;
                        }
                        Row row{bench, RunCase(bench, settings)};
                        PrintCase(row);
                        rows.push_back(row);
                    }
                    // Hamlib right after the read-backs of its speed and delay, so that
                    // both meet the same moment of a shared machine.
                    const BenchCase hamlib{Operation::RigmemSave, baud,
                                           delay.meanMs,          delay.jitterMs,
                                           Waiting::Events,       where};
                    // Sits outside the loop over ways of waiting, so a save runs once for each
                    // speed and delay: four times without a filter. The Events in its case is only
                    // a filler, as takes() skips the waiting test for RigmemSave. With "window"
                    // alone no save runs, because its place is Headless.
                    if (operation == Operation::ReadBack && where == Where::Headless &&
                        filter.takes(hamlib)) {
                        Row row{hamlib, RunCase(hamlib, settings)};
                        PrintCase(row);
                        rows.push_back(row);
                    }
                }
            }
        }
    }

    std::vector<FloodRow> floods;
    if (filter.flood || !anyFilter) {
        // RunFlood gets the path of this very program, which also contains the flood peer.
        // applicationFilePath needs the QApplication made above.
        const std::string self = QCoreApplication::applicationFilePath().toStdString();
        for (Waiting waiting : {Waiting::Polling, Waiting::Events}) {
            // "before" and "polling" both name the console as it was.
            const bool named = Filter::Takes(filter.waitings, waiting) ||
                               (waiting == Waiting::Polling &&
                                Filter::Takes(filter.waitings, Waiting::FixedPauses));
            // With "--only before", Polling passes through the FixedPauses test and Events is
            // skipped; with "--only after" it is the reverse. Without a choice both run.
            if (!named) {
                continue;
            }
            // The fields follow FloodPlan's rule: a real speed is limited by time, so the byte
            // count is 0.
            FloodCase atLineRate{waiting, 19200, floodSeconds, 0};
            // Speed 0 means as fast as the line takes it, limited by bytes. These are decimal
            // megabytes: the default 46 becomes 46,000,000 bytes, whereas the lists below count in
            // units of 1,048,576.
            FloodCase fullSpeed{waiting, 0, 0, static_cast<std::size_t>(floodMb * 1e6)};
            for (const FloodCase& flood : {atLineRate, fullSpeed}) {
                FloodRow row{flood, RunFlood(flood, self)};
                PrintFlood(row);
                floods.push_back(row);
            }
        }
    }
    std::vector<CliRow> cliRows;
    std::vector<WriteRow> writeRows;
    for (int baud : kBauds) {
        for (const Delay& delay : kDelays) {
            const CliCase bench{baud, delay.meanMs, delay.jitterMs};
            // Each form right after the other, so that both meet the same moment of a
            // shared machine.
            for (Replies form : forms) {
                // The form plays no part in this test, so either all forms of a speed and delay
                // run or none do.
                if (!filter.takesCli(filter.cli, baud, delay.meanMs)) {
                    continue;
                }
                // A copy, so that changing the form here does not leak into the monitor, face,
                // Desk and ser2net cases, which use `settings` later.
                BenchSettings inForm = settings;
                inForm.replies = form;
                CliRow row{bench, form, RunCliCases(bench, inForm, cliPath)};
                // Refers into `row`, so it is good only within this pass; the vector gets its own
                // copy at the end.
                const CliResults& r = row.results;
                PrintCliResult("read", bench, form, r.read);
                PrintCliResult("backup of 500 channels with tags and flags", bench, form, r.backup);
                PrintCliResult("write", bench, form, r.fullWrite);
                PrintCliResult("write --only-changed", bench, form, r.onlyChanged);
                PrintCliResult("write, backup first", bench, form, r.fullWriteBackedUp);
                PrintCliResult("write --only-changed, backup first", bench, form,
                               r.onlyChangedBackedUp);
                PrintCliResult("read --names", bench, form, r.namesRead);
                PrintCliResult("read --format csv", bench, form, r.modesRead);
                PrintCliResult("(Hamlib) rigmem save", bench, form, r.rigmemSave);
                cliRows.push_back(row);
            }
            for (Replies form : forms) {
                // Tested apart from the cases above: "cli" alone skips this loop, "rigctl" alone
                // skips the one before, and without a named kind both run.
                if (!filter.takesCli(filter.rigctl, baud, delay.meanMs)) {
                    continue;
                }
                BenchSettings inForm = settings;
                inForm.replies = form;
                // --channels sets the number of rows here, just as it does for the uploads in the
                // main table.
                WriteRow row{bench, form,
                             RunChannelWrites(bench, inForm, cliPath, settings.channels)};
                PrintCliResult("write with tags", bench, form, row.results.cliWrite);
                PrintCliResult("(Hamlib) rigctl H", bench, form, row.results.rigctlWrite);
                PrintCliResult("write, every part", bench, form, row.results.flaggedWrite);
                PrintCliResult("write --only-changed, lockouts", bench, form,
                               row.results.lockoutOnly);
                writeRows.push_back(row);
            }
        }
    }
    std::vector<ListCase> listCases;
    std::vector<ListResult> listResults;
    // The folder and what is in it are deleted when this object is destroyed at the end of main.
    // It is declared outside the `if` so that the files stay in place while every list case runs.
    QTemporaryDir listFolder;
    if (filter.lists || !anyFilter) {
        // The shift turns megabytes into bytes: the default 1024 << 20 is 1,073,741,824.
        listCases = ListCases(listMb << 20, listFolder.path().toStdString());
        for (const ListCase& bench : listCases) {
            // Pushed in the order of listCases, one result for each case, because PrintListTable
            // receives the two lists side by side and they have to stay in step.
            listResults.push_back(RunListCase(bench, probePath, cliPath));
            PrintListCase(bench, listResults.back());
        }
    }
    // Half an hour and more: only when asked for.
    std::vector<MonitorCase> monitorCases;
    for (int baud : kBauds) {
        for (const Delay& delay : kDelays) {
            // Tests the flag directly and not through takesCli, which would also let these long
            // cases run when nothing was named. The way of waiting has no influence here.
            if (filter.monitor && Filter::Takes(filter.bauds, baud) &&
                Filter::Takes(filter.delays, delay.meanMs)) {
                monitorCases.push_back({baud, delay.meanMs, delay.jitterMs});
            }
        }
    }
    std::vector<MonitorRow> monitorRows;
    if (!monitorCases.empty()) {
        // All chosen cases go in with one call, since they run side by side; calling it once for
        // each case would multiply the waiting time. The rows can therefore be printed only when
        // the whole set is back.
        monitorRows = RunMonitorCases(monitorCases, settings, cliPath, monitorMinutes);
        for (const MonitorRow& row : monitorRows) {
            PrintMonitorResult(row);
        }
    }
    const std::vector<FaceRow> faceRows =
        RunFaceCasesNamed(filter.face, filter.bauds, filter.delays, settings, faceSeconds);
    const std::vector<DeskFaceRow> deskFaceRows =
        RunDeskFaceCasesNamed(filter.deskFace, filter.bauds, filter.delays, settings, deskSeconds);
    const std::vector<DeskWatchResult> deskWatchRows =
        RunDeskWatchNamed(filter.deskWatch, settings, deskPath, cliPath, deskMinutes);
    // Takes a single delay, not a list: the first one named, so "desk-ops,120ms,20ms" runs at 120
    // ms. Without one it is 20 ms.
    const std::vector<DeskOpsResult> deskOpsRows =
        RunDeskOpsNamed(filter.deskOps, settings, cliPath, deskPath,
                        filter.delays.empty() ? 20.0 : filter.delays.front());
    const std::vector<StartRow> startRows =
        RunStartCasesNamed(filter.monitorStart, filter.bauds, filter.delays, settings, cliPath,
                           beforeCliPath, startMinutes);
    // Through ser2net: only when asked for, at the first reply delay unless one is named.
    std::vector<NetworkRow> networkRows;
    for (int baud : kBauds) {
        for (const Delay& delay : kDelays) {
            const bool delayNamed = !filter.delays.empty();
            // Without a named delay only the first entry of kDelays passes, so "ser2net" alone
            // makes two calls, 9600 and 19200, both at 20 ms. With "ser2net,120ms" the 20 ms entry
            // is refused and the other runs at both speeds.
            if (!filter.ser2net || !Filter::Takes(filter.bauds, baud) ||
                !(delayNamed ? Filter::Takes(filter.delays, delay.meanMs)
                             : delay.meanMs == kDelays[0].meanMs)) {
                continue;
            }
            for (const NetworkRow& row :
                 RunNetworkCases(baud, delay.meanMs, delay.jitterMs, settings, cliPath)) {
                networkRows.push_back(row);
            }
        }
    }
    // Known only after all the loops, as each applies the filter in its own way. "--only before
    // --cases cli" ends here: veldrix-cli's cases need Events, and naming "cli" keeps the main
    // table out. A new kind of case has to join this test, or running it alone would end with the
    // usage text.
    if (rows.empty() && floods.empty() && cliRows.empty() && writeRows.empty() &&
        listCases.empty() && monitorRows.empty() && faceRows.empty() && startRows.empty() &&
        networkRows.empty() && deskFaceRows.empty() && deskWatchRows.empty() &&
        deskOpsRows.empty()) {
        return Usage("no case matches");
    }
    if (!rows.empty()) {
        // The platform name goes along because window timings depend on it, offscreen or a real
        // display.
        PrintTable(rows, settings.channels, QGuiApplication::platformName().toStdString());
        PrintHamlibComparison(rows);
    }
    if (!floods.empty()) {
        PrintFloodTable(floods);
    }
    if (!cliRows.empty()) {
        PrintCliTable(cliRows);
    }
    if (!writeRows.empty()) {
        PrintChannelWriteTable(writeRows);
    }
    // The cases are tested, not the results; both have the same length, as each case pushed one
    // result.
    if (!listCases.empty()) {
        PrintListTable(listCases, listResults);
    }
    if (!monitorRows.empty()) {
        PrintMonitorTable(monitorRows);
    }
    if (!faceRows.empty()) {
        PrintFaceTable(faceRows);
    }
    if (!startRows.empty()) {
        PrintStartTable(startRows);
    }
    if (!deskFaceRows.empty()) {
        PrintDeskFaceTable(deskFaceRows);
    }
    if (!deskWatchRows.empty()) {
        PrintDeskWatchTable(deskWatchRows);
    }
    if (!deskOpsRows.empty()) {
        PrintDeskOpsTable(deskOpsRows);
    }
    if (!networkRows.empty()) {
        PrintNetworkTable(networkRows);
    }
    // Says only that at least one case ran. What the rows hold, failures included, does not change
    // the exit status, so a script has to read the tables.
    return 0;
}
