/*
 * Turns channel numbers, frequencies, bands and lists of channels into text. Numbers go through
 * std::to_chars, which ignores the locale, so the decimal point is always ".". The longer forms
 * are built from the shorter: a channel file line extends a list line, which joins a padded
 * channel number and a four-decimal frequency. The functions share no state and can be called in
 * any order.
 */
#include "channels/text_forms.h"

#include "channels/scanner.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace veldrix {

namespace {

// Large enough for any double in fixed notation with four decimals.
using Buffer = std::array<char, 400>;

// "d.ddde+XX" / "d.ddde-XX" (to_chars' exponent form) to plain decimal digits.
std::string ExpandExponent(std::string_view text) {
    // The sign is set aside so that only digits are counted when the point is placed; it goes back
    // in front at the end.
    std::string sign;
    if (!text.empty() && text.front() == '-') {
        sign = "-";
        text.remove_prefix(1);
    }
    // The text must hold an 'e', which FifteenDigits checks before calling. atoi reads the
    // exponent with either sign, "+20" or "-05".
    const std::size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string digits;
    int before = 0; // digits in front of the point in the mantissa
    bool point = false;
    for (char c : mantissa) {
        if (c == '.') {
            point = true;
            continue;
        }
        digits.push_back(c);
        if (!point) {
            ++before;
        }
    }
    // "1.5e-05" gives digits "15", before 1 and exponent -5, so pointAt is -4 and the result is
    // "0." + "0000" + "15". "1e+15" gives pointAt 16, so 15 zeros follow the "1".
    const int pointAt = before + exponent; // digits in front of the point in the result
    std::string out;
    if (pointAt <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
        out = digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
              digits.substr(static_cast<std::size_t>(pointAt));
    }
    // The mantissa carries no trailing zeros, so only a fraction could end in one.
    if (out.find('.') != std::string::npos) {
        // The point found above stops this loop at the latest, so `out` never runs empty.
        while (out.back() == '0') {
            out.pop_back();
        }
        if (out.back() == '.') {
            out.pop_back();
        }
    }
    return sign + out;
}

} // namespace

std::string ZeroPad(std::int64_t value, int width) {
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room here.
    std::array<char, 24> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    (void)ec;
    return ZeroPad(std::string(buf.data(), end), width);
}

std::string ZeroPad(std::string digits, int width) {
    // The width is tested for being positive before the cast: a negative one would turn into a
    // huge unsigned size.
    if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
}

std::string ChannelField(int channel) {
    return ZeroPad(channel, scanner::kChannelDigits);
}

std::string FourDecimal(double mhz) {
    Buffer buf{};
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), mhz, std::chars_format::fixed, 4);
    (void)ec;
    std::string text(buf.data(), end);
    // A tiny negative value rounds to zero; zero carries no sign.
    if (text == "-0.0000") {
        text.erase(0, 1);
    }
    return text;
}

std::string FourDecimalUnits(long units) {
    // The cast makes this a floating-point division, so the part below 1 MHz survives: 1465250
    // units become 146.525, written "146.5250".
    return FourDecimal(static_cast<double>(units) / scanner::kUnitsPerMHz);
}

std::string FifteenDigits(double value) {
    Buffer buf{};
    // The general form drops trailing zeros by itself and turns to an exponent only for very small
    // or very large values: 0.00001 comes out as "1e-05" and is expanded below.
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    (void)ec;
    std::string text(buf.data(), end);
    if (text == "-0") {
        return "0";
    }
    if (text.find('e') != std::string::npos) {
        return ExpandExponent(text);
    }
    return text;
}

std::string ListLine(int channel, double mhz) {
    return "CH" + ChannelField(channel) + " " + FourDecimal(mhz);
}

std::string ChannelFileLine(int channel, double mhz, std::string_view reply) {
    std::string line = ListLine(channel, mhz);
    line += " >";
    line.append(reply);
    return line;
}

std::string ReceiverBandsText() {
    const auto range = [](const scanner::Band& band) {
        return std::to_string(band.lowMHz) + "-" + std::to_string(band.highMHz);
    };
    std::string text;
    for (const scanner::Band& band : scanner::kBands) {
        text += (text.empty() ? "" : ", ") + range(band);
        std::string barred;
        for (const scanner::Band& bar : scanner::kBarredBands) {
            // Only a barred band lying wholly inside this band is named with it. For 806-956 the
            // first match adds " without 824-849" and the second " and 869-894"; `barred` starts
            // empty for each band, so "without" does too.
            if (bar.lowMHz >= band.lowMHz && bar.highMHz <= band.highMHz) {
                barred += (barred.empty() ? " without " : " and ") + range(bar);
            }
        }
        text += barred;
    }
    return text + " MHz";
}

std::string ChannelRanges(const std::vector<int>& channels) {
    std::string text;
    for (std::size_t i = 0; i < channels.size();) {
        // i and j mark the first and last entry of a run. The list is taken in the order given: 1,
        // 2, 3, 20 becomes "1-3, 20", while a number given twice or out of order starts a new run.
        std::size_t j = i;
        while (j + 1 < channels.size() && channels[j + 1] == channels[j] + 1) {
            ++j;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(channels[i]);
        if (j > i) {
            text += '-';
            text += std::to_string(channels[j]);
        }
        i = j + 1;
    }
    return text.empty() ? std::string("none") : text;
}

} // namespace veldrix
