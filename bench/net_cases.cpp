/*
 * Times a read and a backup through veldrix-cli over nine routes at one speed and reply delay, and
 * prints how each compares with the direct one. RunNetworkCases builds the list of cases, then for
 * each makes a short probe for the round trip, a read run and a backup run, strictly in that
 * order. A row is printed as soon as it is measured and then kept. The table can only be made from
 * the collected rows, since its ratios look up the direct row among them.
 */
#include "net_cases.h"

#include "bench_tables.h"
#include "cli_cases.h"

#include <iostream>

namespace veldrix::bench {

namespace {

// The round trips added: a network across a house over Wi-Fi, and one across a country.
constexpr int kAddedRoundTripsMs[] = {0, 20, 80};

// The label for a route in both outputs. ser2netDefaults matters only for the two ser2net routes.
std::string RouteName(const CliCase& bench) {
    switch (bench.route) {
    case Route::Direct:
        return "pseudo-terminal";
    case Route::Raw:
        return bench.ser2netDefaults ? "ser2net, raw, its defaults" : "ser2net, raw";
    case Route::Rfc2217:
        return bench.ser2netDefaults ? "ser2net, RFC 2217, its defaults" : "ser2net, RFC 2217";
    }
    return "";
}

// The direct row of the same speed and delay, which the others are measured against.
const NetworkRow* DirectOf(const std::vector<NetworkRow>& rows, const NetworkRow& row) {
    // The delays are compared exactly, which works because the cases carry the same double
    // unchanged. A direct row finds itself here, so its own ratio comes out as 1.000.
    for (const NetworkRow& other : rows) {
        if (other.bench.route == Route::Direct && other.bench.baud == row.bench.baud &&
            other.bench.delayMs == row.bench.delayMs) {
            return &other;
        }
    }
    return nullptr;
}

// A run with a note gets a dash even if it has a time, so a partial run is not read as a
// measurement.
std::string Seconds(const CaseResult& r) {
    return r.ran && r.note.empty() ? Fixed(r.seconds, 1) : "—";
}

// The ratio to the direct run: 30 s against 24 s gives 1.250. A missing direct row or a time of
// zero gives a dash, which also keeps the division defined.
std::string Against(const CaseResult& r, const CaseResult* direct) {
    if (!r.ran || !r.note.empty() || direct == nullptr || !direct->ran || direct->seconds <= 0) {
        return "—";
    }
    return Fixed(r.seconds / direct->seconds, 3);
}

} // namespace

std::vector<NetworkRow> RunNetworkCases(int baud, double delayMs, double jitterMs,
                                        const BenchSettings& settings, const std::string& cliPath) {
    // The pseudo-terminal; ser2net as the README configures it and with its own
    // defaults, on the loopback; then as the README has it, with the round trips added.
    std::vector<CliCase> cases = {{baud, delayMs, jitterMs, Route::Direct, 0, false}};
    // Four cases with nothing added: raw and RFC 2217 as configured, then both with ser2net's
    // defaults.
    for (bool defaults : {false, true}) {
        for (Route route : {Route::Raw, Route::Rfc2217}) {
            cases.push_back({baud, delayMs, jitterMs, route, 0, defaults});
        }
    }
    for (int added : kAddedRoundTripsMs) {
        for (Route route : {Route::Raw, Route::Rfc2217}) {
            // Zero is passed over because the loop above already has those cases. 20 and 80 ms add
            // four more, which makes nine with the direct one.
            if (added > 0) {
                cases.push_back({baud, delayMs, jitterMs, route, added, false});
            }
        }
    }
    std::vector<NetworkRow> rows;
    for (const CliCase& bench : cases) {
        NetworkRow row;
        row.bench = bench;
        {
            // The probe has its own block so that it is finished and destroyed before the timed
            // runs start. An empty text from start means success; otherwise -1 is kept as the
            // round trip.
            CliRun probe(row.bench, settings, cliPath);
            CaseResult unused;
            row.measuredRoundTripMs = probe.start("").empty() ? probe.measuredRoundTripMs() : -1;
            probe.finish(unused);
        }
        row.read = CliReadCase(row.bench, settings, cliPath);
        row.backup = CliBackupCase(row.bench, settings, cliPath);
        PrintNetworkRow(row);
        rows.push_back(row);
    }
    return rows;
}

void PrintNetworkRow(const NetworkRow& row) {
    for (const auto& [what, r] :
         {std::pair<const char*, const CaseResult&>{"read", row.read}, {"backup", row.backup}}) {
        std::cout << "veldrix-cli " << what << " through " << RouteName(row.bench) << ", "
                  << row.bench.addedRoundTripMs << " ms added, " << row.bench.baud
                  << " baud, delay " << DelayText(row.bench) << ": ";
        // A failed read does not hide the backup's line, or the reverse.
        if (!r.ran || !r.note.empty()) {
            std::cout << "not run: " << r.note << std::endl;
            continue;
        }
        std::cout << "time " << Fixed(r.seconds, 2) << " s, round trip measured "
                  << row.measuredRoundTripMs << " ms, wrong " << r.misattributed << " of "
                  << r.checked << std::endl;
    }
}

void PrintNetworkTable(const std::vector<NetworkRow>& rows) {
    std::cout
        << "\n| Route | Round trip added (ms) | Baud | Reply delay | Round trip measured (ms) "
           "| Read 500 (s) | Read / direct | Backup 500 (s) | Backup / direct | Wrong |\n"
           "|---|---:|---:|---|---:|---:|---:|---:|---:|---:|\n";
    for (const NetworkRow& row : rows) {
        // May be null when the rows hold no direct case; the ratios below then become dashes.
        const NetworkRow* direct = DirectOf(rows, row);
        std::cout << "| " << RouteName(row.bench) << " | " << row.bench.addedRoundTripMs << " | "
                  << row.bench.baud << " | " << DelayText(row.bench) << " | "
                  << (row.bench.route == Route::Direct ? std::string("—")
                                                       : std::to_string(row.measuredRoundTripMs))
                  << " | " << Seconds(row.read) << " | "
                  << Against(row.read, direct ? &direct->read : nullptr) << " | "
                  << Seconds(row.backup) << " | "
                  << Against(row.backup, direct ? &direct->backup : nullptr) << " | "
                  << row.read.misattributed + row.backup.misattributed << " |\n";
    }
}

} // namespace veldrix::bench
