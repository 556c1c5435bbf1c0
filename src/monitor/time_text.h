#pragma once
// Times as the monitor's records and tables show them, and the durations its
// options take. Pure: the time zone comes in as the offset of each moment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldrix::monitor {

// A moment on the wall clock: milliseconds since 1970-01-01 UTC, and the local
// offset from UTC at that moment, in seconds (east positive).
struct Stamp {
    std::int64_t unixMs = 0;
    int utcOffsetSeconds = 0;

    bool operator==(const Stamp&) const = default;
};

// "2026-12-21T03:15:00.123+01:00": local time, ISO 8601 with milliseconds and the
// offset (in whole minutes).
std::string FormatStamp(const Stamp& stamp);
// The inverse, also taking "Z" for UTC and any number of decimals of a second (or
// none); nullopt for anything else.
std::optional<Stamp> ParseStamp(std::string_view text);

// The local calendar time of a stamp.
struct LocalTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
LocalTime ToLocal(const Stamp& stamp);
// "2026-12-21 03:15:00": the local time to the second, as tables show it.
std::string TableTime(const Stamp& stamp);

// The moment halfway between two, with the later one's offset.
Stamp Midway(const Stamp& a, const Stamp& b);

// A duration as --for takes it: a whole number and a unit, s, m, h or d, or several
// such ("1h30m"). Milliseconds; nullopt for anything else, or for nothing at all.
std::optional<std::int64_t> ParseDuration(std::string_view text);
// Seconds as --min-hit takes them: a number, decimals allowed, not negative.
std::optional<std::int64_t> ParseSecondsMs(std::string_view text);

// "4.3": milliseconds as seconds with one decimal, rounded half up.
std::string TenthsOfSeconds(std::int64_t ms);
// "0:07", "12:03", "1:02:03": a span as minutes and seconds, hours when it has them;
// to the nearest second, or in whole seconds passed (Down) as a running count shows it.
enum class Rounding { Nearest, Down };
std::string ClockText(std::int64_t ms, Rounding rounding = Rounding::Nearest);

} // namespace veldrix::monitor
