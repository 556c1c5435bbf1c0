// Every form a user keeps a list in, a small file each (tests/data), and what each
// gives when written: the channels it programs (or that it is refused, with nothing
// sent) and the notes it is said with.
#include "said_rows.h"

#include <gtest/gtest.h>

namespace veldrix::testing {
namespace {

// The arguments that the rows of both tests share. The word LIST stays in them as written, while
// the input itself is named apart, in a row's .file, or given as text in .list; so a row changes
// its input without touching its arguments. Options that a row needs besides these go after them,
// through Write.
const std::vector<std::string> kWrite = {"write", "LIST", "--yes", "--no-backup"};

// Builds the arguments of a row that needs more than the shared ones: the extras follow in the
// order given. Write({"--from", "10"}) gives write, LIST, --yes, --no-backup, --from, 10. An
// option and its value are two elements, so a caller passes both, next to each other.
std::vector<std::string> Write(std::vector<std::string> more) {
    // A copy, since kWrite is const and also serves the rows that add nothing.
    std::vector<std::string> args = kWrite;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Each row sets just the fields that matter to it. Designated initializers must keep the order in
// which the members are declared: name, args, file or list, status, says, watched, reached; a
// field out of place does not compile. A line in .reached such as "PM001 01465200" is the channel
// in three digits and the frequency in eight, in steps of 100 Hz: 1465200 is 146.5200 MHz. A row
// that sets .watched to "TA C " lists tag lines there instead, such as "TA C 001 TOWER".
TEST(ListForms, EachFormAndWhatItGives) {
    RunSaidRows(
        {
            // The window's own lists.
            {.name = "TXT, LF line ends: a line per frequency, channels 1, 2, ...",
             .args = kWrite,
             .file = "lf_only.txt",
             .says = {"lf_only.txt: its lines end with LF alone: read line by line"},
             .reached = {"PM001 01465200", "PM002 01550000"}},
            {.name = "a spreadsheet's rows without a header: refused, its row named",
             .args = kWrite,
             .file = "list_spreadsheet_rows.txt",
             .status = 5,
             .says = {"list_spreadsheet_rows.txt line 1: a row of fields separated by \";\"",
                      "names its columns, as \"Channel;Frequency;Name\" does"}},
            // What VELDRIX writes, taken back: each line at the channel it names.
            {.name = "an upload report",
             .args = kWrite,
             .file = "list_report.txt",
             .reached = {"PM001 01465250", "PM002 01550050", "PM007 04460050"}},
            {.name = "a backup table, its tags as the scanner answered them",
             .args = kWrite,
             .file = "backup_table.csv",
             .watched = "TA C ",
             .reached = {"TA C 001 TOWER", "TA C 003 FIRE,DISPATCH"}},
            {.name = "a read-back file",
             .args = kWrite,
             .file = "backup_readback.txt",
             .says = {"backup_readback.txt line 4: channel 4 without the scanner's channel line"},
             .reached = {"PM001 01187000", "PM003 01544300"}},
            // Other radio tools' files: each row at its own channel.
            {.name = "CHIRP's CSV of today, its row 0 and 501 left out on request",
             .args = Write({"--skip-unfit"}),
             .file = "chirp_21_columns.csv",
             .says = {"chirp_21_columns.csv line 2: Location 0 is outside 1-500"},
             .reached = {"PM001 01544300", "PM002 01553400", "PM003 01452300", "PM004 04412500",
                         "PM005 01568000", "PM006 08510125", "PM007 01215000"}},
            {.name = "CHIRP's CSV with a row at Location 0, refused naming --skip-unfit",
             .args = kWrite,
             .file = "chirp_18_columns.csv",
             .status = 5,
             .says = {"--skip-unfit leaves"}},
            {.name = "CHIRP's CSV written by hand, a comma in its comment",
             .args = kWrite,
             .file = "chirp_hand.csv",
             .reached = {"PM003 01187000", "PM007 01568000", "PM012 04460050", "PM040 01544300",
                         "PM041 01625500", "PM250 01456125"}},
            {.name = "CHIRP's names in mixed case: in upper case, said once",
             .args = kWrite,
             .file = "list_chirp_mixed_case.csv",
             .says = {"list_chirp_mixed_case.csv: 2 names are programmed in upper case, as the "
                      "scanner's display shows them: \"Tower\" (line 2), \"Fire Disp\" (line 3)"},
             .watched = "TA C ",
             .reached = {"TA C 001 TOWER", "TA C 002 FIRE DISP", "TA C 003 EMS"}},
            {.name = "CHIRP's tones the scanner has no code for: programmed without them",
             .args = kWrite,
             .file = "list_chirp_tones.csv",
             .says = {"list_chirp_tones.csv: the tone of 3 rows is one the scanner has no code "
                      "for; their channels are programmed without it: line 2 (cToneFreq 69.3), "
                      "line 3 (Tone TSQL-R, a reverse squelch), line 4 (DtcsPolarity NR, DCS "
                      "received reversed)"},
             .reached = {"PM001 01465200", "PM002 01465400", "PM003 01465600", "PM004 01465800"}},
            {.name = "rigmem's file, a comma in a tag as rigmem writes it",
             .args = kWrite,
             .file = "rigmem_flags.csv",
             .watched = "TA C ",
             .reached = {"TA C 001 TOWER", "TA C 002 FIRE, EMS", "TA C 004 PD TSQL", "TA C 005 DCS",
                         "TA C 006 DATA", "TA C 500 LAST"}},
            // A spreadsheet's table: ";" between fields, a decimal comma, a byte-order mark.
            {.name = "a spreadsheet's table with a channel column",
             .args = kWrite,
             .file = "list_spreadsheet.csv",
             .says = {"list_spreadsheet.csv: Bemerkung (2 rows) is not programmed",
                      "list_spreadsheet.csv: 1 frequency is moved onto the scanner's grid by more "
                      "than 0.5 kHz: 446.00625 to 446.0050 MHz (line 4)"},
             .reached = {"PM001 01465200", "PM002 01455000", "PM003 04460050", "PM005 04392125"}},
            {.name = "a spreadsheet's table without one: in the file's order, from --from",
             .args = Write({"--from", "10"}),
             .file = "list_spreadsheet_in_order.csv",
             .says = {"list_spreadsheet_in_order.csv line 4: a duplicate of line 2 (145.5000 MHz)",
                      "list_spreadsheet_in_order.csv line 5: no Frequency"},
             .reached = {"PM010 01455000", "PM011 04335000"}},
            {.name = "a spreadsheet's table naming no frequency: refused with the way forward",
             .args = kWrite,
             .file = "list_spreadsheet_no_frequency.csv",
             .status = 5,
             .says = {"list_spreadsheet_no_frequency.csv line 1: no Frequency column (columns "
                      "\"Kanal\", \"Name\", \"Ort\"): a spreadsheet's list is read when its first "
                      "line names its columns"}},
            {.name = "a spreadsheet's \"Unicode Text\": refused, saying how to save it",
             .args = kWrite,
             .file = "list_utf16.txt",
             .status = 5,
             .says = {"list_utf16.txt is UTF-16 text, as a spreadsheet saves \"Unicode Text\": "
                      "save it as \"CSV UTF-8\" or as plain text"}},
            // A frequency database's exports, in the file's order.
            {.name = "a county's download: Alpha Tag the tag, a duplicate and a NAC said",
             .args = kWrite,
             .file = "list_rr_county.csv",
             .says = {"list_rr_county.csv line 6: a duplicate of line 5 (460.0250 MHz)",
                      "its channel is programmed without it: line 3 (PL Output Tone 293 NAC)",
                      "Mode P25 (1 row) is not programmed: the scanner receives AM and FM only"},
             .reached = {"PM001 01544300", "PM002 01554750", "PM003 01187000", "PM004 04600250",
                         "PM005 04531000"}},
            {.name = "a metro area's download, an Alpha Tag split at its commas, from --from",
             .args = Write({"--from", "100"}),
             .file = "list_rr_metro.csv",
             .watched = "TA C ",
             .reached = {"TA C 100 PARK OPS", "TA C 101 AIRLINE", "TA C 102 DEICE 1,2,3"}},
            {.name = "the database page's table",
             .args = kWrite,
             .file = "list_rr_table.csv",
             .says = {"list_rr_table.csv: Tone (1 row) is not programmed"},
             .reached = {"PM001 01541900", "PM002 01625500"}},
        },
        "list.txt");
}

// A list whose rows name their channels has no order to start from.
TEST(ListForms, FromIsForAListInTheFilesOrder) {
    // Refusals here have status 2, for an option that does not suit the list, where the first test
    // has 5 for a file that cannot be taken. chirp_hand.csv and backup_table.csv are both
    // programmed there without --from, so the option alone is what refuses them here. The last row
    // gives its text in .list, and its message calls it list.txt, the name passed as the last
    // argument. From 499 its three frequencies would need 499, 500 and 501: two are programmed,
    // the third is named with its line, and the status is still 0.
    RunSaidRows({{.name = "a CHIRP file",
                  .args = Write({"--from", "5"}),
                  .file = "chirp_hand.csv",
                  .status = 2,
                  .says = {"chirp_hand.csv: --from is for a list in the file's order; each row "
                           "of this CSV list names its own channel"}},
                 {.name = "a backup",
                  .args = Write({"--from", "5"}),
                  .file = "backup_table.csv",
                  .status = 2,
                  .says = {"--from is for a list in the file's order"}},
                 {.name = "a TXT list from channel 499: what goes past 500 is said",
                  .args = Write({"--from", "499"}),
                  .list = "146.52\r\n155\r\n156.8\r\n",
                  .status = 0,
                  .says = {"list.txt line 3: past channel 500 (156.8000 MHz)"},
                  .reached = {"PM499 01465200", "PM500 01550000"}}},
                "list.txt");
}

} // namespace
} // namespace veldrix::testing
