/*
 * Supplies the transmissions a simulated scanner can hear, one at a time and in order of their
 * start. They come from a schedule, parsed from text or passed in, or are drawn without end from a
 * seeded generator. The caller pulls them through next, which moves an index along the schedule or
 * the last start time along the random sequence. Parsing stops at the first bad line and returns
 * its message in place of a schedule.
 */
#include "activity.h"

#include "scanner_core.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace veldrix::sim {

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr int kMaxLevel = 255;

// The fields of a schedule line, split at blanks, tabs and commas.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        // Separators in a row count as one, so "5,, 200" has two fields. The fields are views into
        // the line and last no longer than its text.
        const std::size_t start = line.find_first_not_of(" \t,", at);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = line.find_first_of(" \t,", start);
        end = end == std::string_view::npos ? line.size() : end;
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

template <typename T> bool Parse(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "12x" fails although from_chars reads the 12.
    return ec == std::errc() && ptr == end;
}

std::string AtLine(int number, const std::string& what) {
    return "line " + std::to_string(number) + ": " + what;
}

} // namespace

std::variant<std::vector<Transmission>, std::string> ParseActivity(std::string_view text) {
    std::vector<Transmission> schedule;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When no newline is left, the rest was the last line and the text becomes empty, which
        // ends the loop. A file may thus end with or without a line end.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // A CR left from a CR LF ending would stick to the END field and make its number fail.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> fields = Fields(line);
        // Skipped lines have been counted by now, so messages give the line's place in the file. A
        // '#' after leading blanks also starts a comment.
        if (fields.empty() || fields[0].front() == '#') {
            continue;
        }
        if (fields.size() != 4) {
            return AtLine(number, "not CHANNEL LEVEL START END");
        }
        Transmission t;
        double start = 0;
        double stop = 0;
        if (!Parse(fields[0], t.channel) || t.channel < 1 || t.channel > scanner::kChannels) {
            return AtLine(number, "the channel is not one from 1 to 500");
        }
        if (!Parse(fields[1], t.level) || t.level < 0 || t.level > kMaxLevel) {
            return AtLine(number, "the level is not one from 0 to 255");
        }
        // from_chars accepts "inf" and "nan", and a NaN would slip past both comparisons because
        // they are false for it, hence the finite checks.
        if (!Parse(fields[2], start) || !Parse(fields[3], stop) || !std::isfinite(start) ||
            !std::isfinite(stop) || start < 0 || stop <= start) {
            return AtLine(number, "START and END are not seconds with START before END");
        }
        t.startMs = start * kMsPerSecond;
        t.endMs = stop * kMsPerSecond;
        schedule.push_back(t);
    }
    // A stable sort keeps the file's order for transmissions that start together.
    std::stable_sort(
        schedule.begin(), schedule.end(),
        [](const Transmission& a, const Transmission& b) { return a.startMs < b.startMs; });
    return schedule;
}

Activity Activity::Scheduled(std::vector<Transmission> schedule) {
    Activity activity;
    // Sorted here as well because a schedule need not come from ParseActivity, and next only walks
    // it from front to back.
    std::stable_sort(
        schedule.begin(), schedule.end(),
        [](const Transmission& a, const Transmission& b) { return a.startMs < b.startMs; });
    activity.schedule_ = std::move(schedule);
    return activity;
}

Activity Activity::Random(std::uint64_t seed) {
    Activity activity;
    activity.random_ = true;
    activity.rng_.seed(seed);
    return activity;
}

std::optional<Transmission> Activity::next(const Memory& memory) {
    if (!random_) {
        if (at_ >= schedule_.size()) {
            return std::nullopt;
        }
        return schedule_[at_++];
    }
    // Gathered anew on each call, so a channel programmed or cleared since the last one counts at
    // once.
    std::vector<int> programmed;
    for (int number = 1; number <= scanner::kChannels; ++number) {
        if (memory[static_cast<std::size_t>(number - 1)].frequency != 0) {
            programmed.push_back(number);
        }
    }
    std::uniform_real_distribution<double> gap(1.0, 20.0);
    // Drawn evenly between the logarithms and raised back by exp, so short ones are common: half
    // last less than the square root of 0.5 * 30, about 3.9 s.
    std::uniform_real_distribution<double> logLength(std::log(0.5), std::log(30.0));
    std::uniform_int_distribution<int> level(20, kMaxLevel);
    Transmission t;
    // Counted from the last start and not its end, so transmissions can overlap: one from 10 to 40
    // s may be followed by one at 11 s. The order of the draws is part of what a seed yields, so
    // moving one changes the sequence.
    t.startMs = lastStartMs_ + gap(rng_) * kMsPerSecond;
    t.endMs = t.startMs + std::exp(logLength(rng_)) * kMsPerSecond;
    t.level = level(rng_);
    // Without this case the upper bound below, size minus 1, would wrap around on an empty list.
    if (programmed.empty()) {
        std::uniform_int_distribution<int> any(1, scanner::kChannels);
        t.channel = any(rng_);
    } else {
        std::uniform_int_distribution<std::size_t> pick(0, programmed.size() - 1);
        t.channel = programmed[pick(rng_)];
    }
    lastStartMs_ = t.startMs;
    return t;
}

} // namespace veldrix::sim
