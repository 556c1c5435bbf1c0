/*
 * Works out a single channel's tag change purely on strings: the answer to a tag query goes in, a
 * plan with the line to send comes out, and sending it is left to the caller. The answer to that
 * line is then sorted into one of three results. Each change is also turned into a CSV row and
 * read back from it, so writer and reader must keep the same order of five columns.
 */
#include "transfer/tag_change.h"

#include "channels/csv_reader.h"
#include "channels/scanner.h"
#include "link/answers.h"
#include "link/channel_answers.h"
#include "link/commands.h"

#include <charconv>

namespace veldrix {

namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The whole field must be the number: from_chars stops at the first non-digit, so without the ptr
// check "12x" would pass as 12.
std::optional<int> Channel(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > scanner::kChannels) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<TagPlan> PlanTagChange(const TagChange& change, std::string_view queryAnswer) {
    const std::optional<std::string> held =
        replies::ReadTag(change.channel, replies::WithoutCr(queryAnswer));
    if (!held) {
        return std::nullopt;
    }
    TagPlan plan;
    // An all-blank tag becomes "" here, so clearing a channel that is already blank gives needed =
    // false. The line is filled in even then, so callers must look at needed first.
    plan.old = std::string(WithoutTrailingBlanks(*held));
    plan.needed = !SameTag(plan.old, change.tag);
    plan.line = change.tag.empty() ? commands::ClearTag(change.channel)
                                   : commands::ProgramTag(change.channel, change.tag);
    return plan;
}

TagSet ReadTagSet(std::string_view answer) {
    const std::string_view text = replies::WithoutCr(answer);
    if (text.empty()) {
        return TagSet::NotAnswered;
    }
    return text == "OK" ? TagSet::Taken : TagSet::Refused;
}

bool SameTag(std::string_view a, std::string_view b) {
    return WithoutTrailingBlanks(a) == WithoutTrailingBlanks(b);
}

std::string TagLineProblem(std::string_view tag) {
    if (tag.size() > scanner::kNameLength) {
        return "it has " + std::to_string(tag.size()) + " characters, " +
               std::to_string(scanner::kNameLength) + " at most";
    }
    for (const char c : tag) {
        // Where char is signed, a byte such as 0xE9 would be negative, fall below 0x20 and be
        // refused as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return "it holds a control character, which no command line can carry";
        }
    }
    return {};
}

std::string TagLogLine(const TagLogEntry& entry) {
    return CsvLine({entry.time, entry.port, std::to_string(entry.channel), entry.old, entry.now});
}

std::vector<TagLogEntry> ReadTagLog(std::string_view text) {
    std::vector<TagLogEntry> entries;
    ForEachCsvRecord(text, [&entries](CsvRecord& record) {
        if (record.fields.size() != 5) {
            return;
        }
        const std::optional<int> channel = Channel(record.fields[2]);
        if (!channel) {
            return; // the header, or a line of something else
        }
        entries.push_back({record.fields[0], record.fields[1], *channel, record.fields[3],
                           record.fields[4], record.line});
    });
    return entries;
}

std::optional<TagLogEntry> LatestTagChange(std::string_view log, int channel,
                                           const std::string& port) {
    std::optional<TagLogEntry> latest;
    for (TagLogEntry& entry : ReadTagLog(log)) {
        if (entry.channel == channel && entry.port == port) {
            // Later rows overwrite earlier matches, so the position in the log decides, not the
            // time column. Moving is fine because the vector belongs to this loop alone.
            latest = std::move(entry);
        }
    }
    return latest;
}

} // namespace veldrix
