/*
 * Converts tones to scanner codes and back by position: a code is the tone's index in its constant
 * table plus the first code of that kind. The public functions choose the table and first code,
 * and two templates do the lookup, by linear search one way and by subtraction the other.
 */
#include "channels/tones.h"

#include "channels/text_forms.h"

#include <algorithm>

namespace veldrix::tones {

namespace {

template <std::size_t N>
std::optional<int> CodeIn(const std::array<int, N>& table, int first, int value) {
    const auto* at = std::find(table.begin(), table.end(), value);
    if (at == table.end()) {
        return std::nullopt;
    }
    return first + static_cast<int>(at - table.begin());
}

template <std::size_t N>
std::optional<int> ValueOf(const std::array<int, N>& table, int first, int code) {
    // Both ends are checked before subtracting, so the index stays inside the table: for DCS, 39
    // reads entry 0 and 142 entry 103, while 38 and 143 give nullopt.
    if (code < first || code >= first + static_cast<int>(N)) {
        return std::nullopt;
    }
    return table[static_cast<std::size_t>(code - first)];
}

} // namespace

std::optional<int> CtcssCode(int tenths) {
    return CodeIn(kCtcssTenths, kFirstCtcssCode, tenths);
}

std::optional<int> DcsCode(int dcs) {
    return CodeIn(kDcsCodes, kFirstDcsCode, dcs);
}

std::optional<int> CtcssTenthsOf(int code) {
    return ValueOf(kCtcssTenths, kFirstCtcssCode, code);
}

std::optional<int> DcsOf(int code) {
    return ValueOf(kDcsCodes, kFirstDcsCode, code);
}

std::string TenthsText(int tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string DcsText(int dcs) {
    return ZeroPad(dcs, 3);
}

} // namespace veldrix::tones
