#pragma once
// The fields of a CSV list as its readers take them: column names, numbers, and a
// field's text quoted in a reason.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::csv_fields {

inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

std::string_view TrimBlanks(std::string_view text);

// Compared without case (ASCII letters) and without the blanks around `a`.
bool SameName(std::string_view a, std::string_view b);

// The first column of that name, or kNoColumn.
std::size_t FindColumn(const std::vector<std::string>& header, std::string_view name);

// Every field empty but for blanks: a row that says nothing.
bool AllBlank(const std::vector<std::string>& fields);

// A file's text inside a reason: quoted, control characters shown as \xNN, long
// texts cut.
std::string Quoted(std::string_view text);

// A decimal number: an optional sign, digits with at most one ".", blanks around;
// read as a TXT list line is, so that the grid rounding agrees.
std::optional<double> StrictDecimal(std::string_view text);

struct WholeNumber {
    bool valid = false;
    long long value = 0; // saturated for texts too long to hold
};

// Digits only, blanks around.
WholeNumber StrictWhole(std::string_view text);

bool HasLetter(std::string_view text);

// A tone in hertz ("88.5") as a count of tenths; nullopt unless it is one to a tenth.
std::optional<int> TenthsOfHertz(std::string_view text);

} // namespace veldrix::csv_fields
