/*
 * Turns the benchmark's results into text on standard output: one line as a case ends, and
 * Markdown tables once the rows are collected. Each row pairs a case with its result, and the
 * result's `ran` decides whether figures or "not run" and the reason are printed. Measured figures
 * go through Fixed and quotients through Ratio, so the lines and the tables format them alike. The
 * Hamlib comparison measures nothing itself: it pairs rows of the same list that the main table
 * shows.
 */
#include "bench_tables.h"

#include <charconv>
#include <iostream>

namespace veldrix::bench {

// std::to_chars ignores the locale, so the decimal mark is a point everywhere.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // The buffer takes 64 characters; a value such as 1e70 needs more in fixed notation and comes
    // out as "?".
    if (ec != std::errc()) {
        return "?";
    }
    // to_chars writes no terminating zero, so the string has to be built up to `end`.
    return std::string(buffer, end);
}

// 12 against 8 gives "1.500". A zero, negative or NaN divisor gives "-", which keeps the table
// cell filled and avoids a division by zero.
std::string Ratio(double a, double b) {
    return b > 0 ? Fixed(a / b, 3) : std::string("-");
}

// Rounds to whole milliseconds, so a delay of 0.4 ms reads "0 ms". The template of the same name
// in the header passes a case's two fields here.
std::string DelayText(double delayMs, double jitterMs) {
    return Fixed(delayMs, 0) + " ms ± " + Fixed(jitterMs, 0) + " ms";
}

// The pacing column: Hamlib's own for its cases.
const char* PacingName(const BenchCase& bench) {
    return bench.operation == Operation::RigmemSave ? "-" : WaitingName(bench.waiting);
}

// Builds the line in one go, from the case's description to its figures, and ends it with
// std::endl, whose flush makes it visible while the next case is still running.
void PrintCase(const Row& row) {
    const BenchCase& s = row.bench;
    const CaseResult& r = row.result;
    std::cout << OperationName(s.operation) << " " << s.baud << " baud, delay " << DelayText(s)
              << ", "
              << (s.operation == Operation::RigmemSave ? "its own pacing" : WaitingName(s.waiting))
              << ", " << WhereName(s.where) << ": ";
    // Without a run the figures are only defaults, so the note takes their place.
    if (!r.ran) {
        std::cout << "not run: " << r.note << std::endl;
        return;
    }
    std::cout << "time " << Fixed(r.seconds, 2) << " s, floor " << Fixed(r.floorSeconds, 2)
              << " s (wire " << Fixed(r.wireSeconds, 2) << " s, delays " << Fixed(r.delaySeconds, 2)
              << " s), time/floor " << Ratio(r.seconds, r.floorSeconds) << ", CR to next line "
              << Fixed(r.turnaroundMs, 3) << " ms (all " << Fixed(r.turnaroundSeconds, 2)
              << " s), simulator late " << Fixed(r.simulatorLateSeconds, 2) << " s, ";
    // A Hamlib save works in a process of its own, which this process's CPU clock does not cover,
    // so both CPU figures are left out.
    if (s.operation != Operation::RigmemSave) {
        std::cout << "CPU " << Fixed(r.cpuPercent(), 1) << " %, idle " << Fixed(r.idleCpuPercent, 2)
                  << " %, ";
    }
    std::cout << "misattributed " << r.misattributed << " of " << r.checked;
    if (!r.note.empty()) {
        std::cout << " [" << r.note << "]";
    }
    std::cout << std::endl;
}

// `channels` is the number of rows uploaded; it appears both in the upload's label and in the text
// under the table. Read-backs and Hamlib saves are labelled with 500.
void PrintTable(const std::vector<Row>& rows, int channels, const std::string& platform) {
    std::cout << "\n| Transfer | Baud | Reply delay | Pacing | Where | Time (s) | Floor (s) | "
                 "Time / floor | Wire (s) | CR to next line (ms) | CPU (% of a core) | "
                 "Idle CPU (%) | Misattributed |\n"
                 "|---|---:|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Row& row : rows) {
        const BenchCase& s = row.bench;
        const CaseResult& r = row.result;
        const int transferred = s.operation == Operation::Upload ? channels : 500;
        std::cout << "| " << TransferLabel(s.operation, transferred) << " | " << s.baud << " | "
                  << DelayText(s) << " | " << PacingName(s) << " | " << WhereName(s.where) << " | ";
        // Five of the 13 cells are already written, so this line must supply eight: "not run" and
        // seven empty ones. Adding a column means changing the heading, its alignment row and this
        // line together.
        if (!r.ran) {
            std::cout << "not run | | | | | | | |\n";
            continue;
        }
        std::cout << Fixed(r.seconds, 1) << " | " << Fixed(r.floorSeconds, 1) << " | "
                  << Ratio(r.seconds, r.floorSeconds) << " | " << Fixed(r.wireSeconds, 1) << " | "
                  << Fixed(r.turnaroundMs, 2) << " | ";
        // Hamlib runs as a process of its own: its processor time is not measured.
        if (s.operation == Operation::RigmemSave) {
            // Two dashes stand for the two CPU columns, so that the misattributed count still
            // lands in the last one.
            std::cout << "- | - | ";
        } else {
            std::cout << Fixed(r.cpuPercent(), 1) << " | " << Fixed(r.idleCpuPercent, 2) << " | ";
        }
        std::cout << r.misattributed << " |\n";
    }
    std::cout
        << "\nUpload of " << channels
        << " channels, read-back of 500. Wire: every byte both ways (from the simulator's "
           "log) at 10 bits a character. Floor: stop and wait at its best: every byte "
           "that must cross the line before the next line can go, at 10 bits a character, "
           "and every reply delay as the simulator drew it (a LF after a command's CR, and "
           "an upload's ST sent with its MA, cross while the scanner already works). CR to next "
           "line: median, from an answer's CR leaving the simulator to the next line "
           "reaching it. CPU: processor time of the program during the transfer; idle: "
           "with the port open and nothing arriving, once the window has settled. Misattributed: "
           "lines not carrying "
           "that channel's own answer and frequency. Window: "
        << platform << ".\n";
}

// Gives the first headless read-back that ran with the baud rate and delay of `like`, or nullptr.
// Jitter is not compared, and the delays must be exactly equal, so both cases have to take theirs
// from the same value. The pointer leads into `rows` and holds only while that vector is left
// unchanged.
const Row* FindReadBack(const std::vector<Row>& rows, const BenchCase& like, Waiting waiting) {
    for (const Row& row : rows) {
        const BenchCase& s = row.bench;
        if (s.operation == Operation::ReadBack && s.where == Where::Headless &&
            s.baud == like.baud && s.delayMs == like.delayMs && s.waiting == waiting &&
            row.result.ran) {
            return &row;
        }
    }
    return nullptr;
}

// Prints one line for each Hamlib save that ran, with two cells for each entry of kWaitings: the
// read-back's seconds and their ratio to Hamlib's.
void PrintHamlibComparison(const std::vector<Row>& rows) {
    bool header = false;
    for (const Row& hamlib : rows) {
        if (hamlib.bench.operation != Operation::RigmemSave || !hamlib.result.ran) {
            continue;
        }
        // The heading waits for the first save that ran, so a benchmark without Hamlib prints
        // neither an empty table nor the text below it.
        if (!header) {
            std::cout << "\n| Baud | Reply delay | Hamlib rigmem save, 500 channels (s)";
            for (Waiting waiting : kWaitings) {
                std::cout << " | Read-back " << WaitingName(waiting) << " (s) | "
                          << WaitingName(waiting) << " / Hamlib";
            }
            std::cout << " |\n|---:|---|---:";
            // Every way of waiting adds two right-aligned columns to the first three, nine in all
            // for the three entries of kWaitings. Heading, alignment row and data rows loop over
            // the same array and so stay in step.
            for (std::size_t i = 0; i < std::size(kWaitings); ++i) {
                std::cout << "|---:|---:";
            }
            std::cout << "|\n";
            header = true;
        }
        const double hamlibSeconds = hamlib.result.seconds;
        std::cout << "| " << hamlib.bench.baud << " | " << DelayText(hamlib.bench) << " | "
                  << Fixed(hamlibSeconds, 1);
        for (Waiting waiting : kWaitings) {
            const Row* ours = FindReadBack(rows, hamlib.bench, waiting);
            // A missing read-back still fills its two cells, or the later ways of waiting would
            // slide under the wrong headings.
            if (ours == nullptr) {
                std::cout << " | not run | -";
            } else {
                // The ratio is the read-back's time over Hamlib's: 30 s against 60 s gives
                // "0.500", and below 1 the read-back was the faster.
                std::cout << " | " << Fixed(ours->result.seconds, 1) << " | "
                          << Ratio(ours->result.seconds, hamlibSeconds);
            }
        }
        std::cout << " |\n";
    }
    if (header) {
        std::cout << "\nHamlib asks each channel's frequency (PM) and tag (TA C) and waits for "
                     "each answer; the read-back asks the frequency alone (MA). Both against the "
                     "same memory, one right after the other.\n";
    }
}

// A baud rate above 0 marks a flood at line speed, described by its duration; otherwise the amount
// sent describes it, in millions of bytes: 50000000 reads "full speed, 50 MB".
std::string FloodName(const FloodCase& flood) {
    if (flood.baud > 0) {
        return "line rate " + std::to_string(flood.baud) + " baud, " + Fixed(flood.seconds, 0) +
               " s";
    }
    return "full speed, " + Fixed(static_cast<double>(flood.bytes) / 1e6, 0) + " MB";
}

// Waiting::Events is labelled "after" and every other way of waiting "before", here and in
// PrintFloodTable; the text under that table explains the two words.
void PrintFlood(const FloodRow& row) {
    const FloodResult& r = row.result;
    std::cout << "flood " << FloodName(row.flood) << ", "
              << (row.flood.waiting == Waiting::Events ? "after" : "before") << ": ";
    if (!r.ran) {
        std::cout << "not run: " << r.note << std::endl;
        return;
    }
    // Bytes are shown in decimal megabytes: 1234567 reads "1.23 MB". An inexact console is written
    // "NO" in capitals to stand out in the running output; the table has a plain "no".
    std::cout << Fixed(static_cast<double>(r.bytes) / 1e6, 2) << " MB in " << Fixed(r.seconds, 1)
              << " s, CPU " << Fixed(r.cpuPercent, 1) << " %, console exact "
              << (r.exact ? "yes" : "NO") << ", memory +" << Fixed(r.growthMb, 0) << " MB, "
              << r.clicks << " clicks answered in " << Fixed(r.clickMedianMs, 1) << " ms (median), "
              << Fixed(r.clickMaxMs, 1) << " ms (max)";
    if (!r.note.empty()) {
        std::cout << " [" << r.note << "]";
    }
    std::cout << std::endl;
}

void PrintFloodTable(const std::vector<FloodRow>& rows) {
    std::cout << "\n| Flood of \"OK\" CR | Console | Time (s) | Sent (MB) | CPU (% of a core) | "
                 "Console exact | Memory growth (MB) | Click answered, median / max (ms) |\n"
                 "|---|---|---:|---:|---:|---|---:|---:|\n";
    for (const FloodRow& row : rows) {
        const FloodResult& r = row.result;
        std::cout << "| " << FloodName(row.flood) << " | "
                  << (row.flood.waiting == Waiting::Events ? "after" : "before") << " | ";
        // Two of the eight cells are written by now, so "not run" and five empty ones complete the
        // row.
        if (!r.ran) {
            std::cout << "not run | | | | | |\n";
            continue;
        }
        std::cout << Fixed(r.seconds, 1) << " | " << Fixed(static_cast<double>(r.bytes) / 1e6, 2)
                  << " | " << Fixed(r.cpuPercent, 1) << " | " << (r.exact ? "yes" : "no") << " | "
                  << Fixed(r.growthMb, 0) << " | " << Fixed(r.clickMedianMs, 1) << " / "
                  << Fixed(r.clickMaxMs, 1) << " |\n";
    }
    // Printed even when `rows` is empty, like the heading, unlike the Hamlib comparison's closing
    // text.
    std::cout << "\nThe real window, connected, while the scanner sends \"OK\" CR without a "
                 "pause. Before: the console shown at every append; after: at most ten times a "
                 "second. At the line rate a click every 250 ms on SEND, posted from another "
                 "thread, is answered when its line leaves for the scanner; at full speed "
                 "nothing clears the console, which then holds the whole flood.\n";
}

} // namespace veldrix::bench
