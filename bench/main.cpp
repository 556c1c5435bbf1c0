// veldrix-bench: times the real upload and read-back against the simulated scanner,
// with the fixed pauses ("before") and with waiting for the answers ("after"), and
// checks every report and read-back line against what the scanner held and said.

#include "bench_case.h"

#include <QCoreApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#ifndef VELDRIX_SIM_PATH
#define VELDRIX_SIM_PATH "veldrix-scanner-sim"
#endif

namespace {

using namespace veldrix;
using namespace veldrix::bench;

struct Delay {
    double meanMs;
    double jitterMs;
};

constexpr Delay kDelays[] = {{20, 10}, {120, 60}};
constexpr int kBauds[] = {9600, 19200};
constexpr Operation kOperations[] = {Operation::Upload, Operation::ReadBack};
constexpr Pacing kPacings[] = {Pacing::FixedPauses, Pacing::AwaitAnswers};

// Which cases to run: an empty list of a kind means every one of that kind.
struct Filter {
    std::vector<Operation> operations;
    std::vector<int> bauds;
    std::vector<double> delays;
    std::vector<Pacing> pacings;

    template <typename T> static bool Takes(const std::vector<T>& list, T value) {
        if (list.empty())
            return true;
        for (const T& item : list)
            if (item == value)
                return true;
        return false;
    }
    bool takes(const BenchCase& bench) const {
        return Takes(operations, bench.operation) && Takes(bauds, bench.baud) &&
               Takes(delays, bench.delayMs) && Takes(pacings, bench.pacing);
    }
};

struct Row {
    BenchCase bench;
    CaseResult result;
};

std::string Fixed(double value, int decimals) {
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return "?";
    return std::string(buffer, end);
}

std::string Ratio(double a, double b) {
    return b > 0 ? Fixed(a / b, 2) : std::string("-");
}

std::string DelayText(const BenchCase& bench) {
    return Fixed(bench.delayMs, 0) + " ms ± " + Fixed(bench.jitterMs, 0) + " ms";
}

std::string PacingText(Pacing pacing) {
    return pacing == Pacing::FixedPauses ? "before (fixed pauses)" : "after (await answers)";
}

bool ParseInt(const std::string& text, long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// A --cases word: upload, read-back, 9600, 19200, 20ms, 120ms, before, after.
bool AddCaseWord(Filter& filter, const std::string& word) {
    if (word == "upload")
        filter.operations.push_back(Operation::Upload);
    else if (word == "read-back" || word == "readback")
        filter.operations.push_back(Operation::ReadBack);
    else if (word == "9600" || word == "19200")
        filter.bauds.push_back(std::stoi(word));
    else if (word == "20ms" || word == "120ms")
        filter.delays.push_back(word == "20ms" ? 20.0 : 120.0);
    else if (word == "before")
        filter.pacings.push_back(Pacing::FixedPauses);
    else if (word == "after")
        filter.pacings.push_back(Pacing::AwaitAnswers);
    else
        return false;
    return true;
}

const char* kUsage =
    "usage: veldrix-bench [options]\n"
    "Times a channel upload and a 500-channel read-back against veldrix-scanner-sim.\n"
    "  --channels N     rows uploaded (1..500, default 500); a read-back always polls 500\n"
    "  --only P         before (fixed pauses) or after (await answers); default both\n"
    "  --cases W,W,...  only the cases with these words, any of: upload read-back\n"
    "                   9600 19200 20ms 120ms before after\n"
    "  --seed S         the simulator's jitter seed (default 1)\n"
    "  --sim PATH       the simulator (default: the one built alongside)\n";

int Usage(const std::string& problem) {
    std::cerr << "veldrix-bench: " << problem << "\n" << kUsage;
    return 2;
}

void PrintCase(const Row& row) {
    const BenchCase& s = row.bench;
    const CaseResult& r = row.result;
    std::cout << OperationName(s.operation) << " " << s.baud << " baud, delay " << DelayText(s)
              << ", " << PacingText(s.pacing) << ": ";
    if (!r.ran) {
        std::cout << "not run: " << r.note << std::endl;
        return;
    }
    std::cout << "time " << Fixed(r.seconds, 1) << " s, limit " << Fixed(r.limitSeconds(), 1)
              << " s (wire " << Fixed(r.wireSeconds, 1) << " s + delays "
              << Fixed(r.delaySeconds, 1) << " s), time/limit "
              << Ratio(r.seconds, r.limitSeconds()) << ", time/wire "
              << Ratio(r.seconds, r.wireSeconds) << ", misattributed " << r.misattributed << " of "
              << r.checked;
    if (!r.note.empty())
        std::cout << " [" << r.note << "]";
    std::cout << std::endl;
}

void PrintTable(const std::vector<Row>& rows, int channels) {
    std::cout << "\n| Transfer | Baud | Reply delay | Pacing | Time (s) | Limit (s) | Time / limit "
                 "| Wire (s) | Time / wire | Misattributed |\n"
                 "|---|---:|---|---|---:|---:|---:|---:|---:|---:|\n";
    for (const Row& row : rows) {
        const BenchCase& s = row.bench;
        const CaseResult& r = row.result;
        std::cout << "| " << OperationName(s.operation) << " " << r.checked << " | " << s.baud
                  << " | " << DelayText(s) << " | " << PacingName(s.pacing) << " | ";
        if (!r.ran) {
            std::cout << "not run | | | | | |\n";
            continue;
        }
        std::cout << Fixed(r.seconds, 1) << " | " << Fixed(r.limitSeconds(), 1) << " | "
                  << Ratio(r.seconds, r.limitSeconds()) << " | " << Fixed(r.wireSeconds, 1) << " | "
                  << Ratio(r.seconds, r.wireSeconds) << " | " << r.misattributed << " |\n";
    }
    std::cout << "\nUpload of " << channels
              << " channels, read-back of 500. Wire: every byte both ways (from the simulator's "
                 "log) at 10 bits a character. Limit: wire + mean reply delay × answers sent. "
                 "Misattributed: lines not carrying that channel's own answer and frequency.\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchSettings settings;
    settings.simPath = VELDRIX_SIM_PATH;
    Filter filter;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= args.size())
            return Usage(flag + " needs a value (or is unknown)");
        const std::string& value = args[++i];
        long number = 0;
        if (flag == "--channels") {
            if (!ParseInt(value, number) || number < 1 || number > 500)
                return Usage("--channels takes 1 to 500");
            settings.channels = static_cast<int>(number);
        } else if (flag == "--only") {
            if (value != "before" && value != "after")
                return Usage("--only takes before or after");
            AddCaseWord(filter, value);
        } else if (flag == "--cases") {
            std::size_t start = 0;
            while (start <= value.size()) {
                const std::size_t comma = value.find(',', start);
                const std::string word = value.substr(start, comma - start);
                if (!word.empty() && !AddCaseWord(filter, word))
                    return Usage("unknown case word \"" + word + "\"");
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else if (flag == "--seed") {
            if (!ParseInt(value, number) || number < 0)
                return Usage("--seed takes a whole number");
            settings.seed = static_cast<unsigned>(number);
        } else if (flag == "--sim") {
            settings.simPath = value;
        } else {
            return Usage("unknown option \"" + flag + "\"");
        }
    }

    std::vector<Row> rows;
    for (Operation operation : kOperations)
        for (int baud : kBauds)
            for (const Delay& delay : kDelays)
                for (Pacing pacing : kPacings) {
                    const BenchCase bench{operation, baud, delay.meanMs, delay.jitterMs, pacing};
                    if (!filter.takes(bench))
                        continue;
                    Row row{bench, RunCase(bench, settings)};
                    PrintCase(row);
                    rows.push_back(row);
                }
    if (rows.empty())
        return Usage("no case matches");
    PrintTable(rows, settings.channels);
    return 0;
}
