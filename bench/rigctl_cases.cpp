#include "rigctl_cases.h"

#include "bench_checks.h"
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
    return results;
}

} // namespace veldrix::bench
