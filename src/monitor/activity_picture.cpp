/*
 * Turns a list of transmissions into places and texts in pixels, without drawing anything.
 * LayOutActivity sums the records into a Summary; Rows makes a row of each of its entries, adds
 * the quiet channels and sorts them. Only then are the rows' places fixed, and a map from RowKey
 * to row index lets a record find the row its mark goes on. Ticks and marks both get their place
 * from the function x, so they lie on one time scale, and the axis keeps the first record's UTC
 * offset throughout.
 */
#include "monitor/activity_picture.h"

#include "channels/scanner.h"
#include "monitor/records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace veldrix::monitor {

namespace {

constexpr double kNameWidth = 240;
constexpr double kFrequencyWidth = 70;
constexpr double kPlotWidth = 960;
constexpr double kBarWidth = 160;
constexpr double kBarGap = 16;
constexpr double kRowHeight = 18;
constexpr double kTop = 64;
constexpr double kMargin = 12;
constexpr double kMinMarkWidth = 1;
constexpr int kMostTicks = 12;

// The step between ticks of the time axis: the first of these that gives at most
// kMostTicks ticks.
std::int64_t TickStepMs(std::int64_t spanMs) {
    static const std::int64_t kMinute = 60000;
    static const std::int64_t kSteps[] = {1000,
                                          5000,
                                          10000,
                                          30000,
                                          kMinute,
                                          5 * kMinute,
                                          10 * kMinute,
                                          15 * kMinute,
                                          30 * kMinute,
                                          60 * kMinute,
                                          2 * 60 * kMinute,
                                          3 * 60 * kMinute,
                                          6 * 60 * kMinute,
                                          12 * 60 * kMinute,
                                          24 * 60 * kMinute,
                                          2 * 24 * 60 * kMinute,
                                          7 * 24 * 60 * kMinute,
                                          14 * 24 * 60 * kMinute,
                                          28 * 24 * 60 * kMinute};
    // The steps must stay in rising order, as the first that fits is taken. A span of an hour
    // gives 60 at a step of one minute and 12 at five minutes, so its step is five minutes.
    for (std::int64_t step : kSteps) {
        if (spanMs / step <= kMostTicks) {
            return step;
        }
    }
    // For spans too long for the last step. The + 1 rounds up, so that twelve such steps reach
    // past the span.
    return spanMs / kMostTicks + 1;
}

// Seconds win over the date, so a label never has both. LayOutActivity asks for seconds only with
// steps under a minute, where the span is less than seven minutes.
std::string TickLabel(const Stamp& at, bool withDate, bool withSeconds) {
    const LocalTime t = ToLocal(at);
    char text[32];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    } else if (withDate) {
        std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
    }
    return text;
}

std::string Title(const Transmission& t) {
    const std::string channel = t.channels.empty() ? "-" : t.channels;
    return channel + " " + t.tag + " " + FrequencyText(t.units) + " MHz, " + TableTime(t.start) +
           ", " + TenthsOfSeconds(t.ms) + " s, level " + std::to_string(t.level);
}

// What a record's row is found by.
std::string RowKey(const std::string& channels, long units) {
    // The letter keeps the two kinds of key apart: channels "7" give "C7", while a record without
    // channels gives "F" and its frequency, so that unnamed frequencies do not share a key.
    return channels.empty() ? "F" + FrequencyText(units) : "C" + channels;
}

struct Placed {
    PictureRow row;
    std::string key;
    int number = 0; // the first channel; 0: none, after every channel
};

// The summary's rows and the quiet channels, in channel order.
std::vector<Placed> Rows(const std::vector<Transmission>& records, const Summary& summary,
                         const PictureOptions& options) {
    std::vector<Placed> rows;
    for (const ChannelSummary& heard : summary.rows()) {
        Placed placed;
        placed.row.name =
            heard.channels.empty()
                ? std::string("no channel")
                : (heard.tag.empty() ? heard.channels : heard.channels + " " + heard.tag);
        placed.row.frequency = FrequencyText(heard.units);
        placed.row.airtimeMs = heard.airtimeMs;
        placed.row.transmissions = heard.transmissions;
        placed.key = RowKey(heard.channels, heard.units);
        // atoi stops at the slash, so "3/17" is sorted as channel 3.
        placed.number = heard.channels.empty() ? 0 : std::atoi(heard.channels.c_str());
        rows.push_back(std::move(placed));
    }
    for (const KnownChannel& channel : QuietChannels(records, options.channels)) {
        // The key stays empty here: no record leads to a quiet row, and LayOutActivity leaves
        // these rows out of its map.
        Placed placed;
        const std::string number = std::to_string(channel.number);
        placed.row.name = channel.tag.empty() ? number : number + " " + channel.tag;
        placed.row.frequency = FrequencyText(channel.units);
        placed.row.quiet = true;
        placed.number = channel.number;
        rows.push_back(std::move(placed));
    }
    // Summary rows come in channel order already; the quiet ones go in among them.
    std::stable_sort(rows.begin(), rows.end(), [](const Placed& a, const Placed& b) {
        // Taken as it is, 0 would sort before channel 1; one past the last channel puts it at the
        // end.
        const int an = a.number == 0 ? scanner::kChannels + 1 : a.number;
        const int bn = b.number == 0 ? scanner::kChannels + 1 : b.number;
        return an < bn;
    });
    if (options.order == RowOrder::Airtime) {
        // The rows are in channel order by now and this sort is stable, so rows of equal airtime
        // stay in that order. Quiet rows have an airtime of 0 and sink to the end.
        std::stable_sort(rows.begin(), rows.end(), [](const Placed& a, const Placed& b) {
            return a.row.airtimeMs > b.row.airtimeMs;
        });
    }
    return rows;
}

} // namespace

ActivityPicture LayOutActivity(const std::vector<Transmission>& records,
                               const PictureOptions& options) {
    Summary summary;
    for (const Transmission& t : records) {
        summary.add(t);
    }
    std::int64_t from = 0;
    std::int64_t to = 0;
    // The records need not come in order of time: the first one sets both ends, and the others can
    // only widen them.
    for (std::size_t i = 0; i < records.size(); ++i) {
        from = i == 0 ? records[i].start.unixMs : std::min(from, records[i].start.unixMs);
        to = i == 0 ? records[i].end.unixMs : std::max(to, records[i].end.unixMs);
    }
    // At least a second, so that x never divides by zero. A lone record of 300 ms is then 0.3 *
    // 960 = 288 pixels wide rather than as wide as the plot.
    const std::int64_t span = std::max<std::int64_t>(to - from, 1000);
    const int offset = records.empty() ? 0 : records.front().start.utcOffsetSeconds;

    ActivityPicture picture;
    // 12 + 240 + 70 starts the plot at 322; its width of 960 and the gap of 16 then put the bars
    // at 1298.
    picture.plotLeft = kMargin + kNameWidth + kFrequencyWidth;
    picture.plotWidth = kPlotWidth;
    picture.barLeft = picture.plotLeft + kPlotWidth + kBarGap;
    picture.rowHeight = kRowHeight;
    picture.top = kTop;
    // The 90 past the longest bar is room for the airtime and count that ActivitySvg writes to the
    // right of it.
    picture.width = picture.barLeft + kBarWidth + 90;

    std::vector<Placed> placed = Rows(records, summary, options);
    // Starts at 1 so that the bar widths below have a divisor even when no row has any airtime.
    std::int64_t busiest = 1;
    for (const Placed& p : placed) {
        busiest = std::max(busiest, p.row.airtimeMs);
    }
    std::map<std::string, std::size_t> rowOf;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        PictureRow& row = placed[i].row;
        row.top = kTop + kRowHeight * static_cast<double>(i);
        if (!row.quiet) {
            // A bar is the row's share of the busiest airtime: 30 s against 120 s gives 0.25 * 160
            // = 40 pixels.
            row.barWidth = std::max(static_cast<double>(row.airtimeMs) /
                                        static_cast<double>(busiest) * kBarWidth,
                                    kMinMarkWidth);
            // The index holds for picture.rows as well, because this loop moves the rows there in
            // the same order.
            rowOf[placed[i].key] = i;
        }
        picture.rows.push_back(std::move(row));
    }
    picture.bottom = kTop + kRowHeight * static_cast<double>(picture.rows.size());
    // A picture without rows keeps the height of one. The 40 below the rows holds the legend of
    // ActivitySvg, whose numbers stand 38 pixels under bottom.
    picture.height =
        kTop + kRowHeight * static_cast<double>(std::max<std::size_t>(picture.rows.size(), 1)) + 40;

    const std::size_t quiet = static_cast<std::size_t>(std::count_if(
        picture.rows.begin(), picture.rows.end(), [](const PictureRow& row) { return row.quiet; }));
    picture.heading = records.empty()
                          ? std::string("No transmissions")
                          : std::to_string(summary.transmissions()) + " transmissions on " +
                                std::to_string(picture.rows.size() - quiet) + " channels, " +
                                TableTime({from, offset}) + " to " + TableTime({to, offset});
    if (quiet > 0) {
        picture.heading +=
            "; " + std::to_string(quiet) + (quiet == 1 ? " channel" : " channels") + " quiet";
    }

    auto x = [&](std::int64_t unixMs) {
        return picture.plotLeft +
               static_cast<double>(unixMs - from) / static_cast<double>(span) * kPlotWidth;
    };
    // Ticks at whole steps of local time, from the first at or after the start.
    const std::int64_t step = TickStepMs(span);
    const std::int64_t offsetMs = std::int64_t{offset} * 1000;
    const std::int64_t localFrom = from + offsetMs;
    // Past a day the clock times repeat, so labels need the date even at steps of a few hours.
    const bool withDate = step >= 24 * 3600000 || span > 24 * 3600000;
    // The start is rounded up in local time and the offset taken off again afterwards: from 08:03
    // at a step of five minutes the first tick is 08:05, and a start exactly on a step has its
    // tick there. Rounding in UTC would move daily ticks away from local midnight wherever the
    // offset is not zero.
    for (std::int64_t tick = (localFrom / step + (localFrom % step != 0 ? 1 : 0)) * step;
         tick - offsetMs <= to; tick += step) {
        const std::int64_t at = tick - offsetMs;
        picture.ticks.push_back({x(at), TickLabel({at, offset}, withDate, step < 60000)});
    }

    for (const Transmission& t : records) {
        const auto it = rowOf.find(RowKey(t.channels, t.units));
        if (it == rowOf.end()) {
            continue;
        }
        const double left = x(t.start.unixMs);
        // The width is the distance between two places given by x, widened to a pixel where it is
        // less. Over a span of 24 hours a pixel is 90 s, so a transmission of 9 s would otherwise
        // be a tenth of one.
        picture.marks.push_back({it->second, left,
                                 std::max(x(t.start.unixMs + t.ms) - left, kMinMarkWidth), t.level,
                                 Title(t)});
    }
    return picture;
}

} // namespace veldrix::monitor
