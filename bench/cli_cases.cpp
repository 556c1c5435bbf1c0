/*
 * Measures veldrix-cli and Hamlib's rigmem on reads, writes and backups of a full channel list,
 * and counts the channels that came out wrong. A case builds its channels and hands a CliRun the
 * memory text its simulator starts with; the CliRun then times the program and shuts everything
 * down. The program's output file, or the memory the simulator saved, is compared with those
 * channels, and the count goes into `misattributed`. A setup that fails ends the case early with a
 * note. finish has to come before any check that needs the traffic or the saved memory.
 */
#include "cli_cases.h"

#include "bench_checks.h"
#include "bench_support.h"
#include "channels/backup_form.h"
#include "channels/list_writers.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"
#include "cli_run.h"
#include "scanner_core.h"

#include <QDir>
#include <cmath>
#include <set>
#include <sstream>

namespace veldrix::bench {

namespace {

// Channel numbers from 1 to scanner::kChannels, each listed once: the array's size is also the
// number of programming commands WriteCase expects, so a repeated entry would make it expect one
// too many.
constexpr int kChannelsChanged[] = {50, 150, 250, 350, 450};
constexpr double kChangeMHz = 0.1;

// One row a channel, in channel order, because WrongChannels later compares the simulator's memory
// with the list position by position.
std::string ListText(const RunState& state) {
    std::string text;
    for (int i = 1; i <= state.ChannelCount; ++i) {
        text += FourDecimal(state.Channels(i).FreqMHz) + "\r\n";
    }
    return text;
}

// Channels whose frequency in the simulator's memory is not the list's.
int WrongChannels(const RunState& state, const std::string& memory) {
    // Lines are paired by position and compared on their first 14 characters only, so a difference
    // further along does not count. A line missing from `memory` counts as wrong; lines beyond the
    // expected ones are ignored.
    const std::string expected = MemoryText(state.Channels, state.ChannelCount);
    int wrong = 0;
    std::istringstream want(expected);
    std::istringstream have(memory);
    for (std::string a, b; std::getline(want, a);) {
        if (!std::getline(have, b) || a.substr(0, 14) != b.substr(0, 14)) {
            ++wrong;
        }
    }
    return wrong;
}

CaseResult ReadCase(const CliCase& bench, const BenchSettings& settings, const std::string& cli) {
    RunState state;
    FillChannelList(state, scanner::kChannels);
    const std::string memory = MemoryText(state.Channels, scanner::kChannels);
    CliRun run(bench, settings, cli);
    if (std::string problem = run.start(memory); !problem.empty()) {
        return NotRun(problem);
    }
    CaseResult result = run.run({"read", "-o", QString::fromStdString(run.file("read.txt"))});
    // Stopping the simulator comes first: the check below needs the traffic parsed from its log as
    // well as the file.
    const Traffic traffic = run.finish(result);
    result.checked = scanner::kChannels;
    result.misattributed =
        MisattributedReadBacks(FileLines(ReadFile(run.file("read.txt"))), memory, traffic);
    return result;
}

// Writes the list with veldrix-cli and checks the simulator's memory against it. With
// `onlyChanged` the scanner starts out holding the same list but for a few channels, and `changed`
// receives their number; otherwise `changed` is left as it was.
CaseResult WriteCase(const CliCase& bench, const BenchSettings& settings, const std::string& cli,
                     bool onlyChanged, bool backup, int& changed) {
    RunState state;
    FillChannelList(state, scanner::kChannels);
    RunState before = state;
    if (onlyChanged) {
        for (int channel : kChannelsChanged) {
            // The offset goes into the scanner's starting memory, not into the list, so `state` is
            // the target for both kinds of write: a channel listed at 146.52 MHz would start out
            // at 146.62.
            before.Channels(channel).FreqMHz += kChangeMHz;
        }
        changed = static_cast<int>(std::size(kChannelsChanged));
    }
    CliRun run(bench, settings, cli);
    const std::string list = run.file("list.txt");
    if (!WriteFile(list, ListText(state))) {
        return NotRun("cannot write " + list);
    }
    const std::string memory = onlyChanged ? MemoryText(before.Channels, scanner::kChannels) : "";
    if (std::string problem = run.start(memory); !problem.empty()) {
        return NotRun(problem);
    }
    // The program runs with the null device as its standard input, so no question could be
    // answered.
    QStringList args = {"write", QString::fromStdString(list), "--file-order", "--yes"};
    if (onlyChanged) {
        args << "--only-changed";
    }
    if (backup) {
        args << "--backup" << QString::fromStdString(run.file("backup.txt"));
    } else {
        args << "--no-backup";
    }
    CaseResult result = run.run(args);
    const Traffic traffic = run.finish(result);
    result.checked = scanner::kChannels;
    // Compared with the list, not with the starting memory: under --only-changed a channel left at
    // its old frequency counts as wrong.
    result.misattributed = WrongChannels(state, run.memoryAfter());
    std::size_t programmed = 0;
    for (const Exchange& exchange : traffic.exchanges) {
        // PM050 alone is five characters long and is not counted; a command with a value after the
        // channel is. Exchanges are counted, not channels, so programming one channel twice adds
        // two.
        programmed += exchange.command.rfind("PM", 0) == 0 && exchange.command.size() > 5 ? 1 : 0;
    }
    const std::size_t wanted = onlyChanged ? std::size(kChannelsChanged) : scanner::kChannels;
    if (programmed != wanted) {
        // Appended, so that an error runProgram noted is kept.
        result.note +=
            "programmed " + std::to_string(programmed) + " channels, not " + std::to_string(wanted);
    }
    return result;
}

// 500 channels with a tag on every fifth, one locked out: what both programs read.
std::vector<ScannerChannel> TaggedChannels() {
    RunState state;
    FillChannelList(state, scanner::kChannels);
    std::vector<ScannerChannel> channels;
    for (int i = 1; i <= scanner::kChannels; ++i) {
        ScannerChannel c;
        c.channel = i;
        // Units of 0.0001 MHz: 146.52 becomes 1465200. Rounding matters because the product of a
        // double can land just below the whole number, and a plain cast would then lose a unit.
        c.units = std::lround(state.Channels(i).FreqMHz * 10000.0);
        c.lockout = i == 3;
        if (i % 5 == 0) {
            c.name = "TAG " + std::to_string(i);
        }
        channels.push_back(c);
    }
    return channels;
}

// Renders the channels as the memory file the simulator loads, a tag line following its channel's
// line only where there is a tag. The checks compare against the same `channels`, so an attribute
// not copied into `held` here would later show up as an error of the program's.
std::string TaggedMemory(const std::vector<ScannerChannel>& channels) {
    std::string text;
    for (const ScannerChannel& c : channels) {
        sim::Channel held;
        held.frequency = c.units;
        held.trunked = c.trunk;
        held.delay = c.delay;
        held.lockout = c.lockout;
        held.attenuator = c.attenuator;
        held.record = c.record;
        held.tone = c.tone;
        text += sim::FormatChannelLine(c.channel, held) + "\n";
        if (!c.name.empty()) {
            text += sim::FormatTagLine(c.channel, c.name) + "\n";
        }
    }
    return text;
}

// Lines of a rigmem file that are not what the scanner holds.
int WrongRows(const std::string& file, const std::vector<ScannerChannel>& held) {
    // The expected text comes from RigmemCsv for both programs, so rigmem's own file has to match
    // it character for character. Pairing is by position: one line too many early in the file
    // makes the lines after it count as wrong too.
    const std::string expected = RigmemCsv(held);
    std::istringstream want(expected);
    std::istringstream have(file);
    int wrong = 0;
    for (std::string a, b; std::getline(want, a);) {
        if (!std::getline(have, b) || a != b) {
            ++wrong;
        }
    }
    return wrong;
}

// Reads frequency and tag of every channel: veldrix-cli, or Hamlib's rigmem.
CaseResult NamesCase(const CliCase& bench, const BenchSettings& settings, const std::string& cli,
                     const std::string& rigmemPath) {
    // An empty `rigmemPath` selects veldrix-cli, a filled one rigmem; the caller leaves the other
    // path empty.
    if (cli.empty() && rigmemPath.empty()) {
        return NotRun("Hamlib's rigmem is not installed (libhamlib-utils)");
    }
    const std::vector<ScannerChannel> held = TaggedChannels();
    CliRun run(bench, settings, cli);
    if (std::string problem = run.start(TaggedMemory(held)); !problem.empty()) {
        return NotRun(problem);
    }
    const std::string output = run.file("names.csv");
    CaseResult result = rigmemPath.empty() ? run.run({"read", "--format", "rigmem", "--names", "-o",
                                                      QString::fromStdString(output)})
                                           : run.runRigmem(rigmemPath, output);
    run.finish(result);
    result.checked = scanner::kChannels;
    result.misattributed = WrongRows(ReadFile(output), held);
    return result;
}

// Reads frequency, tag and mode of every channel into CHIRP's CSV.
CaseResult ModesCase(const CliCase& bench, const BenchSettings& settings, const std::string& cli) {
    const std::vector<ScannerChannel> held = TaggedChannels();
    CliRun run(bench, settings, cli);
    if (std::string problem = run.start(TaggedMemory(held)); !problem.empty()) {
        return NotRun(problem);
    }
    const std::string output = run.file("modes.csv");
    CaseResult result = run.run({"read", "--format", "csv", "-o", QString::fromStdString(output)});
    run.finish(result);
    result.checked = scanner::kChannels;
    // Every channel that holds a frequency, with its tag and the band's mode.
    const ChannelList read = ReadChannelList(ReadFile(output), ListFormat::Chirp, NameRule::Refuse);
    int wrong = 0;
    std::size_t at = 0;
    for (const ScannerChannel& c : held) {
        // The CSV has no row for such a channel, so `at` stays put: were channel 2 empty, channel
        // 3 would be looked for in the second row.
        if (c.units == 0) {
            continue;
        }
        // The bounds test comes first and guards the indexing after it, so rows missing at the end
        // count as wrong. A row without a name equals an empty tag.
        const bool same = at < read.channels.size() && read.channels[at].channel == c.channel &&
                          std::lround(read.channels[at].mhz * 10000.0) == c.units &&
                          read.channels[at].name.value_or("") == c.name &&
                          read.channels[at].mode == ChannelMode::Auto;
        wrong += same ? 0 : 1;
        // Advances after a mismatch too, so a row missing in the middle puts the following
        // channels out of step and they count as wrong.
        ++at;
    }
    result.misattributed = wrong;
    return result;
}

// The tagged channels with flags and tone codes besides: what a backup keeps of each.
std::vector<ScannerChannel> FlaggedChannels() {
    std::vector<ScannerChannel> channels = TaggedChannels();
    for (ScannerChannel& c : channels) {
        // The differing periods give channels with one flag and channels with several: 7 has only
        // the delay, 77 the delay and a tone code, 91 the delay and the attenuator.
        c.delay = c.channel % 7 == 0;
        c.attenuator = c.channel % 13 == 0;
        c.record = c.channel % 17 == 0;
        c.tone = c.channel % 11 == 0 ? 12 : 0;
    }
    return channels;
}

// Rows of the backup that are not what the scanner holds, or 500 when there is no
// backup at all.
int WrongBackupRows(const std::string& folder, const std::vector<ScannerChannel>& held) {
    const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
    // A fresh data folder should hold exactly one backup. The size is tested first because front()
    // must not be called on an empty list.
    if (files.size() != 1 || !files.front().endsWith(".csv")) {
        return scanner::kChannels;
    }
    const BackupContents backup = ReadBackup(ReadFile(folder + "/" + files.front().toStdString()));
    // Equal sizes are what allow the loop below to index both lists with `i`.
    if (!backup.whole() || backup.channels.size() != held.size()) {
        return scanner::kChannels;
    }
    int wrong = 0;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const BackupChannel& row = backup.channels[i];
        const ScannerChannel& c = held[i];
        // Filled by position, so the order has to follow the members of ChannelAttributes; two
        // swapped flags would still compile.
        const ChannelAttributes flags{c.trunk, c.delay, c.lockout, c.attenuator, c.record, c.tone};
        // A channel adds one at most, however many of its fields differ.
        wrong += row.units != c.units || row.tag != c.name || row.attributes != flags ? 1 : 0;
    }
    return wrong;
}

// A backup of all 500 channels, with their tags, flags and tone codes, into the backup
// folder, as a nightly backup takes it.
CaseResult BackupCase(const CliCase& bench, const BenchSettings& settings, const std::string& cli) {
    const std::vector<ScannerChannel> held = FlaggedChannels();
    CliRun run(bench, settings, cli);
    if (std::string problem = run.start(TaggedMemory(held)); !problem.empty()) {
        return NotRun(problem);
    }
    CaseResult result = run.run({"backups", "--take"});
    run.finish(result);
    result.checked = scanner::kChannels;
    // Below the XDG_DATA_HOME that runProgram sets for the child. It has to be read while `run`
    // lives, because its temporary folder goes with it.
    result.misattributed = WrongBackupRows(run.file("data/VELDRIX/backups"), held);
    return result;
}

} // namespace

CaseResult CliReadCase(const CliCase& bench, const BenchSettings& settings,
                       const std::string& cliPath) {
    return ReadCase(bench, settings, cliPath);
}

CaseResult CliBackupCase(const CliCase& bench, const BenchSettings& settings,
                         const std::string& cliPath) {
    return BackupCase(bench, settings, cliPath);
}

// Runs the cases one after another, each with its own CliRun, so neither scanner memory nor
// backups carry over from one to the next.
CliResults RunCliCases(const CliCase& bench, const BenchSettings& settings,
                       const std::string& cliPath) {
    const std::string& rigmemPath = settings.rigmemPath;
    CliResults results;
    results.namesRead = NamesCase(bench, settings, cliPath, {});
    results.modesRead = ModesCase(bench, settings, cliPath);
    results.rigmemSave = rigmemPath.empty()
                             ? NotRun("Hamlib's rigmem is not installed (libhamlib-utils)")
                             : NamesCase(bench, settings, {}, rigmemPath);
    // Takes the count where it is not wanted: `results.changed` is filled by the --only-changed
    // case without a backup.
    int unused = 0;
    results.read = ReadCase(bench, settings, cliPath);
    results.backup = BackupCase(bench, settings, cliPath);
    results.fullWrite = WriteCase(bench, settings, cliPath, false, false, unused);
    results.onlyChanged = WriteCase(bench, settings, cliPath, true, false, results.changed);
    results.fullWriteBackedUp = WriteCase(bench, settings, cliPath, false, true, unused);
    results.onlyChangedBackedUp = WriteCase(bench, settings, cliPath, true, true, unused);
    return results;
}

} // namespace veldrix::bench
