#pragma once
// Channel lists in CSV files: CHIRP's generic CSV (a Location, a Name and a Frequency
// in MHz per memory) and what Hamlib's rigmem saves (num, channel_desc and freq in
// Hz), each row naming its own channel; a spreadsheet's table (a header naming a
// channel column, a frequency column and a name column in a few languages, ";", a tab
// or "," between fields, a decimal comma where "," does not separate them), whose
// rows name their channels or, without a channel column, go to channels in the
// file's order; and a frequency database's export (RadioReference's downloads and
// tables: Frequency Output or Frequency, Alpha Tag, Mode, a tone), in the file's order.

#include "channels/channel_parts.h"
#include "channels/of_a_kind.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

enum class ListFormat {
    Txt,         // the window's own list file, read by its loader
    Chirp,       // "csv"
    Rigmem,      // "rigmem"
    Spreadsheet, // "spreadsheet"
    Database,    // "radioreference"
};

// "txt", "csv", "rigmem", "spreadsheet" or "radioreference"; nullopt for anything else.
std::optional<ListFormat> ListFormatByName(std::string_view name);
const char* ListFormatName(ListFormat format);

// By the first line (names compared without case and blanks): a header with a
// Frequency Output column, or Frequency and Alpha Tag, is a database's export; a
// header with ";" or a tab between its fields a spreadsheet's; of the comma headers,
// one with a Location column, or Frequency and another column only CHIRP writes, is
// CHIRP's, one with a num or freq column rigmem's, one naming a frequency as a
// spreadsheet may a spreadsheet's. A header of another CSV (two fields or more, none
// a number, some holding a letter) is taken for CHIRP's generic CSV too, whose
// reading then says which column it lacks; anything else is a TXT list.
ListFormat RecogniseListFormat(std::string_view bytes);

// What a row says of its channel's tag.
enum class NameField {
    NoColumn, // the file has no name column
    Empty,    // the row's name is empty
    Given,    // `name` holds it
};

struct ListedChannel {
    int line = 0;    // where its row starts in the file
    int channel = 0; // 1..500
    double mhz = 0;  // on the grid of stepTag
    const char* stepTag = nullptr;
    // The tag to program; nullopt when the row gives no name (see nameField).
    std::optional<std::string> name;
    NameField nameField = NameField::NoColumn;
    // What the row says of the channel's lockout, delay and tone code (0 for no tone,
    // channels/tones.h); nullopt where the file does not say. Neither CSV form has a
    // column for the delay.
    std::optional<bool> lockout = std::nullopt;
    std::optional<bool> delay = std::nullopt;
    std::optional<int> tone = std::nullopt;
    // Its modulation (Auto: the band's), its attenuator and, with the delay on, the
    // delay's time; nullopt where the file does not say.
    std::optional<ChannelMode> mode = std::nullopt;
    std::optional<bool> attenuator = std::nullopt;
    std::optional<DelayTime> delayTime = std::nullopt;
    // The frequency in MHz as the row gives it, before the grid; 0 where not kept.
    double asRead = 0;
};

struct RowProblem {
    int line = 0;
    std::string reason;
    // Every reason is one of a row the scanner has no place for (a channel outside
    // 1..500, a frequency outside 25..1300 MHz or the receiver's bands), none of bad
    // data: UnfitRows::Skip would leave the row out.
    bool unfit = false;
};

// A row the scanner has no place for, left out under UnfitRows::Skip.
struct SkippedRow {
    int line = 0;
    std::string channel; // the row's channel field as the file gives it ("0", "501")
    std::string reason;
};

struct NameChange {
    int line = 0;
    int channel = 0;
    std::string from; // as in the file
    std::string to;   // as it will be programmed
};

// Something a reader did to a row, or found in it and programmed without, for the
// user to be told: data that each front-end words in its own way.
struct ListNote {
    enum class Kind {
        UpperCased,   // a name with lower-case letters, programmed in upper case
        ToneNotTaken, // a tone the scanner has no code for: the channel goes without it
        MovedOnGrid,  // a frequency moved onto its grid by more than kSaidGridMoveMHz
    };
    Kind kind = Kind::UpperCased;
    int line = 0;
    std::string from; // what the row gives: the name, the tone's column and value, the MHz
    std::string to;   // what it becomes: the tag, the MHz on the grid; empty for a tone
};

// A frequency moved onto its grid by more than this is said with its row (446.00625
// becomes 446.0050, 1.25 kHz away); the rounding of a frequency written to the kHz
// is not.
inline constexpr double kSaidGridMoveMHz = 0.0005;

// The channels whose frequency as read (asRead) lies further than kSaidGridMoveMHz
// from the one on its grid, as MovedOnGrid notes, by line.
std::vector<ListNote> GridMoveNotes(const std::vector<ListedChannel>& channels);

enum class NameRule {
    Refuse, // a name that does not fit refuses the file
    Fit,    // such a name is made to fit, and the change is listed
};

enum class UnfitRows {
    Refuse, // a row the scanner has no place for refuses the file
    Skip,   // such a row is left out and listed; bad data still refuses the file
};

struct ListRules {
    NameRule names = NameRule::Refuse;
    UnfitRows unfit = UnfitRows::Refuse;
    // A list in the file's order: the channel its first row goes to.
    int firstChannel = 1;
};

// What a column's value in a row is about, for the note of what is not programmed.
enum class Attribute {
    None,    // nothing the scanner is programmed with (Mode, Duplex, Comment, ...)
    Lockout, // CHIRP's Skip "S", rigmem's skip flag
    Delay,
    Tone, // a tone to receive with
};

// A column that holds a value other than its format's "nothing set" in rows given
// as channels: CHIRP's Duplex other than off (a receiver sends nothing anyway), its
// Offset beside such a Duplex, Tone with the tone columns it uses (named "Tone"),
// Mode other than the scanner's (AM, NFM, FM, WFM, Auto), TStep other than the
// step of the channel's grid, Skip S or P, Power, Comment, the D-STAR columns and any
// column CHIRP does not write; rigmem's ctcss_sql, dcs_sql and flags other than 0,
// and any column other than num, channel_desc and freq that holds more than 0, "None"
// or "off".
struct HeldColumn {
    std::string column; // as the note names it: "Mode", "Tone", "Skip P", "flags", ...
    Attribute about = Attribute::None;
    std::vector<int> lines; // the rows, by line
};

struct ChannelList {
    // Every row with a frequency, by channel number. Empty when the file is refused.
    std::vector<ListedChannel> channels;
    // Every bad row with all its reasons, by line: the first kShownOfAKind of each
    // kind of reason (channels/of_a_kind.h), and the others by kind. Any problem
    // refuses the file.
    std::vector<RowProblem> problems;
    std::vector<MoreOfAKind> moreProblems;
    int badRows = 0; // all of them
    // Rows left out under UnfitRows::Skip, by line, likewise; also when bad data
    // refuses the file.
    std::vector<SkippedRow> skipped;
    std::vector<MoreOfAKind> moreSkipped;
    int skippedRows = 0;                 // all of them
    std::vector<NameChange> nameChanges; // only with NameRule::Fit
    std::vector<ListNote> notes;         // by line; empty when refused
    // The columns with values, in the order of the file's header; empty when refused.
    std::vector<HeldColumn> heldColumns;
    bool hasNameColumn = false;
    // The rows name no channel: they go to channels from ListRules::firstChannel on
    // in the file's order, each frequency once. A row with no place is then left out
    // (in `skipped`) whatever the rules, with a duplicate's and those past channel 500.
    bool inFileOrder = false;
    bool nameProblems = false; // some problem is a name that does not fit
    int emptyChannels = 0;     // rows at frequency 0: neither programmed nor bad

    bool refused() const { return badRows > 0; }
    // Bad rows that are rows the scanner has no place for only.
    int unfitProblems() const { return unfitRows; }
    int unfitRows = 0;
};

// Reads a CHIRP or rigmem file (not a TXT list). Frequencies are rounded onto the
// grid as a TXT list's are. A row the scanner has no place for has a channel
// outside 1..500 or a frequency outside 25..1300 MHz (0 is an empty channel) or,
// once rounded, outside the receiver's bands (scanner::InReceiverBands); its name
// and other columns are not read. Names are read by the rules for a file's names
// (CheckFileName), in upper case. A row is bad for a number that is not one, a
// channel given twice, a name that does not fit under NameRule::Refuse, or a Skip,
// flags or tone that means nothing to the scanner (a CTCSS tone or DCS code it has
// no code for, a reversed DCS, a tone mode of CHIRP's it cannot follow); the file is
// bad as a whole without its channel or frequency column, or with a quote left open.
ChannelList ReadChannelList(std::string_view bytes, ListFormat format, const ListRules& rules);
// The same with UnfitRows::Refuse.
ChannelList ReadChannelList(std::string_view bytes, ListFormat format, NameRule names);

// "line 7: Location 0 is outside 1-500"
std::string RowProblemText(const RowProblem& problem);
// "line 2: Location 0 is outside 1-500" for a row left out.
std::string SkippedRowText(const SkippedRow& row);

// Which attributes the program sets on the scanner; the others are not programmed.
struct ProgrammedAttributes {
    bool lockout = false;
    bool delay = false;
    bool tone = false;
};

struct UnprogrammedColumn {
    std::string column;
    int rows = 0;
};

struct NotProgrammed {
    std::vector<UnprogrammedColumn> columns; // in the order of the file's header
    int rows = 0;                            // rows with any of them
    bool empty() const { return columns.empty(); }
};

// The columns of a list that hold values the scanner is not programmed with: those
// about no attribute, and those about one that `programmed` leaves out. A column
// named twice (CHIRP's Tone, which may transmit and receive) counts each row once.
NotProgrammed NotProgrammedColumns(const ChannelList& list, const ProgrammedAttributes& programmed);

// "Mode (12 rows), Tone (3 rows) and Comment (1 row)"; empty when there is none.
std::string NotProgrammedText(const NotProgrammed& note);

} // namespace veldrix
