/*
 * Turns the scanner's text answers about its display into a Display, and builds the requests that
 * ask for them. ReadLine splits a line into a name and the rest, and ReadField picks the reader
 * for that name; a reader writes to the Display only after its checks pass, so a refused line
 * leaves the old value in place. ReadWhole cuts a full answer at its CRs, runs ReadLine on each
 * piece and lists what was unreadable or absent. WholeAnswerComplete tells from the bytes received
 * so far whether such an answer has arrived.
 */
#include "face/display.h"

#include "channels/scanner.h"

#include <algorithm>

namespace veldrix::face {

namespace {

struct NamedField {
    std::string_view name;
    Field field;
};
// Used in both directions, by FieldName and FieldNamed, and by ReadWhole as the list of lines an
// answer must hold besides the icons. A field added here also needs a case in ReadField.
constexpr std::array<NamedField, 8> kFields = {{{"BAR", Field::Bar},
                                                {"SMT", Field::Signal},
                                                {"BNK", Field::Banks},
                                                {"CHN", Field::Channel},
                                                {"FRQ", Field::Frequency},
                                                {"CTC", Field::Tone},
                                                {"LINE1", Field::Line1},
                                                {"LINE2", Field::Line2}}};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsMark(char c) {
    return c == '+' || c == '-' || c == '*';
}

// Anything but '+' and '*' counts as Off, so the readers test IsMark first to keep a stray
// character from passing as Off.
Mark MarkOf(char c) {
    return c == '+' ? Mark::On : c == '*' ? Mark::Flashing : Mark::Off;
}

std::string Count(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what;
}

// Carries no field; ReadLine adds it afterwards when the name was a known one.
LineRead Refused(std::string why) {
    return {LineRead::Kind::Refused, std::nullopt, std::move(why)};
}

LineRead Taken(FieldId id) {
    return {LineRead::Kind::Field, id, {}};
}

// "SMT ++----" (or "SMT++----"): exactly `count` marks after the name.
LineRead ReadMarks(std::string_view rest, std::size_t count, FieldId id,
                   std::optional<std::string>& into) {
    // One blank at most is dropped; a second one stays, counts towards the length and is refused.
    if (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    if (rest.size() < count) {
        return Refused("cut short: " + Count(rest.size(), "marks of ") + std::to_string(count));
    }
    if (rest.size() > count) {
        return Refused(Count(rest.size(), "marks, not ") + std::to_string(count));
    }
    for (char c : rest) {
        if (!IsMark(c)) {
            return Refused(std::string("not a mark: ") + c);
        }
    }
    into = std::string(rest);
    return Taken(id);
}

// The text between "[" and "]" of a field `width` wide; nullopt with `why` set.
std::optional<std::string_view> Bracketed(std::string_view rest, std::size_t width,
                                          std::string& why) {
    // " [470]": a blank, the brackets, and `width` characters between them.
    const std::size_t size = width + 3;
    // The length is settled first, so the fixed positions read below exist. For width 3 the size
    // is 6, as in " [470]", with the closing bracket at index 5.
    if (rest.size() < size) {
        why = "cut short";
        return std::nullopt;
    }
    if (rest.size() > size) {
        why = "longer than the field";
        return std::nullopt;
    }
    if (rest[0] != ' ' || rest[1] != '[' || rest[size - 1] != ']') {
        why = "not in brackets";
        return std::nullopt;
    }
    // A view into the caller's line, not a copy; it must not outlive that text.
    return rest.substr(2, width);
}

bool AllBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

LineRead ReadChannel(std::string_view rest, Display& display) {
    std::string why;
    const std::optional<std::string_view> value = Bracketed(rest, 3, why);
    if (!value) {
        return Refused(why);
    }
    // A blank channel is a valid reading, stored as 0, which no real channel uses; an unset value
    // would mean the field was not read.
    if (AllBlank(*value)) {
        display.channel = 0;
        return Taken({Field::Channel});
    }
    // A partly blank value such as " 47" fails here, so a channel needs all three digits, as in
    // "047".
    if (!std::all_of(value->begin(), value->end(), IsDigit)) {
        return Refused("not a channel: " + std::string(*value));
    }
    // Three digits at most, so stoi can neither throw nor overflow; "000" is caught by the range
    // test.
    const int number = std::stoi(std::string(*value));
    if (number < 1 || number > scanner::kChannels) {
        return Refused("channel " + std::string(*value) + " is outside 1-" +
                       std::to_string(scanner::kChannels));
    }
    display.channel = number;
    return Taken({Field::Channel});
}

// " 430.3500": MHz with four decimals, right-aligned in nine characters.
LineRead ReadFrequency(std::string_view rest, Display& display) {
    std::string why;
    std::optional<std::string_view> value = Bracketed(rest, 9, why);
    if (!value) {
        return Refused(why);
    }
    if (AllBlank(*value)) {
        // As with the channel, 0 stands for a field that was read and found blank.
        display.frequency = 0;
        return Taken({Field::Frequency});
    }
    // Only leading blanks are dropped; a trailing one is left in and fails the digit test. The
    // value is not all blank here, so a first character is found.
    std::string_view digits = value->substr(value->find_first_not_of(' '));
    const std::size_t dot = digits.find('.');
    const auto digitsOnly = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), IsDigit);
    };
    // The dot and four decimals make 5 characters: in "430.3500" the dot is at 3 and 8 - 3 = 5.
    // The dot is tested first because the later tests count from it.
    if (dot == std::string_view::npos || !digitsOnly(digits.substr(0, dot)) ||
        digits.size() - dot != 5 || !digitsOnly(digits.substr(dot + 1))) {
        return Refused("not a frequency: " + std::string(*value));
    }
    // The decimals are added as whole units, which holds only with 10000 units to a MHz:
    // "430.3500" gives 430 * 10000 + 3500 = 4303500. Nine characters leave at most four digits
    // before the dot, so the sum fits a long.
    const long units = std::stol(std::string(digits.substr(0, dot))) * scanner::kUnitsPerMHz +
                       std::stol(std::string(digits.substr(dot + 1)));
    // Both limits are themselves accepted.
    if (units < static_cast<long>(scanner::kMinMHz * scanner::kUnitsPerMHz) ||
        units > static_cast<long>(scanner::kMaxMHz * scanner::kUnitsPerMHz)) {
        return Refused(std::string(digits) + " MHz is outside 25-1300 MHz");
    }
    display.frequency = units;
    return Taken({Field::Frequency});
}

LineRead ReadTone(std::string_view rest, Display& display) {
    std::string why;
    const std::optional<std::string_view> value = Bracketed(rest, kToneWidth, why);
    if (!value) {
        return Refused(why);
    }
    // Kept as it came, blanks included; no check is made of what the tone says.
    display.tone = std::string(*value);
    return Taken({Field::Tone});
}

// " [16 characters][16 characters]": the text and its cursor line, any bytes.
LineRead ReadTextLine(std::string_view rest, FieldId id, std::optional<TextLine>& into) {
    //           1         2         3
    // 0123456789012345678901234567890123456
    //  [WX NOAA         ][                ]
    const std::size_t size = 2 * kLineWidth + 5;
    // With 16 characters a line the size is 37: the text starts at 2, its bracket closes at 18,
    // the cursor line starts at 20 and the last bracket is at 36.
    if (rest.size() < size) {
        return Refused("cut short");
    }
    if (rest.size() > size) {
        return Refused("longer than the field");
    }
    if (rest[0] != ' ' || rest[1] != '[' || rest[2 + kLineWidth] != ']' ||
        rest[3 + kLineWidth] != '[' || rest[size - 1] != ']') {
        return Refused("not in brackets");
    }
    into = TextLine{std::string(rest.substr(2, kLineWidth)),
                    std::string(rest.substr(4 + kLineWidth, kLineWidth))};
    return Taken(id);
}

// "SCAN +": the icon's name, a blank, its mark.
LineRead ReadIcon(std::string_view name, std::string_view rest, Display& display) {
    const std::optional<FieldId> id = FieldNamed(name);
    // A name no field has is still taken as an icon if a blank and one mark follow it, so an icon
    // missing from kIconNames is kept and not refused.
    const bool iconLine = rest.size() == 2 && rest[0] == ' ' && IsMark(rest[1]);
    if (!id && !iconLine) {
        return Refused("not a field of the display");
    }
    if (rest.size() < 2) {
        return Refused("cut short");
    }
    if (rest.size() > 2 || rest[0] != ' ' || !IsMark(rest[1])) {
        return Refused("not an icon's mark");
    }
    // Kept by name, with no field id; ReadWhole lists such names apart from the problems.
    if (!id) {
        display.otherIcons[std::string(name)] = MarkOf(rest[1]);
        return {LineRead::Kind::UnknownIcon, std::nullopt, {}};
    }
    display.icons[id->icon] = MarkOf(rest[1]);
    return Taken(*id);
}

// The line of field `id` (nullopt: a name no field has), after its name.
LineRead ReadField(const std::optional<FieldId>& id, std::string_view name, std::string_view rest,
                   Display& display) {
    // Unknown names go to ReadIcon too, since only the rest of the line tells an unknown icon from
    // a line that is no field at all.
    if (!id || id->field == Field::Icon) {
        return ReadIcon(name, rest, display);
    }
    switch (id->field) {
    case Field::Bar:
        return ReadMarks(rest, kBarMarks, *id, display.bar);
    case Field::Signal:
        return ReadMarks(rest, kSignalBars, *id, display.signal);
    case Field::Banks:
        return ReadMarks(rest, kBanks, *id, display.banks);
    case Field::Channel:
        return ReadChannel(rest, display);
    case Field::Frequency:
        return ReadFrequency(rest, display);
    case Field::Tone:
        return ReadTone(rest, display);
    case Field::Line1:
        return ReadTextLine(rest, *id, display.line1);
    case Field::Line2:
        return ReadTextLine(rest, *id, display.line2);
    // Icons have left through ReadIcon above, so this case is not reached.
    case Field::Icon:
        break;
    }
    return Refused("not a field of the display");
}

// Lets ReadLine take a line with or without its ending; a single CR is removed, and ReadWhole's
// pieces have none.
std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

// Empty for an icon number out of range or a field absent from the table. The view points at
// constant names, so it stays valid.
std::string_view FieldName(const FieldId& id) {
    if (id.field == Field::Icon) {
        return id.icon < kIconCount ? kIconNames[id.icon] : std::string_view();
    }
    for (const NamedField& named : kFields) {
        if (named.field == id.field) {
            return named.name;
        }
    }
    return {};
}

// The reverse of FieldName. The table is searched before the icons, so a field would win over an
// icon of the same name.
std::optional<FieldId> FieldNamed(std::string_view name) {
    for (const NamedField& named : kFields) {
        if (named.name == name) {
            return FieldId{named.field};
        }
    }
    const auto icon = std::find(kIconNames.begin(), kIconNames.end(), name);
    if (icon == kIconNames.end()) {
        return std::nullopt;
    }
    // The position in kIconNames is the icon's number, which also indexes Display::icons and
    // iconSeen; the order of the names therefore matters to all of them.
    return FieldId{Field::Icon, static_cast<std::size_t>(icon - kIconNames.begin())};
}

// Looks among the known icons first, then among those stored under their own name; nullopt for a
// name found in neither. A name such as "SMT" is a field but no icon, so it falls through to the
// second search.
std::optional<Mark> Display::icon(std::string_view name) const {
    const std::optional<FieldId> id = FieldNamed(name);
    if (id && id->field == Field::Icon) {
        return icons[id->icon];
    }
    const auto other = otherIcons.find(std::string(name));
    return other == otherIcons.end() ? std::nullopt : std::optional<Mark>(other->second);
}

// Counts lit marks wherever they stand, flashing ones included: "++----" and "+*----" both give 2.
// No signal line read gives nullopt, which is not the same as 0 bars.
std::optional<int> Display::signalBars() const {
    if (!signal) {
        return std::nullopt;
    }
    return static_cast<int>(std::count_if(signal->begin(), signal->end(),
                                          [](char c) { return MarkOf(c) != Mark::Off; }));
}

// Banks count from 1 here but from 0 in the string, so bank 1 is the first mark.
std::optional<Mark> Display::bank(int number) const {
    if (!banks || number < 1 || number > static_cast<int>(banks->size())) {
        return std::nullopt;
    }
    return MarkOf((*banks)[static_cast<std::size_t>(number - 1)]);
}

LineRead ReadLine(std::string_view line, Display& display) {
    line = WithoutCr(line);
    if (line.empty()) {
        return Refused("empty");
    }
    // The name: capitals and digits ("LINE1"), up to a blank, a bracket or a mark.
    const auto nameEnd = std::find_if(
        line.begin(), line.end(), [](char c) { return !((c >= 'A' && c <= 'Z') || IsDigit(c)); });
    // The name ends at the first character that is no capital or digit, so "SMT++----" splits into
    // "SMT" and "++----" even without a blank.
    const std::string_view name = line.substr(0, static_cast<std::size_t>(nameEnd - line.begin()));
    const std::string_view rest = line.substr(name.size());
    if (name.empty()) {
        return Refused("not a field of the display");
    }
    const std::optional<FieldId> id = FieldNamed(name);
    LineRead read = ReadField(id, name, rest, display);
    if (read.kind == LineRead::Kind::Refused) {
        read.field = id; // a line of that field, unreadable
    }
    return read;
}

// Starts from a copy of the earlier display, so a field whose line is absent or refused keeps its
// old value; the problems tell which ones those are.
WholeRead ReadWhole(std::string_view answer, const Display& before) {
    WholeRead read;
    read.display = before;
    // Leading CRs are the end of an answer before this one.
    while (!answer.empty() && answer.front() == '\r') {
        answer.remove_prefix(1);
    }
    // Problem number 0 means that no line is to blame; real lines count from 1.
    if (answer.empty()) {
        read.problems.push_back({0, {}, "no answer"});
        return read;
    }
    std::array<bool, kIconCount> iconSeen{};
    std::vector<Field> seen;
    std::size_t number = 0;
    while (!answer.empty()) {
        // The last line may lack its CR: find then gives npos, substr takes all that is left, and
        // the loop ends. Two CRs in a row inside the answer make an empty line, which is reported
        // as a problem.
        const std::size_t end = answer.find('\r');
        const std::string_view line = answer.substr(0, end);
        answer = end == std::string_view::npos ? std::string_view() : answer.substr(end + 1);
        ++number;
        const LineRead taken = ReadLine(line, read.display);
        // A field's line that could not be read is said as such, not as missing.
        if (taken.field && taken.field->field == Field::Icon) {
            // Safe as an index because FieldNamed gives icon numbers below kIconCount only.
            iconSeen[taken.field->icon] = true;
        } else if (taken.field) {
            seen.push_back(taken.field->field);
        }
        if (taken.kind == LineRead::Kind::UnknownIcon) {
            // An unknown icon's line is a name, a blank and a mark, so the part before the blank
            // is its name.
            read.unknownIcons.push_back(std::string(line.substr(0, line.find(' '))));
        } else if (taken.kind == LineRead::Kind::Refused) {
            read.problems.push_back({number, std::string(line), taken.why});
        }
    }
    for (std::size_t i = 0; i < kIconCount; ++i) {
        if (!iconSeen[i]) {
            read.problems.push_back({0, {}, "no " + std::string(kIconNames[i]) + " line"});
        }
    }
    for (const NamedField& named : kFields) {
        if (std::find(seen.begin(), seen.end(), named.field) == seen.end()) {
            read.problems.push_back({0, {}, "no " + std::string(named.name) + " line"});
        }
    }
    return read;
}

// Takes the bytes from the start of the answer; stray CRs left from an earlier one are skipped, as
// they would be counted as lines.
bool WholeAnswerComplete(std::string_view received) {
    while (!received.empty() && received.front() == '\r') {
        received.remove_prefix(1);
    }
    // Enough line ends settle it whatever the lines hold, so an unreadable last line does not keep
    // the answer incomplete.
    if (static_cast<std::size_t>(std::count(received.begin(), received.end(), '\r')) >=
        kWholeLines) {
        return true;
    }
    // "LINE2 [..16..][..16..]" at a line's start, whole: the last line of the layout.
    constexpr std::string_view kLast = "\rLINE2 [";
    // Covers a last line that arrives without its CR. The CR in front ties the name to a line's
    // start, so the same letters inside a text are not taken for it.
    const std::size_t at = received.rfind(kLast);
    // Counted from the L, past the CR: 5 for the name and 37 for the rest make 42 with 16
    // characters a line. One byte fewer and the closing bracket is still to come.
    return at != std::string_view::npos && received.size() - (at + 1) >= 2 * kLineWidth + 10;
}

std::string WholeRequest() {
    return "LCD";
}

std::string FieldRequest(const FieldId& id) {
    // An id that FieldName does not know would leave "LCD " with no name behind it, so the id must
    // be a real field or icon.
    return "LCD " + std::string(FieldName(id));
}

} // namespace veldrix::face
