/*
 * Writes the bench's veldrix-cli figures to standard output: a line for a single run, and Markdown
 * tables built from rows of runs. The tables share one path: FormsOf settles the column groups,
 * CasesOf the table lines, and Find looks up the row for each crossing, so a combination that was
 * not run still fills its cells. Head, alignment and body are written by separate loops over the
 * same forms, so a column added to one has to be added to the others. Nothing is kept between
 * calls.
 */
#include "cli_tables.h"

#include "bench_tables.h"

#include <iostream>

namespace veldrix::bench {

namespace {

// All three numbers must be exactly equal, with no tolerance. 9600 baud at 20 ms with jitter 0 and
// the same with jitter 10 are two cases and get separate table lines.
bool SameCase(const CliCase& a, const CliCase& b) {
    return a.baud == b.baud && a.delayMs == b.delayMs && a.jitterMs == b.jitterMs;
}

// The simulator's forms the rows were run with, one after another first.
template <typename R> std::vector<Replies> FormsOf(const std::vector<R>& rows) {
    std::vector<Replies> forms;
    // The order of this list, not that of the rows, sets the order of the column groups. A form
    // that is not listed here would get no columns, even if rows were run with it.
    for (Replies form : {Replies::OneAfterAnother, Replies::Overlapping}) {
        for (const R& row : rows) {
            if (row.replies == form) {
                forms.push_back(form);
                // One matching row is enough; going on would add the form again for each further
                // row and repeat its columns.
                break;
            }
        }
    }
    return forms;
}

// The speeds and delays of the rows, in the order run, each once.
template <typename R> std::vector<CliCase> CasesOf(const std::vector<R>& rows) {
    std::vector<CliCase> cases;
    for (const R& row : rows) {
        bool seen = false;
        for (const CliCase& c : cases) {
            // The flag only ever turns on, so one match among the cases collected so far is enough
            // to keep a repeated case out. A case run with both forms therefore gives one table
            // line.
            seen = seen || SameCase(c, row.bench);
        }
        if (!seen) {
            cases.push_back(row.bench);
        }
    }
    return cases;
}

// Gives the first row that matches both case and form, or null when that combination was not run,
// which callers must check. The pointer leads into rows itself and holds only while that vector is
// unchanged.
template <typename R>
const R* Find(const std::vector<R>& rows, const CliCase& bench, Replies form) {
    for (const R& row : rows) {
        if (row.replies == form && SameCase(row.bench, bench)) {
            return &row;
        }
    }
    return nullptr;
}

// The first row of that speed and delay, whatever its form: one always exists.
template <typename R> const R& FirstOf(const std::vector<R>& rows, const CliCase& bench) {
    for (const R& row : rows) {
        if (SameCase(row.bench, bench)) {
            return row;
        }
    }
    // Callers take bench from CasesOf of the same rows, so the loop has already returned. The line
    // gives the function a value on every path and would itself need a non-empty list.
    return rows.front();
}

// A column's head, naming the simulator's form when the table shows more than one.
std::string Head(const std::string& what, const char* unit, Replies form, bool several) {
    // Builds the text in the order what, form, unit: "Time" with unit "s" becomes "Time (s)" when
    // one form is shown, and has the form's name after a comma before the unit when there are
    // several. A null unit leaves the brackets out, as for ratios and counts.
    std::string head = what;
    if (several) {
        head += ", " + std::string(RepliesName(form));
    }
    if (unit != nullptr) {
        head += std::string(" (") + unit + ")";
    }
    return head;
}

// A write's time in a cell, or that it was not run.
std::string Seconds(const CaseResult& r) {
    return r.ran ? Fixed(r.seconds, 1) : std::string("not run");
}

// The channels a write got wrong, marked when the run reported a problem.
std::string Wrong(const CaseResult& r) {
    // The inner brackets are needed because + binds tighter than ?:. Three wrong channels with a
    // note give "3 (!)", without one "3"; a run that did not take place gives "-", so it cannot be
    // read as zero wrong.
    return r.ran ? std::to_string(r.misattributed) + (r.note.empty() ? "" : " (!)")
                 : std::string("-");
}

// Finishes the paragraph under a table, which is why the texts printed before it end in a space.
// Only forms that have columns are explained, parted by a semicolon.
void PrintFormsNote(const std::vector<Replies>& forms) {
    std::cout << "Simulator: ";
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::cout << (i > 0 ? "; " : "")
                  << (forms[i] == Replies::OneAfterAnother
                          ? "one after another (a reply delay starts once the answer before has "
                            "gone)"
                          : "overlapping (a reply delay starts at its command's CR)");
    }
    std::cout << ".\n";
}

} // namespace

// Here the note has two roles: for a run that did not take place it is the reason and replaces all
// figures, otherwise it follows them in square brackets. Both ways out end with std::endl, which
// flushes, so the line shows while later runs are still going.
void PrintCliResult(const char* what, const CliCase& bench, Replies replies, const CaseResult& r) {
    std::cout << "veldrix-cli " << what << " " << bench.baud << " baud, delay " << DelayText(bench)
              << ", replies " << RepliesName(replies) << ": ";
    if (!r.ran) {
        std::cout << "not run: " << r.note << std::endl;
        return;
    }
    std::cout << "time " << Fixed(r.seconds, 2) << " s, floor " << Fixed(r.floorSeconds, 2)
              << " s, time/floor " << Ratio(r.seconds, r.floorSeconds) << ", wrong "
              << r.misattributed << " of " << r.checked;
    if (!r.note.empty()) {
        std::cout << " [" << r.note << "]";
    }
    std::cout << std::endl;
}

// Prints two tables from the same rows: all the cases with their floors, then names read against
// Hamlib's save. An empty list gives heads without lines, since rows are looked into only inside
// the loops over cases.
void PrintCliTable(const std::vector<CliRow>& rows) {
    const std::vector<Replies> forms = FormsOf(rows);
    const bool several = forms.size() > 1;
    // The leading line break parts the table from text before it, which Markdown needs. Each cell
    // is written with its bar in front, so the closing bar comes once, after the loop over the
    // forms.
    std::cout << "\n| veldrix-cli | Baud | Reply delay";
    for (Replies form : forms) {
        std::cout << " | " << Head("Time", "s", form, several) << " | "
                  << Head("Floor", "s", form, several) << " | "
                  << Head("Time / floor", nullptr, form, several) << " | "
                  << Head("Time / full write", nullptr, form, several) << " | "
                  << Head("Wrong", nullptr, form, several);
    }
    std::cout << " |\n|---|---:|---";
    // Five alignment cells for the five heads of a form. With the three fixed columns that makes 8
    // columns for one form and 13 for two; Markdown wants the same number here as in the head.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::cout << "|---:|---:|---:|---:|---:";
    }
    std::cout << "|\n";
    // Describes a table line by pointers to members of CliResults rather than by values, so that
    // one list serves every form: the row is found first, then the pointer picks the result out of
    // it.
    struct Line {
        std::string what;
        const CaseResult CliResults::*result;
        const CaseResult CliResults::*full; // what "Time / full write" divides by
    };
    for (const CliCase& bench : CasesOf(rows)) {
        // The label is shared by all column groups of the line, so the count comes from the first
        // row of the case and stands for its other form as well.
        const std::string changed =
            std::to_string(FirstOf(rows, bench).results.changed) + " of 500 changed";
        // Each write is set against the full write with the same backup choice, so the backup's
        // time is on both sides of the division or on neither. The full writes name themselves as
        // their own base, and the reads have none.
        const Line lines[] = {
            {"read 500", &CliResults::read, nullptr},
            {"backup of 500 channels with tags and flags", &CliResults::backup, nullptr},
            {"write 500, --no-backup", &CliResults::fullWrite, &CliResults::fullWrite},
            {"write --only-changed, " + changed + ", --no-backup", &CliResults::onlyChanged,
             &CliResults::fullWrite},
            {"write 500, backup first", &CliResults::fullWriteBackedUp,
             &CliResults::fullWriteBackedUp},
            {"write --only-changed, " + changed + ", backup first",
             &CliResults::onlyChangedBackedUp, &CliResults::fullWriteBackedUp},
            {"read --names 500 (frequency and tag)", &CliResults::namesRead, nullptr},
            {"read --format csv 500 (frequency, tag and mode)", &CliResults::modesRead, nullptr},
            {"Hamlib rigmem save 500 (the same)", &CliResults::rigmemSave, nullptr},
        };
        for (const Line& line : lines) {
            std::cout << "| " << line.what << " | " << bench.baud << " | " << DelayText(bench);
            for (Replies form : forms) {
                const CliRow* row = Find(rows, bench, form);
                // The null test has to come first, as the second half reads through the pointer. A
                // missing row and a result that did not run look the same in the table.
                if (row == nullptr || !(row->results.*line.result).ran) {
                    // Opens five cells, as a filled group does: the words, then four empty ones.
                    // The last is closed by the bar of the next group or of the line's end, so the
                    // columns after it stay in place.
                    std::cout << " | not run | | | |";
                    continue;
                }
                const CaseResult& c = row->results.*line.result;
                const CaseResult* full =
                    line.full != nullptr ? &(row->results.*line.full) : nullptr;
                // The fourth figure needs a base that ran; without one it is "-". A changed-only
                // write of 20 s beside a full write of 100 s is 20 / 100, a fifth of the time.
                std::cout << " | " << Fixed(c.seconds, 1) << " | " << Fixed(c.floorSeconds, 1)
                          << " | " << Ratio(c.seconds, c.floorSeconds) << " | "
                          << (full != nullptr && full->ran ? Ratio(c.seconds, full->seconds)
                                                           : std::string("-"))
                          << " | " << c.misattributed << (c.note.empty() ? "" : " (!)");
            }
            std::cout << " |\n";
        }
    }
    // "Floor as above" leans on an explanation printed earlier in the output, so this table has to
    // come after the one that gives it.
    std::cout << "\nThe program as run from a shell, start to exit (its probe included). "
                 "Time / full write: against the full write with the same backup choice. "
                 "Floor as above, taken per group of lines sent together (the reads of a "
                 "write ask two channels at a time). Wrong: read-back lines not carrying their "
                 "channel's own answer, or channels whose frequency in the simulator is not "
                 "the list's afterwards; (!) the run reported a problem. ";
    PrintFormsNote(forms);

    std::cout << "\n| Frequency and tag of 500 channels | Baud | Reply delay";
    for (Replies form : forms) {
        std::cout << " | " << Head("veldrix-cli read --names", "s", form, several) << " | "
                  << Head("Hamlib rigmem save", "s", form, several) << " | "
                  << Head("Ratio", nullptr, form, several) << " (target at most 0.90)";
    }
    std::cout << " |\n|---|---:|---";
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::cout << "|---:|---:|---:";
    }
    std::cout << "|\n";
    for (const CliCase& bench : CasesOf(rows)) {
        std::cout << "| into rigmem's file | " << bench.baud << " | " << DelayText(bench);
        for (Replies form : forms) {
            const CliRow* row = Find(rows, bench, form);
            const CaseResult* ours = row != nullptr ? &row->results.namesRead : nullptr;
            const CaseResult* hamlib = row != nullptr ? &row->results.rigmemSave : nullptr;
            // ours and hamlib come from the same row and are null together, so testing ours also
            // covers reading hamlib. The ratio needs both times: 45 s against 50 s is 0.90, just
            // on the target, and smaller means veldrix-cli was quicker.
            const bool both = ours != nullptr && ours->ran && hamlib->ran;
            std::cout << " | "
                      << (ours != nullptr && ours->ran ? Fixed(ours->seconds, 1)
                                                       : std::string("not run"))
                      << " | "
                      << (hamlib != nullptr && hamlib->ran ? Fixed(hamlib->seconds, 1)
                                                           : std::string("not run"))
                      << " | " << (both ? Ratio(ours->seconds, hamlib->seconds) : std::string("-"));
        }
        std::cout << " |\n";
    }
    std::cout << "\nBoth read every channel's line and its tag (two exchanges a channel) "
                 "from a simulator holding the same channels, started afresh for each, "
                 "and both write the same file; each is timed from its start to its exit. ";
    PrintFormsNote(forms);
}

// Needs at least one row, because the channel count in the head is read from the first. That count
// stands for the whole table, so the rows should come from runs over equally many channels.
void PrintChannelWriteTable(const std::vector<WriteRow>& rows) {
    const std::vector<Replies> forms = FormsOf(rows);
    const bool several = forms.size() > 1;
    const int channels = rows.front().results.channels;
    std::cout << "\n| " << channels << " channels, frequency and tag | Baud | Reply delay";
    for (Replies form : forms) {
        std::cout << " | " << Head("veldrix-cli write", "s", form, several) << " | "
                  << Head("Hamlib rigctl", "s", form, several) << " | "
                  << Head("Ratio", nullptr, form, several) << " | "
                  << Head("Wrong", nullptr, form, several);
    }
    std::cout << " | Lines a channel | Characters a channel |\n|---|---:|---";
    // Four cells for each form, and two more after the loop for the lines and characters: 9
    // columns with one form, 13 with two.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::cout << "|---:|---:|---:|---:";
    }
    std::cout << "|---:|---:|\n";
    for (const CliCase& bench : CasesOf(rows)) {
        std::cout << "| written one by one | " << bench.baud << " | " << DelayText(bench);
        for (Replies form : forms) {
            const WriteRow* row = Find(rows, bench, form);
            if (row == nullptr) {
                // Four cells, as in a filled group; the share columns after the loop still follow,
                // taken from the case's other row.
                std::cout << " | not run | not run | - | -";
                continue;
            }
            const ChannelWriteResults& r = row->results;
            // Each program's time stands by itself, so one that did not run leaves the other's
            // figure in place and only the ratio becomes "-". The last cell holds both counts,
            // such as "0 / 2 (!)".
            std::cout << " | " << Seconds(r.cliWrite) << " | " << Seconds(r.rigctlWrite) << " | "
                      << (r.cliWrite.ran && r.rigctlWrite.ran
                              ? Ratio(r.cliWrite.seconds, r.rigctlWrite.seconds)
                              : std::string("-"))
                      << " | " << Wrong(r.cliWrite) << " / " << Wrong(r.rigctlWrite);
        }
        // What is sent does not depend on the simulator's form: the first one's.
        const ChannelWriteResults& first = FirstOf(rows, bench).results;
        std::cout << " | " << Fixed(first.cliShare.linesPerChannel, 2) << " / "
                  << Fixed(first.rigctlShare.linesPerChannel, 2) << " | "
                  << Fixed(first.cliShare.charactersPerChannel, 1) << " / "
                  << Fixed(first.rigctlShare.charactersPerChannel, 1) << " |\n";
    }
    std::cout
        << "\nveldrix-cli write of rigmem's file (--no-backup) beside Hamlib's rigctl -m "
           "8001 reading an H for each channel from its standard input (frequency, no "
           "squelch tone or code, no flags, the name), each against a fresh simulator holding "
           "no channels, timed from its start to its exit. Every channel has a tag of "
           "one word, 5 or 14 characters. Wrong (veldrix-cli / rigctl): channels whose "
           "frequency or tag the simulator does not hold afterwards; (!) the run "
           "reported a problem. Lines and characters a channel (veldrix-cli / rigctl): "
           "the command lines it sent, and every byte both ways, its opening exchanges "
           "included, divided by the channels written. ";
    PrintFormsNote(forms);
    // The second table comes with this one; a caller that also calls PrintFlagWriteTable prints it
    // twice.
    PrintFlagWriteTable(rows);
}

// Reads the same rows as the table before, and likewise needs at least one. Both the channel count
// and the number of changed lockouts in the heads come from the first row.
void PrintFlagWriteTable(const std::vector<WriteRow>& rows) {
    const std::vector<Replies> forms = FormsOf(rows);
    const bool several = forms.size() > 1;
    const ChannelWriteResults& any = rows.front().results;
    std::cout << "\n| " << any.channels << " channels, every part | Baud | Reply delay";
    for (Replies form : forms) {
        std::cout << " | " << Head("full write", "s", form, several) << " | "
                  << Head("Hamlib rigctl", "s", form, several) << " | "
                  << Head("--only-changed, " + std::to_string(any.lockoutChanged) + " lockouts",
                          "s", form, several)
                  << " | " << Head("Wrong", nullptr, form, several);
    }
    std::cout << " | Lines a channel | Characters a channel | Lines, characters a changed "
                 "channel |\n|---|---:|---";
    // Four cells for each form, then three shared ones: 10 columns with one form, 14 with two.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::cout << "|---:|---:|---:|---:";
    }
    std::cout << "|---:|---:|---:|\n";
    for (const CliCase& bench : CasesOf(rows)) {
        std::cout << "| written | " << bench.baud << " | " << DelayText(bench);
        for (Replies form : forms) {
            const WriteRow* row = Find(rows, bench, form);
            if (row == nullptr) {
                std::cout << " | not run | not run | not run | -";
                continue;
            }
            const ChannelWriteResults& r = row->results;
            // The rigctl time is the same rigctlWrite as in the table before, set here beside a
            // write that does more for each channel. The wrong counts are those of the two
            // veldrix-cli writes only.
            std::cout << " | " << Seconds(r.flaggedWrite) << " | " << Seconds(r.rigctlWrite)
                      << " | " << Seconds(r.lockoutOnly) << " | " << Wrong(r.flaggedWrite) << " / "
                      << Wrong(r.lockoutOnly);
        }
        const ChannelWriteResults& first = FirstOf(rows, bench).results;
        // The divisors differ. With 500 channels of which 50 differ, one programming line for each
        // of those 50 adds 50 / 500 = 0.10 to the third figure, but counts as 50 / 50 = 1.00 in
        // the last column.
        std::cout << " | " << Fixed(first.flaggedShare.linesPerChannel, 2) << " / "
                  << Fixed(first.rigctlShare.linesPerChannel, 2) << " / "
                  << Fixed(first.lockoutShare.linesPerChannel, 2) << " | "
                  << Fixed(first.flaggedShare.charactersPerChannel, 1) << " / "
                  << Fixed(first.rigctlShare.charactersPerChannel, 1) << " / "
                  << Fixed(first.lockoutShare.charactersPerChannel, 1) << " | "
                  << Fixed(first.programmingLinesPerChanged, 2) << ", "
                  << Fixed(first.programmingCharactersPerChanged, 1) << " |\n";
    }
    std::cout
        << "\nFull write: veldrix-cli write of a backup table of the same channels, every "
           "5th locked out, every 4th with its delay on (each of the seven times in turn), "
           "every 6th with its attenuator on, every 3rd NFM and every 7th AM, --no-backup, "
           "onto a fresh simulator holding no channels: each channel's MA, ST, TA, PM and "
           "the parts PM does not leave (RM, LON or LOF, DLN, ATN). Hamlib's rigctl sets the "
           "frequency and tag alone (H), no flag. --only-changed: the same table onto a "
           "simulator holding all of it but the lockout of every 10th channel, --no-backup: "
           "the comparison reads each channel's line, tag, mode and delay, then programs "
           "those that differ. Wrong (full write / --only-changed): channels whose frequency, "
           "tag, mode, lockout, delay, delay time or attenuator the simulator does not hold "
           "as the table gives them afterwards. Lines and characters a channel (full write / "
           "rigctl / --only-changed): every command line and every byte both ways, the "
           "opening exchanges and the comparison's read included, divided by the channels of "
           "the list; a changed channel: the lines and bytes after the comparison's read, "
           "divided by the channels that differ. ";
    PrintFormsNote(forms);
}

} // namespace veldrix::bench
