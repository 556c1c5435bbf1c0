/*
 * Measures how a program copes with huge or badly formed channel lists by running it as a child
 * process twice per case, first without a limit and then with its address space capped. ListCases
 * names the cases and writes the files some of them need, so its folder has to outlive the runs.
 * RunListCase sends a case to Probe or Cli, keeps the time and peak memory of the unlimited run,
 * and compares the full text of both runs. That text is also the source of the short outcome shown
 * by the two print functions.
 */
#include "bench_lists.h"

#include "bench_tables.h"
#include "child_process.h"
#include "generated_list.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sys/resource.h>

namespace veldrix::bench {

namespace {

// Shifted as rlim_t, giving 1073741824 bytes; 0 is kept free to mean no limit.
constexpr rlim_t kAddressSpace = rlim_t{1} << 30;
// The two targets are only printed beside the figures; a case that misses them still counts as
// run.
constexpr double kSecondsTarget = 5;
constexpr double kMegabytesTarget = 100;
constexpr int kProbePatienceMs = 600000; // a list far over its targets still finishes

// The defaults describe a child that did not start: exited stays false and out stays empty. Cli
// uses exited more loosely than Probe and also sets it for a refusal.
struct ProbeRun {
    bool exited = false; // and with 0
    std::string out;
    double seconds = 0;
    double peakMb = 0;
};

// Runs the probe, its address space limited when `limit` is not 0.
ProbeRun Probe(const std::string& probe, const ListCase& bench, rlim_t limit) {
    std::vector<std::string> args;
    if (bench.window) {
        args.push_back("--window");
    }
    args.push_back(bench.source);
    const auto start = std::chrono::steady_clock::now();
    testing::ChildProcess child;
    if (!child.start(probe, args, limit)) {
        return {};
    }
    ProbeRun run;
    // Its output ends as it exits: the time is taken there, not after a wait's next look.
    run.out = child.restOfOutput(kProbePatienceMs);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // This wait has a patience of its own, apart from the one for the output. The peak is asked
    // for only after it, when the child's use of memory is over.
    run.exited = child.waitExit(kProbePatienceMs) == 0;
    run.peakMb = child.peakMb();
    return run;
}

// veldrix-cli reading the case's file, its address space limited when `limit` is not 0:
// its exit status and what it said, as one text.
ProbeRun Cli(const std::string& cli, const ListCase& bench, rlim_t limit) {
    std::vector<std::string> args;
    // Only a word that is exactly FILE is replaced, so {"check", "FILE"} becomes "check" and the
    // path of the case's file.
    for (const std::string& word : bench.cli) {
        args.push_back(word == "FILE" ? bench.source : word);
    }
    const auto start = std::chrono::steady_clock::now();
    testing::ChildProcess child;
    // The complaints about bad rows go to standard error; merged into the output, they are counted
    // by CliOutcome and compared between the two runs.
    child.mergeStandardError();
    if (!child.start(cli, args, limit)) {
        return {};
    }
    ProbeRun run;
    run.out = child.restOfOutput(kProbePatienceMs);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int status = child.waitExit(kProbePatienceMs);
    // A refusal is an expected result here, so a status such as 5 passes. A negative status or one
    // from 128 up is taken as a run that did not end by itself.
    run.exited = status >= 0 && status < 128;
    run.peakMb = child.peakMb();
    // With the status in the text, comparing two runs compares their exit statuses too, and
    // CliOutcome finds it as the first line.
    run.out = "exit " + std::to_string(status) + "\n" + run.out;
    return run;
}

// "exit 5, 52 lines said" for veldrix-cli's run.
std::string CliOutcome(const std::string& out) {
    const std::size_t first = out.find('\n');
    std::size_t lines = 0;
    // Counts the line ends that have something after them: "exit 5\na\nb\n" has 11 characters and
    // line ends at 6, 8 and 10, of which the first two count, giving "exit 5, 2 lines said".
    for (std::size_t at = first; at != std::string::npos && at + 1 < out.size();
         at = out.find('\n', at + 1)) {
        ++lines;
    }
    return out.substr(0, first) + ", " + std::to_string(lines) + " lines said";
}

// A file of `rows` rows under `head`, each `row`, then `tail`; empty when not written.
std::string WriteRows(const std::string& path, const std::string& head,
                      const std::function<std::string(int)>& row, int rows,
                      const std::string& tail) {
    // Binary mode, so that the CR LF in the rows reaches the file unchanged.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return {};
    }
    bool written = std::fputs(head.c_str(), file) >= 0;
    for (int i = 0; i < rows && written; ++i) {
        written = std::fputs(row(i).c_str(), file) >= 0;
    }
    written = written && std::fputs(tail.c_str(), file) >= 0;
    // fclose stands first so that the file is closed even after a failed write. Its result matters
    // as well, since buffered bytes may fail only then.
    return std::fclose(file) == 0 && written ? path : std::string();
}

// The value after "key " in the probe's output.
std::string Field(const std::string& out, const std::string& key) {
    const std::size_t at = out.find(key + " ");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t from = at + key.size() + 1;
    // In "count 3\nentries 3\n" the key "count" gives from = 6 and a length of 1, so "3". If no
    // line end follows, the length is huge and substr stops at the end of the text.
    return out.substr(from, out.find('\n', from) - from);
}

std::string Outcome(const ListCase& bench, const std::string& out) {
    const std::string count = Field(out, "count");
    std::string text = count + (count == "1" ? " channel" : " channels");
    const std::string entries = Field(out, "entries");
    // The entries are worth naming only when they differ from the channels.
    if (entries != count) {
        text += ", " + entries + " entries";
    }
    // At start-up the help text covers the loader's message.
    const std::string console = Field(out, "console");
    if (!bench.window && !console.empty()) {
        text += ", \"" + console + "\"";
    } else if (!Field(out, "first").empty()) {
        text += ", " + Field(out, "first");
    }
    return text;
}

// How the case's file is read, for the table: "alone", "at start-up", "veldrix-cli check".
std::string Loaded(const ListCase& bench) {
    if (!bench.cli.empty()) {
        return "veldrix-cli " + bench.cli.front();
    }
    return bench.window ? "at start-up" : "alone";
}

} // namespace

std::vector<ListCase> ListCases(std::uint64_t bytes, const std::string& folder) {
    std::vector<ListCase> cases;
    const std::string size = std::to_string(bytes);
    for (const lists::ListShape& shape : lists::Shapes()) {
        // Gives a source such as "gen:digits:1073741824", which the probe takes in place of a
        // path.
        cases.push_back({shape.what, "gen:" + std::string(shape.name) + ":" + size, false, bytes});
    }
    const std::string sparse = folder + "/sparse.txt";
    if (lists::WriteSparseList(sparse, "146.525\r\n155.0063\r\n", bytes, "\r\n446.00625\r\n")) {
        cases.push_back({"a file on disk, nearly all a hole", sparse, false, bytes});
    }
    cases.push_back(
        {"digits without a line end, stored as the list", "gen:digits:" + size, true, bytes});
    cases.push_back({"the file nearly all a hole, stored as the list", sparse, true, bytes});
    constexpr int kMillion = 1000000;
    const std::string csv = WriteRows(
        folder + "/duplicates.csv", "Location,Name,Frequency\r\n",
        [](int) { return std::string("1,TOWER,146.52\r\n"); }, kMillion, "");
    if (!csv.empty()) {
        cases.push_back({"a CSV list of one Location a million times",
                         csv,
                         false,
                         std::filesystem::file_size(csv),
                         {"check", "FILE"}});
    }
    // The count 1000000 stands in both the first and the last line and has to follow kMillion.
    // Channel numbers run from 1 to 500 and start again (row 499 is channel 500, row 500 is
    // channel 1), so each comes 2000 times.
    const std::string table = WriteRows(
        folder + "/million.csv",
        "VELDRIX backup,1,program,0.1.0,time,2026-12-21T03:15:00+01:00,port,COM1,baud,9600,"
        "scanner,VR1.00,channels,1000000\r\nChannel,Frequency,Tag,Trunk,Delay,Lockout,"
        "Attenuator,Record,Tone,Channel line,Tag line\r\n",
        [](int i) { return std::to_string(i % 500 + 1) + ",,,,,,,,,,\r\n"; }, kMillion,
        "VELDRIX backup end,1000000\r\n");
    if (!table.empty()) {
        cases.push_back({"a backup table of a million rows",
                         table,
                         false,
                         std::filesystem::file_size(table),
                         {"restore", "FILE", "--yes", "--no-backup"}});
    }
    return cases;
}

ListResult RunListCase(const ListCase& bench, const std::string& probe, const std::string& cli) {
    ListResult result;
    const auto run = [&](rlim_t limit) {
        return bench.cli.empty() ? Probe(probe, bench, limit) : Cli(cli, bench, limit);
    };
    // The unlimited run is the reference; if it fails there is nothing to compare with, and the
    // limited run is skipped.
    const ProbeRun free = run(0);
    if (!free.exited) {
        result.note = "the probe failed: " + free.out;
        return result;
    }
    result.ran = true;
    result.seconds = free.seconds;
    result.peakMb = free.peakMb;
    result.outcome = bench.cli.empty() ? Outcome(bench, free.out) : CliOutcome(free.out);
    const ProbeRun limited = run(kAddressSpace);
    // Compares everything the child said, not just the outcome. A difference leaves ran true and
    // puts the limited run's text in the note.
    result.sameWhenLimited = limited.exited && limited.out == free.out;
    if (!result.sameWhenLimited) {
        result.note = "inside 1 GiB of address space: " + limited.out;
    }
    return result;
}

void PrintListCase(const ListCase& bench, const ListResult& r) {
    std::cout << "list of " << Fixed(static_cast<double>(bench.bytes) / (1 << 30), 2) << " GiB, "
              << bench.what << ", " << Loaded(bench) << ": ";
    if (!r.ran) {
        std::cout << "not run: " << r.note << std::endl;
        return;
    }
    std::cout << "time " << Fixed(r.seconds, 2) << " s, peak " << Fixed(r.peakMb, 1)
              << " MB resident, inside 1 GiB of address space "
              << (r.sameWhenLimited ? "the same" : "DIFFERENT") << "; " << r.outcome;
    if (!r.note.empty()) {
        std::cout << " [" << r.note << "]";
    }
    // endl flushes, so the line appears as soon as the case ends, before the next long run.
    std::cout << std::endl;
}

void PrintListTable(const std::vector<ListCase>& cases, const std::vector<ListResult>& results) {
    std::cout << "\n| List | Loaded | Size (GiB) | Time (s) | Target (s) | Peak resident (MB) "
                 "| Target (MB) | Inside 1 GiB address space | Result |\n"
                 "|---|---|---:|---:|---:|---:|---:|---|---|\n";
    // results[i] must belong to cases[i]; the shorter list ends the table.
    for (std::size_t i = 0; i < cases.size() && i < results.size(); ++i) {
        const ListCase& c = cases[i];
        const ListResult& r = results[i];
        std::cout << "| " << c.what << " | " << Loaded(c) << " | "
                  << Fixed(static_cast<double>(c.bytes) / (1 << 30), 2) << " | ";
        if (!r.ran) {
            // The empty cells keep the row at nine columns, with the note under Result.
            std::cout << "not run | | | | | " << r.note << " |\n";
            continue;
        }
        std::cout << Fixed(r.seconds, 2) << " | " << Fixed(kSecondsTarget, 0) << " | "
                  << Fixed(r.peakMb, 1) << " | " << Fixed(kMegabytesTarget, 0) << " | "
                  << (r.sameWhenLimited ? "same result" : "DIFFERENT") << " | " << r.outcome
                  << " |\n";
    }
    // The 1 GiB and the million rows are plain words in this text, so they have to change together
    // with kAddressSpace and kMillion.
    std::cout << "\nEach list loaded by veldrix-list-probe in a child process of its own, "
                 "as the window loads a list (\"at start-up\": the window's own start-up, the "
                 "list stored as its list file); time from start to exit, the process and Qt "
                 "included; peak resident memory as the kernel counted it; then loaded again "
                 "with its address space limited to 1 GiB. Generated lists are made as they "
                 "are read and never stored. The last rows: veldrix-cli reading a file of a "
                 "million bad rows that it refuses, its standard error counted in lines.\n";
}

} // namespace veldrix::bench
