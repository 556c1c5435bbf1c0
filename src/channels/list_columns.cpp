/*
 * Reads a list's columns beyond those its caller already uses, and tells which of them held
 * something the scanner may not get. The constructor splits the header into columns read by name
 * and other columns. For each row, read() fills a RowColumns with tone, mode, lockout, complaints
 * and the columns that held a value, and keep() then adds those columns to a running note under
 * the row's line. held() gives that note in header order. NotProgrammedColumns drops what was
 * programmed after all and counts rows, and NotProgrammedText words the result.
 */
#include "channels/list_columns.h"

#include "channels/csv_fields.h"
#include "channels/scanner.h"
#include "channels/tones.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace veldrix {

using namespace csv_fields;

namespace {

// The columns the CHIRP reader reads for what they say; any other column holds a
// value when it is not blank.
constexpr const char* kChirpRead[] = {
    "Duplex",       "Offset",     "Tone",      "rToneFreq", "cToneFreq", "DtcsCode",
    "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",      "TStep",     "Skip",
};
constexpr const char* kRigmemRead[] = {"ctcss_sql", "dcs_sql", "flags"};
// A database export's tone is in one of these, the first there is.
constexpr const char* kDatabaseRead[] = {"Mode", "PL Output Tone",  "PL Tone",
                                         "Tone", "Frequency Input", "PL Input Tone"};

// CHIRP's Mode as the scanner's: its four modulations, and Auto for the band's.
std::optional<ChannelMode> ChirpMode(std::string_view mode) {
    for (ChannelMode m : kChannelModes) {
        if (SameName(mode, m == ChannelMode::Auto ? "Auto" : ModeText(m))) {
            return m;
        }
    }
    return std::nullopt;
}

// A rigmem column that holds nothing: what Hamlib writes for a setting left alone.
bool RigmemUnset(std::string_view value) {
    if (value.empty() || SameName(value, "None") || SameName(value, "off")) {
        return true;
    }
    const std::optional<double> number = StrictDecimal(value);
    return number && *number == 0.0;
}

// A row shorter than the header reads as blank in its lacking columns, and so does a column the
// header does not have, whose index is past any row. Callers for whom a missing column and a blank
// one differ must test kNoColumn first. The result is a view into `fields` and must not outlive
// it.
std::string_view Field(const std::vector<std::string>& fields, std::size_t column) {
    return column < fields.size() ? TrimBlanks(fields[column]) : std::string_view();
}

// Two wordings for two faults: text that is no number at all is quoted, a number outside the tone
// table is shown as it stands with the size of the table.
std::string CtcssReason(std::string_view column, std::string_view text) {
    if (!StrictDecimal(text)) {
        return std::string(column) + " " + Quoted(text) + " is not a number";
    }
    return std::string(column) + " " + std::string(text) + " is not one of the scanner's " +
           std::to_string(tones::kCtcssTenths.size()) + " CTCSS tones";
}

std::string DcsReason(std::string_view column, std::string_view text) {
    return std::string(column) + " " + Quoted(text) + " is not one of the scanner's " +
           std::to_string(tones::kDcsCodes.size()) + " DCS codes";
}

} // namespace

// `used` holds the header indexes the caller reads itself, such that they are not reported as
// other columns. The names the format's reader knows join them in `known`, and whatever header
// index is left goes to others_.
ListColumns::ListColumns(ListFormat format, const std::vector<std::string>& header,
                         const std::vector<std::size_t>& used)
    : format_(format) {
    std::set<std::size_t> known(used.begin(), used.end());
    // A name the header lacks is stored all the same, with the index FindColumn gave, so that
    // column() answers for it in the same way as for one that is there.
    const auto read = [&](const auto& names) {
        for (const char* name : names) {
            const std::size_t at = FindColumn(header, name);
            read_.push_back({name, at});
            known.insert(at);
        }
    };
    switch (format) {
    case ListFormat::Rigmem:
        read(kRigmemRead);
        break;
    case ListFormat::Database:
        read(kDatabaseRead);
        break;
    case ListFormat::Spreadsheet:
        break; // its other columns hold what the scanner keeps nothing of
    case ListFormat::Txt:
    case ListFormat::Chirp:
        read(kChirpRead);
        break;
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (known.count(i) == 0) {
            const std::string_view name = TrimBlanks(header[i]);
            // A column without a heading is named by its place counted from 1: index 2 becomes
            // "column 3".
            others_.push_back(
                {i, name.empty() ? "column " + std::to_string(i + 1) : std::string(name)});
        }
    }
}

// Finds only names from the format's own table at the top. A reader that asks for a name not
// listed there gets kNoColumn even when the header has it, and the column is then reported among
// the others as well; so a newly read column must be added to the table first.
std::size_t ListColumns::column(std::string_view name) const {
    for (const auto& [known, at] : read_) {
        if (known == name) {
            return at;
        }
    }
    return kNoColumn;
}

// Changes nothing in the object: a row that is read but not passed to keep() leaves no trace in
// held(). In the row, `reasons` takes text that cannot be understood, `notTaken` takes settings
// that are understood but not usable, and `held` the columns that said something.
RowColumns ListColumns::read(const std::vector<std::string>& fields, const char* stepTag) const {
    RowColumns row;
    switch (format_) {
    case ListFormat::Rigmem:
        readRigmem(fields, row);
        break;
    case ListFormat::Database:
        readDatabase(fields, row);
        break;
    case ListFormat::Spreadsheet:
        break;
    case ListFormat::Txt:
    case ListFormat::Chirp:
        readChirp(fields, stepTag, row);
        break;
    }
    for (const Other& other : others_) {
        const std::string_view value = Field(fields, other.column);
        const bool unset = format_ == ListFormat::Rigmem ? RigmemUnset(value) : value.empty();
        if (!unset) {
            row.held.push_back({other.column, other.name, Attribute::None});
        }
    }
    return row;
}

// Each setting is judged on its own, so one bad column does not stop the others from being read.
// `stepTag` is the tag of the channel's grid and must not be null, as it is compared by its text.
void ListColumns::readChirp(const std::vector<std::string>& fields, const char* stepTag,
                            RowColumns& row) const {
    const std::size_t duplexColumn = column("Duplex");
    const std::string_view duplex = Field(fields, duplexColumn);
    if (!duplex.empty() && !SameName(duplex, "off")) {
        row.held.push_back({duplexColumn, "Duplex", Attribute::None});
        const std::size_t offsetColumn = column("Offset");
        const std::string_view offset = Field(fields, offsetColumn);
        const std::optional<double> value = StrictDecimal(offset);
        // An offset matters only beside an active Duplex, hence the nesting. Zero says nothing,
        // but text that is not a number is still reported as held.
        if (!offset.empty() && !(value && *value == 0.0)) {
            row.held.push_back({offsetColumn, "Offset", Attribute::None});
        }
    }

    readChirpTone(fields, row);

    // A Mode the scanner has is programmed with "RM"; any other is said, not programmed.
    const std::size_t modeColumn = column("Mode");
    if (const std::string_view mode = Field(fields, modeColumn); !mode.empty()) {
        row.mode = ChirpMode(mode);
        if (!row.mode) {
            row.held.push_back({modeColumn, "Mode", Attribute::None});
        }
    }

    // The step is set from the channel's grid, whatever the file gives.
    const std::size_t stepColumn = column("TStep");
    const std::string_view step = Field(fields, stepColumn);
    if (!step.empty()) {
        // Any tag other than the 12.5 kHz one counts as 5 kHz. A TStep that agrees with the grid
        // loses nothing and goes unmentioned: "12.5" on a 12.5 kHz channel is silent, "5.00" there
        // is held, and so is text that is no number.
        const double gridStep = std::string_view(stepTag) == scanner::kTag12k5 ? 12.5 : 5.0;
        const std::optional<double> kHz = StrictDecimal(step);
        if (!kHz || std::fabs(*kHz - gridStep) > 1e-9) {
            row.held.push_back({stepColumn, "TStep", Attribute::None});
        }
    }

    const std::size_t skipColumn = column("Skip");
    // Without the column the lockout stays unset, since the file says nothing of it; a blank cell
    // in an existing column is a statement and sets it to false.
    if (skipColumn == kNoColumn) {
        return;
    }
    const std::string_view skip = Field(fields, skipColumn);
    if (skip.empty()) {
        row.lockout = false;
    } else if (SameName(skip, "S")) {
        row.lockout = true;
        // Held under Attribute::Lockout, so that NotProgrammedColumns leaves it out once lockouts
        // are programmed. "Skip P" below is held under None and is reported either way.
        row.held.push_back({skipColumn, "Skip", Attribute::Lockout});
    } else if (SameName(skip, "P")) {
        // A priority (or, for some radios, another kind of skip): scanned as any other.
        row.lockout = false;
        row.held.push_back({skipColumn, "Skip P", Attribute::None});
    } else {
        row.reasons.push_back("Skip " + Quoted(skip) + " is not S, P or empty");
    }
}

// Ends with row.tone set to a code or to kNoTone, or else unset with an entry in notTaken or
// reasons telling why. A tone sent is held under None, one needed to receive under Tone; a cross
// mode such as "Tone->DTCS" can add both for the same column.
void ListColumns::readChirpTone(const std::vector<std::string>& fields, RowColumns& row) const {
    const std::size_t toneColumn = column("Tone");
    if (toneColumn == kNoColumn) {
        return;
    }
    const std::string_view mode = Field(fields, toneColumn);
    const auto transmits = [&] { row.held.push_back({toneColumn, "Tone", Attribute::None}); };
    const auto receives = [&](int code) {
        row.tone = code;
        row.held.push_back({toneColumn, "Tone", Attribute::Tone});
    };
    const auto notTaken = [&](std::string what) { row.notTaken.push_back(std::move(what)); };
    const auto ctcss = [&] {
        const std::string_view text = Field(fields, column("cToneFreq"));
        if (!StrictDecimal(text)) {
            row.reasons.push_back(CtcssReason("cToneFreq", text));
            return;
        }
        // The tone table is searched by whole tenths of a hertz, which avoids comparing fractions:
        // 100.0 Hz is looked up as 1000. A number that gives no tenths or no code is a valid
        // setting the scanner lacks, so it goes to notTaken and not to reasons.
        const std::optional<int> tenths = TenthsOfHertz(text);
        const std::optional<int> code = tenths ? tones::CtcssCode(*tenths) : std::nullopt;
        if (!code) {
            notTaken("cToneFreq " + std::string(text));
            return;
        }
        receives(*code);
    };
    // The polarity is settled before the code is looked at, so a row with both wrong gets one
    // message. A blank polarity passes as normal; "RN" passes too, since only the sent side is
    // reversed, while "NR" is not taken.
    const auto dcs = [&](const char* codeColumn) {
        const std::size_t polarityColumn = column("DtcsPolarity");
        const std::string_view polarity = Field(fields, polarityColumn);
        const bool twoLetters =
            polarity.size() == 2 && std::all_of(polarity.begin(), polarity.end(), [](char c) {
                return c == 'N' || c == 'R' || c == 'n' || c == 'r';
            });
        if (!polarity.empty() && !twoLetters) {
            row.reasons.push_back("DtcsPolarity " + Quoted(polarity) +
                                  " is not two letters of N and R");
            return;
        }
        // The second letter is the polarity received.
        if (twoLetters && (polarity[1] == 'R' || polarity[1] == 'r')) {
            notTaken("DtcsPolarity " + std::string(polarity) + ", DCS received reversed");
            return;
        }
        const std::string_view text = Field(fields, column(codeColumn));
        const WholeNumber number = StrictWhole(text);
        if (!number.valid) {
            row.reasons.push_back(DcsReason(codeColumn, text));
            return;
        }
        // The bound comes before the cast, so a huge number cannot wrap into a valid code when
        // narrowed to int. Codes are compared by their written digits taken as a decimal number,
        // 777 being the highest with three octal digits.
        const std::optional<int> code =
            number.value <= 777 ? tones::DcsCode(static_cast<int>(number.value)) : std::nullopt;
        if (!code) {
            notTaken(std::string(codeColumn) + " " + std::string(text));
            return;
        }
        receives(*code);
    };

    if (mode.empty()) {
        row.tone = tones::kNoTone;
    } else if (SameName(mode, "Tone")) {
        row.tone = tones::kNoTone; // a tone sent, none needed to receive
        transmits();
    } else if (SameName(mode, "TSQL")) {
        ctcss();
    } else if (SameName(mode, "DTCS")) {
        dcs("DtcsCode");
    } else if (SameName(mode, "TSQL-R") || SameName(mode, "DTCS-R")) {
        notTaken("Tone " + std::string(mode) + ", a reverse squelch");
    } else if (SameName(mode, "Cross")) {
        // Older files have no CrossMode column: CHIRP's default, Tone->Tone.
        const std::size_t crossColumn = column("CrossMode");
        // A missing column gets the default, but a blank cell in an existing one has no arrow and
        // is refused below.
        const std::string_view cross =
            crossColumn == kNoColumn ? std::string_view("Tone->Tone") : Field(fields, crossColumn);
        const std::size_t arrow = cross.find("->");
        const std::string_view sent = arrow == std::string_view::npos ? "" : cross.substr(0, arrow);
        const std::string_view heard =
            arrow == std::string_view::npos ? "" : cross.substr(arrow + 2);
        // Either side of the arrow may be empty: "->DTCS" sends nothing and listens for a code,
        // "DTCS->" sends one and needs none to receive. Both sides are checked before anything is
        // recorded, so a refused mode leaves no held entry behind.
        const bool known = arrow != std::string_view::npos &&
                           (sent.empty() || SameName(sent, "Tone") || SameName(sent, "DTCS")) &&
                           (heard.empty() || SameName(heard, "Tone") || SameName(heard, "DTCS"));
        if (!known) {
            row.reasons.push_back("CrossMode " + Quoted(cross) + " is not a cross mode of CHIRP's");
            return;
        }
        if (!sent.empty()) {
            transmits();
        }
        if (heard.empty()) {
            row.tone = tones::kNoTone;
        } else if (SameName(heard, "Tone")) {
            ctcss();
        } else {
            // What is heard has its own code column; a file without it has one code for both
            // directions.
            dcs(column("RxDtcsCode") == kNoColumn ? "DtcsCode" : "RxDtcsCode");
        }
    } else {
        row.reasons.push_back("Tone " + Quoted(mode) + " is not a tone mode of CHIRP's");
    }
}

void ListColumns::readRigmem(const std::vector<std::string>& fields, RowColumns& row) const {
    const std::size_t flagsColumn = column("flags");
    if (flagsColumn != kNoColumn) {
        // Hamlib writes the channel flags in hexadecimal: 1 skip, 2 data, 4 program skip.
        const std::string_view text = Field(fields, flagsColumn);
        unsigned long long flags = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), flags, 16);
        // Blank text fails the conversion but leaves `flags` at 0, so it is exempted here and
        // means no lockout. The whole text must be used up: "0x1" stops at the "x" and is refused.
        if (!text.empty() && (ec != std::errc() || end != text.data() + text.size())) {
            row.reasons.push_back("flags " + Quoted(text) + " is not a hexadecimal number");
        } else {
            row.lockout = (flags & 1) != 0;
            if ((flags & 1) != 0) {
                row.held.push_back({flagsColumn, "flags", Attribute::Lockout});
            }
            // The bits besides skip are reported separately under None. Flags "3" thus gives two
            // entries for one column, and the second remains when the lockout is programmed.
            if ((flags & ~1ULL) != 0) {
                row.held.push_back({flagsColumn, "flags", Attribute::None});
            }
        }
    }

    // Hamlib writes 0 in both for this scanner whatever the channel holds: 0 says
    // nothing of the tone.
    struct Tone {
        const char* column;
        bool ctcss;
    };
    std::optional<int> code;
    int set = 0;
    for (const Tone& tone : {Tone{"ctcss_sql", true}, Tone{"dcs_sql", false}}) {
        const std::size_t at = column(tone.column);
        const std::string_view text = Field(fields, at);
        if (text.empty()) {
            continue;
        }
        const WholeNumber number = StrictWhole(text);
        if (!number.valid) {
            row.reasons.push_back(std::string(tone.column) + " " + Quoted(text) +
                                  " is not a whole number");
            continue;
        }
        if (number.value == 0) {
            continue;
        }
        // Counted before the lookup, so a value the scanner has no code for still conflicts with
        // the other column.
        ++set;
        // Capped so that the cast to int cannot overflow.
        const int value = static_cast<int>(std::min<long long>(number.value, 1000000));
        const std::optional<int> found =
            tone.ctcss ? tones::CtcssCode(value) : tones::DcsCode(value);
        if (!found) {
            row.notTaken.push_back(std::string(tone.column) + " " + std::string(text) +
                                   (tone.ctcss ? " (tenths of a hertz)" : ""));
            continue;
        }
        code = found;
        row.held.push_back({at, tone.column, Attribute::Tone});
    }
    if (set > 1) {
        // The scanner keeps one tone: the channel goes without either.
        row.held.erase(
            std::remove_if(row.held.begin(), row.held.end(),
                           [](const RowColumns::Held& h) { return h.about == Attribute::Tone; }),
            row.held.end());
        // The notes on single columns give way to the one about the conflict. row.tone stays
        // unset, although `code` may hold the last one found.
        row.notTaken.clear();
        row.notTaken.push_back("ctcss_sql and dcs_sql both set, one tone kept by the scanner");
    } else if (code) {
        row.tone = code;
    }
}

// Entries are merged by column name and attribute, and the first one seen fixes the place in the
// header. Two columns with the same heading therefore share an entry, and the test against the
// last line keeps a row that fills both from being listed twice. That test needs all of a row's
// entries to arrive in one call.
void ListColumns::keep(const RowColumns& row, int line) {
    for (const RowColumns::Held& held : row.held) {
        auto at = std::find_if(noted_.begin(), noted_.end(), [&](const Noted& n) {
            return n.column.column == held.column && n.column.about == held.about;
        });
        if (at == noted_.end()) {
            noted_.push_back({held.order, {held.column, held.about, {}}});
            at = noted_.end() - 1;
        }
        if (at->column.lines.empty() || at->column.lines.back() != line) {
            at->column.lines.push_back(line);
        }
    }
}

std::vector<HeldColumn> ListColumns::held() const {
    // Entries stand in the order rows first filled them, so they are sorted by header place here.
    // The stable sort keeps two attributes of one column in the order they were noted. Working on
    // a copy leaves noted_ whole, and its strings can be moved out.
    std::vector<Noted> sorted = noted_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Noted& a, const Noted& b) { return a.order < b.order; });
    std::vector<HeldColumn> columns;
    for (Noted& n : sorted) {
        columns.push_back(std::move(n.column));
    }
    return columns;
}

NotProgrammed NotProgrammedColumns(const ChannelList& list,
                                   const ProgrammedAttributes& programmed) {
    const auto isProgrammed = [&](Attribute about) {
        switch (about) {
        case Attribute::None:
            return false;
        case Attribute::Lockout:
            return programmed.lockout;
        case Attribute::Delay:
            return programmed.delay;
        case Attribute::Tone:
            return programmed.tone;
        }
        return false;
    };
    NotProgrammed note;
    std::vector<std::vector<int>> lines; // beside note.columns
    std::vector<int> every;
    for (const HeldColumn& held : list.heldColumns) {
        if (isProgrammed(held.about)) {
            continue;
        }
        auto at =
            std::find_if(note.columns.begin(), note.columns.end(),
                         [&](const UnprogrammedColumn& c) { return c.column == held.column; });
        if (at == note.columns.end()) {
            note.columns.push_back({held.column, 0});
            // Added together with the column, so that the same index finds a column and its lines.
            lines.emplace_back();
            at = note.columns.end() - 1;
        }
        std::vector<int>& rows = lines[static_cast<std::size_t>(at - note.columns.begin())];
        rows.insert(rows.end(), held.lines.begin(), held.lines.end());
        every.insert(every.end(), held.lines.begin(), held.lines.end());
    }
    // A row can arrive through several attributes or columns, so lines are sorted and counted once
    // each: 2, 5 and 5, 7 make three rows. For the same reason note.rows is counted from all lines
    // and is not the sum of the columns' counts.
    const auto distinct = [](std::vector<int>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return static_cast<int>(v.size());
    };
    for (std::size_t i = 0; i < note.columns.size(); ++i) {
        note.columns[i].rows = distinct(lines[i]);
    }
    note.rows = distinct(every);
    return note;
}

// Joins the columns as a phrase, such as "Duplex (3 rows), Offset (1 row) and Skip (2 rows)";
// without columns the text is empty.
std::string NotProgrammedText(const NotProgrammed& note) {
    std::string text;
    for (std::size_t i = 0; i < note.columns.size(); ++i) {
        const UnprogrammedColumn& c = note.columns[i];
        if (i > 0) {
            text += i + 1 == note.columns.size() ? " and " : ", ";
        }
        text += c.column + " (" + std::to_string(c.rows) + (c.rows == 1 ? " row)" : " rows)");
    }
    return text;
}

} // namespace veldrix
