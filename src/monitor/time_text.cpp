/*
 * Converts between moments, calendar dates and text, and reads durations. A Stamp holds UTC
 * milliseconds plus an offset; ToLocal adds the offset and splits the sum into date and time, and
 * the stamp formatters build on that. ParseStamp goes the other way, checking each field before it
 * subtracts the offset. The parsers return nullopt rather than a partial value, and the span
 * formatters show negative spans as zero.
 */
#include "monitor/time_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace veldrix::monitor {

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerDay = 86400 * kMsPerSecond;
constexpr int kLongestOffsetSeconds = 18 * 3600; // ISO 8601 offsets reach +-18:00

// Floor division: a moment before 1970 still falls on the day it belongs to.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Plain division rounds toward zero: -1 ms / one day would give day 0. The remainder is not 0
    // and the signs differ, so 1 is taken off and the day is -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back
// (the civil-from-days algorithm: eras of 400 years from March).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count to the year before, which puts the leap day at the very end of a
    // year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March: (153 * months + 2) / 5 gives the days before a month, 0 for March, 31
    // for April, 306 for January.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make 400 years, and 719468 lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01: era 4, yoe 369, doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only on the era's
    // final day, 146096, which would otherwise come out as year 400 instead of 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February and belong to the next
    // calendar year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool DaysInMonthHold(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month indexes the table, so it must already be known to be 1 to 12; ParseStamp tests
    // that first.
    const int last = month == 2 && leap ? 29 : kDays[month - 1];
    return day >= 1 && day <= last;
}

// Exactly `count` digits at `at`, as a number.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    // A field that runs past the end counts as missing, so callers can ask for digits before they
    // know the length.
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

LocalTime ToLocal(const Stamp& stamp) {
    const std::int64_t local = stamp.unixMs + std::int64_t{stamp.utcOffsetSeconds} * kMsPerSecond;
    // At -1 ms with offset 0 the day is -1 and inDay is 86399999, which reads 23:59:59.999 on
    // 1969-12-31.
    const std::int64_t days = FloorDiv(local, kMsPerDay);
    const std::int64_t inDay = local - days * kMsPerDay;
    LocalTime time;
    CivilFromDays(days, time.year, time.month, time.day);
    time.hour = static_cast<int>(inDay / 3600000);
    time.minute = static_cast<int>(inDay / 60000 % 60);
    time.second = static_cast<int>(inDay / 1000 % 60);
    time.millisecond = static_cast<int>(inDay % 1000);
    return time;
}

std::string FormatStamp(const Stamp& stamp) {
    const LocalTime t = ToLocal(stamp);
    const int minutes = stamp.utcOffsetSeconds / 60;
    // The sign is printed apart from the hours, as -30 minutes has 0 whole hours and would lose
    // its minus: it must read "-00:30".
    const int offset = minutes < 0 ? -minutes : minutes;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year,
                  t.month, t.day, t.hour, t.minute, t.second, t.millisecond,
                  minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

std::optional<Stamp> ParseStamp(std::string_view text) {
    //           1         2
    // 0123456789012345678901234567890
    // 2026-12-21T03:15:00.123+01:00
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    // The order matters: seconds found at 17 and 18 prove the text has at least 19 characters, so
    // the separators can be read by index.
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' ||
        text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' || *month < 1 ||
        *month > 12 || !DaysInMonthHold(*year, *month, *day) || *hour > 23 || *minute > 59 ||
        *second > 59) {
        return std::nullopt;
    }
    std::size_t at = 19;
    std::int64_t ms = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t first = at;
        // Each digit weighs a tenth of the one before, and from the fourth on the weight is 0:
        // ".5" gives 500 ms, ".1239" gives 123, cut rather than rounded.
        std::int64_t scale = 100;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ms += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == first) {
            return std::nullopt;
        }
    }
    int offsetSeconds = 0;
    const std::string_view zone = text.substr(at);
    if (zone == "Z") {
        offsetSeconds = 0;
    } else {
        const auto hours = Digits(zone, 1, 2);
        const auto minutes = Digits(zone, 4, 2);
        // The size test comes first, so zone[0] and zone[3] are read only when there. A stamp
        // without a zone fails here.
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !hours ||
            !minutes || *minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (*hours * 3600 + *minutes * 60) * (zone[0] == '-' ? -1 : 1);
        if (offsetSeconds > kLongestOffsetSeconds || offsetSeconds < -kLongestOffsetSeconds) {
            return std::nullopt;
        }
    }
    // The fields give local time, so the offset is subtracted to reach UTC: 03:15+01:00 is stored
    // as 02:15 UTC with offset 3600.
    const std::int64_t local = DaysFromCivil(*year, *month, *day) * kMsPerDay +
                               ((*hour * 60 + *minute) * 60 + *second) * kMsPerSecond + ms;
    return Stamp{local - std::int64_t{offsetSeconds} * kMsPerSecond, offsetSeconds};
}

std::string TableTime(const Stamp& stamp) {
    const LocalTime t = ToLocal(stamp);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

Stamp Midway(const Stamp& a, const Stamp& b) {
    // Halving the distance instead of the sum keeps the numbers small; between 1000 and 1501 it
    // gives 1250.
    return {a.unixMs + (b.unixMs - a.unixMs) / 2, b.utcOffsetSeconds};
}

// Adds up number and unit pairs: "1h30m" gives 3600000 + 1800000 = 5400000 ms. Units may come in
// any order and may repeat.
std::optional<std::int64_t> ParseDuration(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t total = 0;
    while (!text.empty()) {
        std::int64_t count = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
        // A number that reaches the end of the text has no unit, so "90" is refused, and *end
        // below can be read. from_chars takes a minus sign, hence the test for negative counts.
        if (ec != std::errc() || end == text.data() || end == text.data() + text.size() ||
            count < 0) {
            return std::nullopt;
        }
        std::int64_t unit = 0;
        switch (*end) {
        case 's':
            unit = kMsPerSecond;
            break;
        case 'm':
            unit = 60 * kMsPerSecond;
            break;
        case 'h':
            unit = 3600 * kMsPerSecond;
            break;
        case 'd':
            unit = kMsPerDay;
            break;
        default:
            return std::nullopt;
        }
        // A hundred years is more than anyone watches a scanner for.
        if (count > 36500 * kMsPerDay / unit || total > 36500 * kMsPerDay - count * unit) {
            // Both limits are tested by dividing and subtracting before anything is multiplied or
            // added, so a huge count cannot overflow.
            return std::nullopt;
        }
        total += count * unit;
        // Skips the number and its one-letter unit.
        text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    }
    return total;
}

std::optional<std::int64_t> ParseSecondsMs(std::string_view text) {
    double seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The number must fill the whole text, so "1.5s" is refused. from_chars also reads "inf" and
    // "nan", and a nan would pass both range tests, so isfinite is needed.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(seconds) || seconds < 0 || seconds > 86400.0 * 36500) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::llround(seconds * kMsPerSecond));
}

std::string TenthsOfSeconds(std::int64_t ms) {
    // 4349 ms gives 43 tenths, "4.3"; 4350 ms gives 44, "4.4".
    const std::int64_t tenths = ms < 0 ? 0 : (ms + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string ClockText(std::int64_t ms, Rounding rounding) {
    // Rounding comes before the split, so it carries into minutes: 59500 ms shows "1:00" with
    // Nearest and "0:59" with Down.
    const std::int64_t half = rounding == Rounding::Nearest ? kMsPerSecond / 2 : 0;
    const std::int64_t seconds = ms < 0 ? 0 : (ms + half) / kMsPerSecond;
    char text[40];
    if (seconds >= 3600) {
        std::snprintf(
            text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

} // namespace veldrix::monitor
