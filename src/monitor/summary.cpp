/*
 * Gathers transmissions into rows by channel or by hour or day, and lays the rows out as text
 * tables. Both ways of gathering use Key to decide which transmissions belong together, so a
 * channel means the same in either table. Summary takes records one at a time and keeps running
 * totals, while ByPeriod works over a whole list at once. The table functions turn rows into cells
 * and leave all lining up to Columns.
 */
#include "monitor/summary.h"

#include "monitor/records.h"
#include "monitor/safe_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace veldrix::monitor {

namespace {

// Rows sort by this: the first channel number, then the rest of the text; no
// channel at all after every channel, by frequency.
std::string Key(const std::string& channels, long units) {
    char key[64];
    if (channels.empty()) {
        // Zeros in front make text order agree with number order, and "C" before "F" puts channels
        // first: "3/17" gives "C0003 3/17", no channel at 1544300 gives "F000001544300".
        std::snprintf(key, sizeof key, "F%012ld", units);
        return key;
    }
    const int first = std::atoi(channels.c_str());
    std::snprintf(key, sizeof key, "C%04d ", first);
    // The whole text is part of the key, so "3" and "3/17" are separate rows. The frequency is
    // not, so a channel stays one row if its frequency changes.
    return key + channels;
}

std::string Padded(std::string text, std::size_t width, bool right) {
    const std::size_t shown = PrintedWidth(text);
    text = PrintableText(text);
    // Widths count shown characters, not bytes. The test keeps the unsigned subtraction from
    // wrapping when the text is wider than the column.
    const std::string blanks(shown < width ? width - shown : 0, ' ');
    return right ? blanks + text : text + blanks;
}

// Lines up the cells of `rows` (the first is the header): text on the left, the
// columns in `right` on the right; two blanks between columns.
std::string Columns(const std::vector<std::vector<std::string>>& rows,
                    const std::vector<bool>& right) {
    // One width for each entry of `right`, so no row may have more cells than that.
    std::vector<std::size_t> widths(right.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], PrintedWidth(row[c]));
        }
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += (c == 0 ? "" : "  ") + Padded(row[c], widths[c], right[c]);
        }
        // Takes off the padding after the last text. For a line of blanks alone npos + 1 is 0, and
        // the whole line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

} // namespace

void Summary::add(const Transmission& t) {
    ChannelSummary& row = byKey_[Key(t.channels, t.units)];
    // A count of 0 marks a new row, whose times mean nothing yet, so the count may only go up
    // after both tests. Records may come in any order.
    if (row.transmissions == 0 || t.start.unixMs < row.first.unixMs) {
        row.first = t.start;
    }
    // Frequency and tag follow the transmission that ended last; with equal ends the one added
    // later wins. One without a tag leaves the tag already known.
    if (row.transmissions == 0 || t.end.unixMs >= row.last.unixMs) {
        row.last = t.end;
        row.units = t.units;
        row.tag = t.tag.empty() ? row.tag : t.tag;
    }
    row.channels = t.channels;
    ++row.transmissions;
    row.airtimeMs += t.ms;
    row.longestMs = std::max(row.longestMs, t.ms);
    ++transmissions_;
    airtimeMs_ += t.ms;
}

std::vector<ChannelSummary> Summary::rows(RowOrder order) const {
    std::vector<ChannelSummary> rows;
    for (const auto& [key, row] : byKey_) {
        rows.push_back(row);
    }
    if (order == RowOrder::Airtime) {
        // Stable, so rows with equal airtime stay in the order of byKey_.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ChannelSummary& a, const ChannelSummary& b) {
                             return a.airtimeMs > b.airtimeMs;
                         });
    }
    return rows;
}

std::vector<int> ChannelNumbers(const std::string& channels) {
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start < channels.size()) {
        std::size_t end = channels.find('/', start);
        // The last number has no slash after it and runs to the end of the text: "3/17" gives 3
        // and 17.
        end = end == std::string::npos ? channels.size() : end;
        const int number = std::atoi(channels.substr(start, end - start).c_str());
        // atoi gives 0 for a part without a number, and such parts are left out.
        if (number > 0) {
            numbers.push_back(number);
        }
        start = end + 1;
    }
    return numbers;
}

std::vector<KnownChannel> QuietChannels(const std::vector<Transmission>& records,
                                        const std::vector<KnownChannel>& table) {
    std::set<int> heard;
    for (const Transmission& t : records) {
        for (int number : ChannelNumbers(t.channels)) {
            heard.insert(number);
        }
    }
    std::map<int, KnownChannel> quiet; // by number; a channel named twice keeps its last
    for (const KnownChannel& channel : table) {
        // A channel with no frequency is not listed as quiet, since nothing could be heard on it.
        if (channel.units != 0 && heard.count(channel.number) == 0) {
            quiet[channel.number] = channel;
        } else {
            // Needed when a number comes twice in the table: if the later entry has no frequency,
            // the earlier one must not stay.
            quiet.erase(channel.number);
        }
    }
    std::vector<KnownChannel> channels;
    for (const auto& [number, channel] : quiet) {
        channels.push_back(channel);
    }
    return channels;
}

std::string RowName(const ChannelSummary& row) {
    if (row.channels.empty()) {
        return FrequencyText(row.units);
    }
    return row.tag.empty() ? row.channels : row.channels + " " + row.tag;
}

std::string SummaryTable(const Summary& summary, RowOrder order) {
    std::vector<std::vector<std::string>> cells = {{"channel", "tag", "frequency", "transmissions",
                                                    "airtime", "first heard", "last heard",
                                                    "longest"}};
    for (const ChannelSummary& row : summary.rows(order)) {
        cells.push_back({row.channels.empty() ? "-" : row.channels, row.tag,
                         FrequencyText(row.units), std::to_string(row.transmissions),
                         ClockText(row.airtimeMs), TableTime(row.first), TableTime(row.last),
                         TenthsOfSeconds(row.longestMs) + " s"});
    }
    // One flag for each of the eight columns above, in the same order: counts, times on air and
    // frequencies line up on the right.
    std::string text = Columns(cells, {false, false, true, true, true, false, false, true});
    // The count at the end is one of rows: "3/17" counts once, and so does each frequency without
    // a channel.
    text += std::to_string(summary.transmissions()) + " transmissions, " +
            ClockText(summary.airtimeMs()) + " on the air, on " +
            std::to_string(summary.rows().size()) + " channels\n";
    return text;
}

std::vector<PeriodRow> ByPeriod(const std::vector<Transmission>& records, Period period) {
    // Airtime is kept by key beside the row, because the busiest channel is known only when all
    // records are in.
    struct Gathered {
        PeriodRow row;
        std::map<std::string, std::pair<std::string, std::int64_t>> airtimeByKey;
    };
    // Labels begin with the year and are filled with zeros, so the map's text order is also the
    // order of time.
    std::map<std::string, Gathered> byLabel;
    for (const Transmission& t : records) {
        // A transmission counts wholly in the period it starts in: one from 14:59:58 to 15:00:03
        // adds all its five seconds to 14:00.
        const LocalTime at = ToLocal(t.start);
        char label[32];
        if (period == Period::Hour) {
            std::snprintf(label, sizeof label, "%04d-%02d-%02d %02d:00", at.year, at.month, at.day,
                          at.hour);
        } else {
            std::snprintf(label, sizeof label, "%04d-%02d-%02d", at.year, at.month, at.day);
        }
        Gathered& gathered = byLabel[label];
        gathered.row.label = label;
        ++gathered.row.transmissions;
        gathered.row.airtimeMs += t.ms;
        ChannelSummary named;
        named.channels = t.channels;
        named.units = t.units;
        named.tag = t.tag;
        auto& [name, ms] = gathered.airtimeByKey[Key(t.channels, t.units)];
        // Set anew by each record, so the name shown is that of the channel's last record in the
        // list; the airtime starts from 0 and adds up.
        name = RowName(named);
        ms += t.ms;
    }
    std::vector<PeriodRow> rows;
    for (auto& [label, gathered] : byLabel) {
        PeriodRow row = gathered.row;
        row.channels = static_cast<int>(gathered.airtimeByKey.size());
        for (const auto& [key, named] : gathered.airtimeByKey) {
            // On equal airtime the first key stays. The empty test lets the first channel in even
            // when its airtime is 0, so each period names one.
            if (named.second > row.busiestMs || row.busiest.empty()) {
                row.busiest = named.first;
                row.busiestMs = named.second;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

std::string PeriodTable(const std::vector<PeriodRow>& rows, Period period) {
    std::vector<std::vector<std::string>> cells = {{period == Period::Hour ? "hour" : "day",
                                                    "transmissions", "airtime", "channels",
                                                    "busiest", "its airtime"}};
    for (const PeriodRow& row : rows) {
        cells.push_back({row.label, std::to_string(row.transmissions), ClockText(row.airtimeMs),
                         std::to_string(row.channels), row.busiest, ClockText(row.busiestMs)});
    }
    // The flags go with the six columns above; a new column needs its flag here as well.
    return Columns(cells, {false, true, true, true, false, true});
}

} // namespace veldrix::monitor
