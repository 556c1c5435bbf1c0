#pragma once
// A line of fields as a spreadsheet saves a table ("30;146.520;Anruf 2m"): not a
// frequency list line, whose number would be the first field's, a channel number
// perhaps. Told as the line comes in pieces, in a fixed space.

#include <cstdint>
#include <string_view>

namespace veldrix {

// The separators a spreadsheet puts between fields; a comma refuses a list anyway.
inline constexpr std::string_view kFieldSeparators = ";\t";

class FieldRow {
public:
    // The next piece of the line (no line end in it).
    void add(std::string_view piece);
    // The line is a row of fields: its first field begins with a number (after blanks)
    // and a separator follows it with some other field that holds something. The
    // whole rest of the line may be read for its first separator.
    bool row() const { return row_; }
    // The separator after the first field: ';' or '\t'; 0 when the line is no row.
    char separator() const { return row_ ? separator_ : '\0'; }
    // A row whose first field is a whole number and whose next field holding
    // something begins with a number: "30;146.520" begins with what may be a channel
    // number; "146.525;note" and "155.0063;12 kHz" begin with a frequency.
    bool leadsWithWholeNumber() const { return row_ && firstWhole_ && nextNumber_; }
    // Ready for the next line.
    void reset() { *this = FieldRow(); }

private:
    enum class State : std::uint8_t { Lead, Sign, First, Between, NextSign, Decided };
    // A first field longer than this, blanks included, is no channel number.
    static constexpr int kLongest = 15;

    State state_ = State::Lead;
    char separator_ = '\0';
    bool row_ = false;
    bool firstWhole_ = true; // digits and blanks only so far
    int firstLength_ = 1;    // characters of the first field so far
    bool nextNumber_ = false;
};

} // namespace veldrix
