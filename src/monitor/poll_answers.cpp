/*
 * Reads the scanner's squelch and signal answers by exact comparison and fixed positions, giving
 * nullopt for whatever does not fit.
 */
#include "monitor/poll_answers.h"

#include "channels/scanner.h"

namespace veldrix::monitor {

namespace {

std::string_view WithoutCr(std::string_view answer) {
    if (!answer.empty() && answer.back() == '\r') {
        answer.remove_suffix(1);
    }
    return answer;
}

// Empty text would give 0 and a long one could overflow; the caller passes exactly three or eight
// characters, so the result is at most 99999999.
std::optional<long> Digits(std::string_view text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<bool> ReadSquelch(std::string_view answer) {
    answer = WithoutCr(answer);
    if (answer == "+") {
        return true;
    }
    if (answer == "-") {
        return false;
    }
    return std::nullopt;
}

std::optional<SignalReading> ReadSignal(std::string_view answer) {
    answer = WithoutCr(answer);
    //           1
    // 012345678901234
    // S159 F01277500
    if (answer.size() != 14 || answer[0] != 'S' || answer.substr(4, 2) != " F") {
        return std::nullopt;
    }
    // The length test above keeps both cuts in range. For "S159 F01277500" they give 159 and
    // 1277500, which is 127.75 MHz.
    const std::optional<long> level = Digits(answer.substr(1, 3));
    const std::optional<long> units = Digits(answer.substr(6, 8));
    // Digits takes no sign, so only the upper limit needs a test.
    if (!level || !units || *level > 255) {
        return std::nullopt;
    }
    // No frequency the scanner can be on is outside its range: 0 is none at all.
    if (*units != 0 && (*units < static_cast<long>(scanner::kMinMHz * scanner::kUnitsPerMHz) ||
                        *units > static_cast<long>(scanner::kMaxMHz * scanner::kUnitsPerMHz))) {
        return std::nullopt;
    }
    return SignalReading{static_cast<int>(*level), *units};
}

} // namespace veldrix::monitor
