#pragma once
// What a run of the monitor, or a set of its logs, comes to: per channel the
// transmissions, their airtime, when it was first and last heard and its longest
// transmission; and by hour or by day. A transmission on a frequency no channel
// holds is summed under its frequency.

#include "monitor/channel_index.h"
#include "monitor/transmission.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace veldrix::monitor {

struct ChannelSummary {
    std::string channels; // as recorded; empty: summed by frequency
    long units = 0;       // its frequency, as last recorded
    std::string tag;      // as last recorded
    int transmissions = 0;
    std::int64_t airtimeMs = 0;
    Stamp first; // the start of the first
    Stamp last;  // the end of the last
    std::int64_t longestMs = 0;
};

// How the rows of the table and of the picture are ordered.
enum class RowOrder {
    Channel, // by channel number (the first of several), those without a channel last,
             // by frequency
    Airtime, // the most airtime first; rows of equal airtime by channel
};

class Summary {
public:
    void add(const Transmission& t);
    std::vector<ChannelSummary> rows(RowOrder order = RowOrder::Channel) const;
    int transmissions() const { return transmissions_; }
    std::int64_t airtimeMs() const { return airtimeMs_; }
    bool empty() const { return transmissions_ == 0; }

private:
    std::map<std::string, ChannelSummary> byKey_;
    int transmissions_ = 0;
    std::int64_t airtimeMs_ = 0;
};

// How a summary row is named: "7 FIRE", "3/17 FIRE", or "154.4300" for no channel.
std::string RowName(const ChannelSummary& row);

// The table, one line a row after a header, columns lined up, control characters
// of tags shown as "?"; then a line of totals.
std::string SummaryTable(const Summary& summary, RowOrder order = RowOrder::Channel);

// The channels of `table` that hold a frequency and that no record names (of "3/17",
// both 3 and 17 were heard): they stayed quiet. By number.
std::vector<KnownChannel> QuietChannels(const std::vector<Transmission>& records,
                                        const std::vector<KnownChannel>& table);

// Each channel number a record's channels name: "3/17" gives 3 and 17.
std::vector<int> ChannelNumbers(const std::string& channels);

enum class Period { Hour, Day };

struct PeriodRow {
    std::string label; // "2026-12-21 03:00" or "2026-12-21", in the records' local time
    int transmissions = 0;
    std::int64_t airtimeMs = 0;
    int channels = 0;    // different rows of the summary heard in it
    std::string busiest; // RowName of the one with the most airtime in it
    std::int64_t busiestMs = 0;
};

// A transmission counts, with all its airtime, in the hour or day it started.
std::vector<PeriodRow> ByPeriod(const std::vector<Transmission>& records, Period period);
std::string PeriodTable(const std::vector<PeriodRow>& rows, Period period);

} // namespace veldrix::monitor
