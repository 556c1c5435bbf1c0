#include "rigctl_cases.h"

#include "bench_checks.h"
#include "channels/backup_form.h"
#include "channels/list_writers.h"
#include "channels/text_forms.h"
#include "scanner_core.h"

#include <cmath>

namespace veldrix::bench {

namespace {

// Channels 1..count on both grids, each with a tag of one word (rigctl reads a name up
// to its first blank, and an empty one not at all), 5 or 14 characters.
std::vector<ScannerChannel> NamedChannels(int count) {
    RunState state;
    FillChannelList(state, count);
    std::vector<ScannerChannel> channels;
    for (int i = 1; i <= count; ++i) {
        ScannerChannel c;
        c.channel = i;
        c.units = std::lround(state.Channels(i).FreqMHz * 10000.0);
        c.name = "CH" + ChannelField(i) + (i % 2 == 1 ? "-DISPATCH" : "");
        channels.push_back(c);
    }
    return channels;
}

// rigctl's H asks, for this model, the frequency in Hz, the CTCSS and DCS squelch, the
// flags and the name, one line each.
std::string RigctlScript(const std::vector<ScannerChannel>& channels) {
    std::string script;
    for (const ScannerChannel& c : channels) {
        script += "H " + std::to_string(c.channel) + "\n" + std::to_string(c.units * 100) +
                  "\n0\n0\n0\n" + c.name + "\n";
    }
    return script;
}

// Channels 1..500 whose frequency or tag in the simulator's memory afterwards is not
// what was written (channels beyond those written must stay empty).
int WrongChannels(const std::vector<ScannerChannel>& written, const std::string& memory) {
    sim::ScannerCore after;
    if (!after.loadMemory(memory)) {
        return sim::kChannelCount;
    }
    int wrong = 0;
    for (int i = 1; i <= sim::kChannelCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const long units = k < written.size() ? written[k].units : 0;
        const std::string tag = k < written.size() ? written[k].name : std::string();
        const sim::Channel& held = after.channel(i);
        wrong += held.frequency != units || held.tag != tag ? 1 : 0;
    }
    return wrong;
}

LineShare Share(const Traffic& traffic, int channels) {
    const double n = channels > 0 ? channels : 1;
    return {static_cast<double>(traffic.exchanges.size()) / n,
            static_cast<double>(traffic.bytesToScanner + traffic.bytesFromScanner) / n};
}

CaseResult WriteWith(const CliCase& bench, const BenchSettings& settings, const std::string& cli,
                     const std::vector<ScannerChannel>& channels, bool rigctl, LineShare& share) {
    CliRun run(bench, settings, cli);
    if (std::string problem = run.start(""); !problem.empty()) {
        return NotRun(problem);
    }
    CaseResult result;
    if (rigctl) {
        result = run.runRigctl(settings.rigctlPath, RigctlScript(channels));
    } else {
        const std::string list = run.file("list.csv");
        if (!WriteFile(list, RigmemCsv(channels))) {
            return NotRun("cannot write " + list);
        }
        result = run.run({"write", QString::fromStdString(list), "--no-backup", "--yes"});
    }
    const Traffic traffic = run.finish(result);
    share = Share(traffic, static_cast<int>(channels.size()));
    result.checked = sim::kChannelCount;
    result.misattributed = WrongChannels(channels, run.memoryAfter());
    return result;
}

// The named channels with flags on some: a lockout every 5th, a delay every 4th with
// each documented time in turn, an attenuator every 6th, NFM every 3rd and AM every 7th.
std::vector<BackupChannel> FlaggedRows(const std::vector<ScannerChannel>& named) {
    std::vector<BackupChannel> rows;
    for (const ScannerChannel& c : named) {
        const int i = c.channel;
        BackupChannel row;
        row.channel = i;
        row.units = c.units;
        row.tag = c.name;
        const bool delayed = i % 4 == 0;
        row.attributes = ChannelAttributes{false, delayed, i % 5 == 0, i % 6 == 0, false, 0};
        row.delayTime = delayed
                            ? std::optional<DelayTime>(
                                  kDelayTimes[static_cast<std::size_t>(i / 4) % kDelayTimes.size()])
                            : std::nullopt;
        row.mode = i % 3 == 0 ? ChannelMode::Nfm : i % 7 == 0 ? ChannelMode::Am : ChannelMode::Auto;
        row.tagLine = "TA C " + ChannelField(i) + " " + c.name;
        rows.push_back(row);
    }
    return rows;
}

// The simulator's memory holding `rows` as they are, every part.
std::string MemoryOf(const std::vector<BackupChannel>& rows, int flipEvery) {
    sim::ScannerCore core;
    for (const BackupChannel& row : rows) {
        sim::Channel c;
        c.frequency = *row.units;
        c.tag = *row.tag;
        c.delay = row.attributes->delay;
        c.lockout = row.attributes->lockout != (flipEvery > 0 && row.channel % flipEvery == 0);
        c.attenuator = row.attributes->attenuator;
        c.mode = ModeText(*row.mode);
        if (row.delayTime) {
            c.delayTime = DelayTimeText(*row.delayTime);
        }
        core.setChannel(row.channel, c);
    }
    return core.dumpMemory();
}

// Channels 1..500 whose parts in the simulator's memory afterwards are not `rows`'.
int WrongParts(const std::vector<BackupChannel>& rows, const std::string& memory) {
    sim::ScannerCore after;
    if (!after.loadMemory(memory)) {
        return sim::kChannelCount;
    }
    sim::ScannerCore wanted;
    if (!wanted.loadMemory(MemoryOf(rows, 0))) {
        return sim::kChannelCount;
    }
    int wrong = 0;
    for (int i = 1; i <= sim::kChannelCount; ++i) {
        sim::Channel held = after.channel(i);
        sim::Channel want = wanted.channel(i);
        held.step = want.step; // the step is not a part a row gives
        // A delay's time says nothing while the delay is off.
        if (!want.delay) {
            held.delayTime = want.delayTime;
        }
        wrong += held == want ? 0 : 1;
    }
    return wrong;
}

// The table written, on a scanner holding `memory`, with `extra` arguments.
CaseResult WriteTable(const CliCase& bench, const BenchSettings& settings, const std::string& cli,
                      const std::vector<BackupChannel>& rows, const std::string& memory,
                      const QStringList& extra, Traffic& traffic) {
    CliRun run(bench, settings, cli);
    if (std::string problem = run.start(memory); !problem.empty()) {
        return NotRun(problem);
    }
    const std::string list = run.file("table.csv");
    if (!WriteFile(list, BackupTable(BackupHeader{}, rows))) {
        return NotRun("cannot write " + list);
    }
    QStringList args = {"write", QString::fromStdString(list), "--no-backup", "--yes"};
    args += extra;
    CaseResult result = run.run(args);
    traffic = run.finish(result);
    result.checked = sim::kChannelCount;
    result.misattributed = WrongParts(rows, run.memoryAfter());
    return result;
}

} // namespace

ChannelWriteResults RunChannelWrites(const CliCase& bench, const BenchSettings& settings,
                                     const std::string& cliPath, int channels) {
    ChannelWriteResults results;
    results.channels = channels;
    const std::vector<ScannerChannel> named = NamedChannels(channels);
    results.cliWrite = WriteWith(bench, settings, cliPath, named, false, results.cliShare);
    results.rigctlWrite =
        settings.rigctlPath.empty()
            ? NotRun("Hamlib's rigctl is not installed (libhamlib-utils)")
            : WriteWith(bench, settings, cliPath, named, true, results.rigctlShare);

    const std::vector<BackupChannel> rows = FlaggedRows(named);
    Traffic traffic;
    results.flaggedWrite = WriteTable(bench, settings, cliPath, rows, "", {}, traffic);
    results.flaggedShare = Share(traffic, channels);
    constexpr int kEvery = 10;
    results.lockoutChanged = channels / kEvery;
    results.lockoutOnly = WriteTable(bench, settings, cliPath, rows, MemoryOf(rows, kEvery),
                                     {"--only-changed"}, traffic);
    results.lockoutShare = Share(traffic, channels);
    // What programming took: the lines after the comparison's read, which ends with the
    // last channel's "DL".
    std::size_t after = traffic.exchanges.size();
    for (std::size_t k = traffic.exchanges.size(); k > 0; --k) {
        if (traffic.exchanges[k - 1].command == "DL") {
            after = k;
            break;
        }
    }
    std::size_t characters = 0;
    for (std::size_t k = after; k < traffic.exchanges.size(); ++k) {
        characters += traffic.exchanges[k].command.size() + 2 + traffic.exchanges[k].answer.size();
    }
    const double changed = results.lockoutChanged > 0 ? results.lockoutChanged : 1;
    results.programmingLinesPerChanged =
        static_cast<double>(traffic.exchanges.size() - after) / changed;
    results.programmingCharactersPerChanged = static_cast<double>(characters) / changed;
    return results;
}

} // namespace veldrix::bench
