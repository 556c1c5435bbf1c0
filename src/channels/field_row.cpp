#include "channels/field_row.h"

#include <algorithm>
#include <cstring>

namespace veldrix {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSignOrPoint(char c) {
    return c == '+' || c == '-' || c == '.';
}

// The first ';' or tab from `from` on, npos when there is none; a line may be huge.
std::size_t FirstSeparator(std::string_view piece, std::size_t from) {
    const std::string_view rest = piece.substr(from);
    const auto* semicolon = static_cast<const char*>(std::memchr(rest.data(), ';', rest.size()));
    const auto* tab = static_cast<const char*>(std::memchr(rest.data(), '\t', rest.size()));
    if (semicolon == nullptr && tab == nullptr) {
        return std::string_view::npos;
    }
    const char* first = semicolon == nullptr ? tab
                        : tab == nullptr     ? semicolon
                                             : std::min(semicolon, tab);
    return from + static_cast<std::size_t>(first - rest.data());
}

} // namespace

void FieldRow::add(std::string_view piece) {
    for (std::size_t i = 0; i < piece.size() && state_ != State::Decided; ++i) {
        const char c = piece[i];
        switch (state_) {
        case State::Lead:
            if (c == ' ') {
                break;
            }
            firstWhole_ = IsDigit(c);
            state_ = IsDigit(c) ? State::First : IsSignOrPoint(c) ? State::Sign : State::Decided;
            break;
        case State::Sign:
            state_ = IsDigit(c) ? State::First : State::Decided;
            break;
        case State::First: {
            // The rest of the first field says nothing: look for its end at once.
            const std::size_t end = FirstSeparator(piece, i);
            // A field longer than a few characters is no channel number: no need to look.
            for (std::size_t j = i; firstWhole_ && j < std::min(end, piece.size()); ++j) {
                firstWhole_ = (IsDigit(piece[j]) || piece[j] == ' ') && ++firstLength_ <= kLongest;
            }
            if (end == std::string_view::npos) {
                return;
            }
            separator_ = piece[end];
            state_ = State::Between;
            i = end;
            break;
        }
        case State::Between:
            // Blanks and empty fields (";;", as a spreadsheet ends a short row) hold nothing.
            if (c == ' ' || kFieldSeparators.find(c) != std::string_view::npos) {
                break;
            }
            row_ = true;
            nextNumber_ = IsDigit(c);
            state_ = IsSignOrPoint(c) ? State::NextSign : State::Decided;
            break;
        case State::NextSign:
            nextNumber_ = IsDigit(c);
            state_ = State::Decided;
            break;
        case State::Decided:
            break;
        }
    }
}

} // namespace veldrix
