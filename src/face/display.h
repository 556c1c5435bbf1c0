#pragma once
// The scanner's display as its "LCD" command reports it, and the reading of that
// report. Pure: bytes in, a model out.
//
// "LCD" answers the whole display in 41 lines, each a field:
//   33 icons, one a line, in kIconNames' order: "SCAN +" lit, "SCAN -" dark, "SCAN *"
//   flashing; then
//   BAR -----------------------------   29 marks
//   SMT ++++--                          the six signal bars
//   BNK +*--------                      the ten banks: + on, - off, * the one scanned
//   CHN [470]                           the channel, blanks when none
//   FRQ [ 430.3500]                     the frequency in MHz, blanks when none
//   CTC [      ]                        the tone shown
//   LINE1 [16 characters][16 characters]   the text, then its cursor line
//   LINE2 [16 characters][16 characters]
// "LCD NAME" answers the one line of that field ("LCD FRQ": "FRQ [ 430.3500]").
//
// A real unit's idle display came to 387 bytes, one fewer than this layout with a CR
// after every line: either the last line has no CR or a name and its marks have no
// blank between them. Both are read. The text of the two lines is kept byte for byte:
// the scanner shows signs of its own there, and only a text form made for a person
// turns bytes into characters (Latin-1, one byte one character).

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::face {

inline constexpr std::size_t kIconCount = 33;
inline constexpr std::array<std::string_view, kIconCount> kIconNames = {
    "P",     "E",   "M",    "L",    "BANK", "LIST", "SCAN", "TRUNK", "FDOT", "N",   "DCS",
    "CTCSS", "AM",  "FM",   "WFM",  "SRCH", "HOLD", "FREQ", "CHAN",  "PRI",  "DLY", "LOUT",
    "ALPHA", "RMT", "AUTO", "CDOT", "HZ",   "S",    "KLOC", "ATT",   "LINE", "ALT", "DATA"};
inline constexpr std::size_t kBarMarks = 29;
inline constexpr std::size_t kSignalBars = 6;
inline constexpr std::size_t kBanks = 10;
inline constexpr std::size_t kLineWidth = 16; // characters of each display line
inline constexpr std::size_t kToneWidth = 6;
inline constexpr std::size_t kWholeLines = kIconCount + 8; // 41

enum class Mark { Off, On, Flashing }; // "-", "+", "*"

// One of the display's fields: an icon (by its place in kIconNames) or another.
enum class Field { Icon, Bar, Signal, Banks, Channel, Frequency, Tone, Line1, Line2 };
struct FieldId {
    Field field = Field::Icon;
    std::size_t icon = 0; // Field::Icon only

    bool operator==(const FieldId&) const = default;
};

// "FRQ", "LINE1", "SCAN", ...: the name "LCD" takes for a field, and back.
std::string_view FieldName(const FieldId& id);
std::optional<FieldId> FieldNamed(std::string_view name);

// A display line: its 16 characters and the cursor line under them, as sent.
struct TextLine {
    std::string text;
    std::string cursor;

    bool operator==(const TextLine&) const = default;
};

// What the display shows, as far as it is known: each field nullopt until read.
struct Display {
    std::array<std::optional<Mark>, kIconCount> icons{};
    std::map<std::string, Mark> otherIcons; // names the table above does not hold
    std::optional<std::string> bar;         // the 29 marks as sent
    std::optional<std::string> signal;      // the 6 marks as sent
    std::optional<std::string> banks;       // the 10 marks as sent
    std::optional<int> channel;             // 1..500; 0: none shown
    std::optional<long> frequency;          // in 100 Hz; 0: none shown
    std::optional<std::string> tone;        // the 6 characters as sent
    std::optional<TextLine> line1;
    std::optional<TextLine> line2;
    // Not a field of the display: the squelch, as "SQ" answers it, where it was asked.
    std::optional<bool> squelch;

    std::optional<Mark> icon(std::string_view name) const;
    // How many of the six bars are lit (or flashing); nullopt until read.
    std::optional<int> signalBars() const;
    // Bank 1..10's mark; nullopt until read.
    std::optional<Mark> bank(int number) const;

    bool operator==(const Display&) const = default;
};

// How one line of an answer was taken.
struct LineRead {
    enum class Kind {
        Field,       // a field of the layout, now in the display
        UnknownIcon, // "NAME +" for a name the table does not hold: kept in otherIcons
        Refused,     // not a line of the layout: the display is unchanged
    };
    Kind kind = Kind::Refused;
    std::optional<FieldId> field; // Field only
    std::string why;              // Refused only: "cut short", "not a mark: x", ...
};

// Reads one line (without its CR; a CR left at its end is taken off) into `display`.
LineRead ReadLine(std::string_view line, Display& display);

// A line of a whole answer that was not taken, and why.
struct LineProblem {
    std::size_t number = 0; // 1..
    std::string text;       // the line as sent, without its CR
    std::string why;
};

// The whole display read from the answer to "LCD".
struct WholeRead {
    Display display;
    std::vector<LineProblem> problems; // lines refused, fields missing, lines too many
    std::vector<std::string> unknownIcons;
    // Every field of the layout was read, and nothing else was refused.
    bool whole() const { return problems.empty(); }
};
// `answer`: the 41 lines as they came, each ended by CR (the last one's may be
// missing); fields that are missing or refused stay as `before` had them.
WholeRead ReadWhole(std::string_view answer, const Display& before = {});

// Whether `received` (everything that came since "LCD" went out) is the whole
// answer: 41 CRs, or 40 and a whole LINE2 line after them.
bool WholeAnswerComplete(std::string_view received);

// "LCD", "LCD FRQ": the command lines that ask the display, without their CR.
std::string WholeRequest();
std::string FieldRequest(const FieldId& id);

} // namespace veldrix::face
