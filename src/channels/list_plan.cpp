/*
 * Turns the fates of a list's lines into a channel plan and words what became of the lines left
 * out. ListPlanner::take gathers the lines one by one, counting the unusable ones and keeping the
 * first refusal; plan then rounds the accepted values to the grid, drops duplicates and numbers
 * the channels. PutInTable writes a plan into the channel table, and the text functions describe
 * unused lines and refusals. Counts cover all unused lines, while details are kept for a limited
 * number of each kind.
 */
#include "channels/list_plan.h"

#include "channels/grid.h"
#include "channels/scanner.h"
#include "channels/text_forms.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace veldrix {

namespace {

std::size_t Index(UnusedLine::Why why) {
    return static_cast<std::size_t>(why);
}

// Numbers from here on would take more room in a message than the line itself.
constexpr double kShownBelow = 1e9;

// The frequency to 100 Hz, as the list line shows it: what tells two channels apart.
long long ShownUnits(double mhz) {
    // Whole units compare exactly, where two doubles for one frequency could differ in their last
    // bits.
    return std::llround(mhz * scanner::kUnitsPerMHz);
}

} // namespace

// Cannot fall below zero: a line is counted before it is kept, both in take and in plan.
std::uint64_t ListPlan::unusedNotKept(UnusedLine::Why why) const {
    const auto kept = static_cast<std::uint64_t>(std::count_if(
        unused.begin(), unused.end(), [why](const UnusedLine& u) { return u.why == why; }));
    return unusedCount(why) - kept;
}

std::uint64_t ListPlan::unusedCount() const {
    std::uint64_t all = 0;
    for (std::uint64_t count : unusedBy) {
        all += count;
    }
    return all;
}

void ListPlanner::take(const LineFate& fate) {
    const LineTrace& trace = fate.trace;
    rule_.lines = std::max(rule_.lines, trace.number);
    rule_.lineFeedLines += trace.lineFeed ? 1 : 0;
    const auto unused = [&](UnusedLine::Why why) {
        // The count is compared before it goes up, so exactly the first kShownOfAKind lines of a
        // kind are kept and later ones still count.
        if (rule_.unusedBy[Index(why)]++ >= kShownOfAKind) {
            return; // counted, not kept
        }
        UnusedLine line;
        line.line = trace.number;
        line.why = why;
        line.value = fate.value;
        line.excerpt = std::string(trace.excerpt());
        line.longer = trace.longer;
        rule_.unused.push_back(std::move(line));
    };
    const auto refused = [&](ListRefusal::Why why) {
        // The first refusal stays, so the message names the earliest cause.
        if (!rule_.refusal) {
            rule_.refusal = ListRefusal{trace.number, why, std::string(trace.excerpt()),
                                        trace.longer, trace.fieldSeparator};
        }
    };
    // This comes before the switch, so on a line that is both a row of fields and a Comma or
    // TooMany, the row is what gets reported.
    if (trace.fieldSeparator != '\0') {
        refused(ListRefusal::Why::FieldRow);
    }
    switch (fate.kind) {
    case LineFate::Kind::Accepted:
        // The value is stored unrounded. Rounding and the search for duplicates wait for plan,
        // which can then be called with different orders and first channels.
        accepted_.push_back({trace.number, fate.value, std::string(trace.excerpt()), trace.longer});
        break;
    case LineFate::Kind::Blank:
        ++rule_.blankLines;
        break;
    case LineFate::Kind::NotANumber:
        unused(UnusedLine::Why::NotANumber);
        break;
    case LineFate::Kind::OutOfRange:
        unused(UnusedLine::Why::OutOfRange);
        break;
    case LineFate::Kind::EmptyChannel:
        unused(UnusedLine::Why::EmptyChannel);
        break;
    case LineFate::Kind::FieldRow:
        break; // refused above

    case LineFate::Kind::Comma:
        refused(ListRefusal::Why::Comma);
        break;
    case LineFate::Kind::TooMany:
        refused(ListRefusal::Why::TooMany);
        break;
    }
}

ListPlan ListPlanner::plan(PlanOrder order, int firstChannel) const {
    // Works on a copy, so the planner is unchanged and can take more lines or plan again. A
    // refusal travels along in the copy and does not stop the channels from being laid out.
    ListPlan plan = rule_;
    const int first = std::clamp(firstChannel, 1, scanner::kChannels);
    // How many channels are left from the first one on, both ends included: starting at the last
    // channel leaves 1.
    const auto channels = static_cast<std::size_t>(scanner::kChannels - first + 1);
    std::map<long long, std::uint64_t> firstLine; // grid frequency -> the line that gave it
    for (const Accepted& line : accepted_) {
        const GridPoint point = RoundToGrid(line.value);
        const auto [earlier, first] = firstLine.emplace(ShownUnits(point.mhz), line.line);
        const bool room = plan.channels.size() < channels;
        if (first && room) {
            // Channel 0 is a placeholder until the numbering below.
            plan.channels.push_back({line.line, 0, point.mhz, point.tag, line.value});
            continue;
        }
        UnusedLine unused;
        unused.line = line.line;
        unused.why = first ? UnusedLine::Why::PastLastChannel : UnusedLine::Why::Duplicate;
        unused.value = line.value;
        unused.mhz = point.mhz;
        unused.earlierLine = first ? 0 : earlier->second;
        unused.excerpt = line.excerpt;
        unused.longer = line.longer;
        if (plan.unusedBy[Index(unused.why)]++ < kShownOfAKind) {
            plan.unused.push_back(std::move(unused));
        }
    }
    // Lines noted by take stand ahead of those added here, so the two runs are merged into file
    // order.
    std::stable_sort(plan.unused.begin(), plan.unused.end(),
                     [](const UnusedLine& a, const UnusedLine& b) { return a.line < b.line; });
    // Which frequencies get a channel was settled in file order; sorting just rearranges those.
    // With room for two, 460, 155 and 146 give 155 and 460, and 146 is past the last channel.
    if (order == PlanOrder::Sorted) {
        // No two channels share a frequency any more: any sort gives this order.
        std::sort(plan.channels.begin(), plan.channels.end(),
                  [](const PlannedChannel& a, const PlannedChannel& b) { return a.mhz < b.mhz; });
    }
    // Numbering comes after the sort, so the channels run without gaps in their final order.
    for (std::size_t i = 0; i < plan.channels.size(); ++i) {
        plan.channels[i].channel = first + static_cast<int>(i);
    }
    return plan;
}

// Sets the frequency and step of the planned rows; their other fields and the remaining rows keep
// what they held. Returns the number of rows written.
int PutInTable(const ListPlan& plan, ChannelTable& table) {
    for (const PlannedChannel& channel : plan.channels) {
        ChannelEntry& row = table(channel.channel);
        row.FreqMHz = channel.mhz;
        row.StepTag = channel.stepTag;
    }
    return static_cast<int>(plan.channels.size());
}

std::string UnusedText(const UnusedLine& line) {
    switch (line.why) {
    case UnusedLine::Why::NotANumber:
        return "not a number";
    case UnusedLine::Why::OutOfRange:
        // Infinity, NaN and huge values get the message without the number; fabs puts large
        // negative ones under the same limit.
        if (std::isfinite(line.value) && std::fabs(line.value) < kShownBelow) {
            return "outside 25-1300 MHz (" + FifteenDigits(line.value) + ")";
        }
        return "outside 25-1300 MHz";
    case UnusedLine::Why::EmptyChannel:
        return "an empty channel (0.0000)";
    case UnusedLine::Why::PastLastChannel:
        return "past channel " + std::to_string(scanner::kChannels) + " (" + FourDecimal(line.mhz) +
               " MHz)";
    case UnusedLine::Why::Duplicate:
        return "a duplicate of line " + std::to_string(line.earlierLine) + " (" +
               FourDecimal(line.mhz) + " MHz)";
    }
    return {};
}

namespace {

std::string SeparatedBy(char separator) {
    // A tab would not be visible between quotes, so it is named in words.
    return separator == '\t' ? "separated by tabs"
                             : std::string("separated by \"") + separator + "\"";
}

} // namespace

// Names the kind alone, without a value or line number, so it also fits lines that were counted
// but not kept.
std::string UnusedKindText(UnusedLine::Why why) {
    switch (why) {
    case UnusedLine::Why::NotANumber:
        return "not a number";
    case UnusedLine::Why::OutOfRange:
        return "outside 25-1300 MHz";
    case UnusedLine::Why::EmptyChannel:
        return "an empty channel";
    case UnusedLine::Why::PastLastChannel:
        return "past channel " + std::to_string(scanner::kChannels);
    case UnusedLine::Why::Duplicate:
        return "a duplicate of an earlier line";
    }
    return {};
}

std::string RefusalText(const ListRefusal& refusal) {
    switch (refusal.why) {
    case ListRefusal::Why::Comma:
        return kInvalidDecimalSeparator;
    case ListRefusal::Why::TooMany:
        // Leaves the switch for the closing return, whose limit is the table's rows, not the
        // channel count that UnusedText names.
        break;
    case ListRefusal::Why::FieldRow:
        return "a row of fields " + SeparatedBy(refusal.separator) +
               ", whose first field is not taken for a frequency";
    }
    return "more than " + std::to_string(scanner::kTableRows) + " frequencies";
}

// Empty for the other refusals, so a caller must allow for having no advice to show.
std::string RefusalWayForward(const ListRefusal& refusal) {
    if (refusal.why != ListRefusal::Why::FieldRow) {
        return {};
    }
    const std::string start = "a spreadsheet's list is read when its first line names its columns";
    if (refusal.separator == '\t') {
        return start + ": Channel, Frequency and Name, separated by tabs";
    }
    // The example header repeats the separator found in the list: ";" gives
    // "Channel;Frequency;Name".
    const std::string between(1, refusal.separator);
    return start + ", as \"Channel" + between + "Frequency" + between + "Name\" does";
}

} // namespace veldrix
