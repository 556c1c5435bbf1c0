/*
 * Builds the SVG text in one pass from top to bottom. The records are first summed into rows, and
 * a map from channels or frequency to row index later puts each transmission on its row. The time
 * range, the longest airtime and the column positions are fixed before anything is drawn, because
 * every later coordinate is scaled by them. SVG paints in document order, so the grid comes first,
 * then the row stripes, labels and airtime bars, then the transmission marks over them, and the
 * legend last.
 */
#include "monitor/activity_svg.h"

#include "monitor/records.h"
#include "monitor/safe_text.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace veldrix::monitor {

namespace {

constexpr double kLabelWidth = 240;
constexpr double kPlotWidth = 960;
constexpr double kBarWidth = 160;
constexpr double kBarGap = 16;
constexpr double kRowHeight = 18;
constexpr double kTop = 64;
constexpr double kMargin = 12;
constexpr double kMinMarkWidth = 1;
constexpr int kMostTicks = 12;

// Coordinates are written with two decimals, so 252 becomes "252.00".
std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Weak signals light, strong ones dark: from a pale to a deep blue.
std::string Shade(int level) {
    // Level 0 gives #c6dbef and 255 gives #08306b; levels outside that range are clamped to it.
    // The 0.5 in mix rounds to nearest, as the cast alone would cut off: level 51 has f = 0.2, and
    // its green is 219 - 34.2 = 184.8, which becomes 185, so the shade is #a0b9d5.
    const double f = std::clamp(level, 0, 255) / 255.0;
    auto mix = [f](int pale, int deep) { return static_cast<int>(pale + (deep - pale) * f + 0.5); };
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", mix(0xc6, 0x08), mix(0xdb, 0x30),
                  mix(0xef, 0x6b));
    return text;
}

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
    for (std::int64_t step : kSteps) {
        // Whole division: an hour is 3600000 ms, which gives 60 for the one-minute step and 12 for
        // five minutes, so five minutes is chosen.
        if (spanMs / step <= kMostTicks) {
            return step;
        }
    }
    // Reached only when even 28 days is too fine, from a span of 364 days on. The added 1 keeps
    // the step above a twelfth of the span.
    return spanMs / kMostTicks + 1;
}

// Seconds take precedence over the date when both are asked for.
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

} // namespace

std::string ActivitySvg(const std::vector<Transmission>& records) {
    Summary summary;
    for (const Transmission& t : records) {
        summary.add(t);
    }
    const std::vector<ChannelSummary> rows = summary.rows();
    std::map<std::string, std::size_t> rowOf;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The "C" or "F" in front keeps a channel number from being mistaken for a frequency. The
        // lookup for the marks further down must build its key in exactly the same way, or
        // transmissions lose their row.
        rowOf[rows[i].channels.empty() ? "F" + FrequencyText(rows[i].units)
                                       : "C" + rows[i].channels] = i;
    }
    std::int64_t from = 0;
    std::int64_t to = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The first record sets both ends; starting from 0 would stretch the range back to 1970.
        // The minimum and maximum then make the order of the records irrelevant here.
        from = i == 0 ? records[i].start.unixMs : std::min(from, records[i].start.unixMs);
        to = i == 0 ? records[i].end.unixMs : std::max(to, records[i].end.unixMs);
    }
    // At least one second, so that x() never divides by zero when there are no records or all fall
    // in one instant.
    const std::int64_t span = std::max<std::int64_t>(to - from, 1000);
    const int offset = records.empty() ? 0 : records.front().start.utcOffsetSeconds;
    // Starts at 1 because the bars are divided by it, and every airtime may be 0.
    std::int64_t longest = 1;
    for (const ChannelSummary& row : rows) {
        longest = std::max(longest, row.airtimeMs);
    }

    const double plotLeft = kMargin + kLabelWidth;
    // With the constants above, the plot runs from 252 to 1212, the bars start at 1228 and the
    // picture is 1478 wide; the 90 leaves room for the text after the longest bar.
    const double barLeft = plotLeft + kPlotWidth + kBarGap;
    const double width = barLeft + kBarWidth + 90;
    // Room for one row is kept even when there are none. The 40 below the rows holds the legend,
    // whose lowest text sits 38 below them.
    const double height =
        kTop + kRowHeight * static_cast<double>(std::max<std::size_t>(rows.size(), 1)) + 40;
    // Maps a time to its place across the plot: from lands on 252, and the middle of the span on
    // 252 + 480 = 732.
    auto x = [&](std::int64_t unixMs) {
        return plotLeft +
               static_cast<double>(unixMs - from) / static_cast<double>(span) * kPlotWidth;
    };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" +
           Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    const std::string heading =
        records.empty() ? std::string("No transmissions")
                        : std::to_string(summary.transmissions()) + " transmissions on " +
                              std::to_string(rows.size()) + " channels, " +
                              TableTime({from, offset}) + " to " + TableTime({to, offset});
    svg += "<text x=\"" + Num(kMargin) + "\" y=\"20\" font-size=\"14\" font-weight=\"bold\">" +
           XmlText(heading) + "</text>\n";
    svg += "<text x=\"" + Num(barLeft) + "\" y=\"" + Num(kTop - 8) +
           "\">airtime (transmissions)</text>\n";

    // The time axis: ticks at whole steps of local time.
    const std::int64_t step = TickStepMs(span);
    // Rounding is done on local time so that ticks fall on round local hours, and a step of 24
    // hours on local midnight. The first tick is rounded up to stay inside the plot: with a step
    // of 300000, a local start of 1000000 gives 3 with a remainder, so the tick is at 1200000.
    const std::int64_t localFrom = from + std::int64_t{offset} * 1000;
    std::int64_t tick = (localFrom / step + (localFrom % step != 0 ? 1 : 0)) * step;
    const bool withDate = step >= 24 * 3600000 || span > 24 * 3600000;
    const double bottom = kTop + kRowHeight * static_cast<double>(rows.size());
    svg += "<g stroke=\"#dddddd\">\n";
    // Labels are collected apart and added after the group closes; inside it they would inherit
    // the grey stroke meant for the lines.
    std::string labels;
    for (; tick - std::int64_t{offset} * 1000 <= to; tick += step) {
        // Back from local time to the UTC scale that x() works in. One offset, that of the first
        // record, serves the whole axis.
        const std::int64_t at = tick - std::int64_t{offset} * 1000;
        svg += "<line x1=\"" + Num(x(at)) + "\" y1=\"" + Num(kTop - 4) + "\" x2=\"" + Num(x(at)) +
               "\" y2=\"" + Num(bottom) + "\"/>\n";
        labels += "<text x=\"" + Num(x(at)) + "\" y=\"" + Num(kTop - 8) +
                  "\" text-anchor=\"middle\">" +
                  XmlText(TickLabel({at, offset}, withDate, step < 60000)) + "</text>\n";
    }
    svg += "</g>\n" + labels;

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChannelSummary& row = rows[i];
        const double top = kTop + kRowHeight * static_cast<double>(i);
        if (i % 2 == 1) {
            svg += "<rect x=\"" + Num(plotLeft) + "\" y=\"" + Num(top) + "\" width=\"" +
                   Num(kPlotWidth) + "\" height=\"" + Num(kRowHeight) + "\" fill=\"#f4f6f8\"/>\n";
        }
        svg += "<text x=\"" + Num(kMargin) + "\" y=\"" + Num(top + kRowHeight - 5) + "\">" +
               XmlText(RowName(row)) + "</text>\n";
        // Bars are relative to the longest airtime: half of it gives a bar 80 wide.
        const double bar =
            static_cast<double>(row.airtimeMs) / static_cast<double>(longest) * kBarWidth;
        svg += "<rect x=\"" + Num(barLeft) + "\" y=\"" + Num(top + 3) + "\" width=\"" +
               Num(std::max(bar, kMinMarkWidth)) + "\" height=\"" + Num(kRowHeight - 6) +
               "\" fill=\"#f0a040\"/>\n";
        svg += "<text x=\"" + Num(barLeft + std::max(bar, kMinMarkWidth) + 6) + "\" y=\"" +
               Num(top + kRowHeight - 5) + "\">" +
               XmlText(ClockText(row.airtimeMs) + " (" + std::to_string(row.transmissions) + ")") +
               "</text>\n";
    }

    for (const Transmission& t : records) {
        const auto it =
            rowOf.find(t.channels.empty() ? "F" + FrequencyText(t.units) : "C" + t.channels);
        if (it == rowOf.end()) {
            continue;
        }
        const double top = kTop + kRowHeight * static_cast<double>(it->second);
        const double left = x(t.start.unixMs);
        // The length comes from the duration in ms, not from the end stamp. Being at least 1 wide
        // keeps a very short transmission visible, and where marks overlap, the later record in
        // the list is on top.
        const double length = std::max(x(t.start.unixMs + t.ms) - left, kMinMarkWidth);
        svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(top + 2) + "\" width=\"" + Num(length) +
               "\" height=\"" + Num(kRowHeight - 4) + "\" fill=\"" + Shade(t.level) + "\"><title>" +
               XmlText(Title(t)) + "</title></rect>\n";
    }

    // What the shades mean.
    const double legend = bottom + 24;
    svg += "<text x=\"" + Num(plotLeft) + "\" y=\"" + Num(legend) + "\">level</text>\n";
    for (int level = 0; level <= 255; level += 51) {
        // The whole division gives 0 to 5, so the six boxes start 40 apart; each is 36 wide, which
        // leaves a gap of 4. Level 51 starts at 252 + 44 + 40 = 336.
        const double left = plotLeft + 44 + level / 51 * 40.0;
        svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(legend - 11) +
               "\" width=\"36\" height=\"12\" fill=\"" + Shade(level) + "\"/>\n";
        svg += "<text x=\"" + Num(left + 18) + "\" y=\"" + Num(legend + 14) +
               "\" text-anchor=\"middle\">" + std::to_string(level) + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace veldrix::monitor
