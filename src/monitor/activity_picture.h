#pragma once
// The picture of the activity as data, before it is drawn: one row per channel (its
// number, tag and frequency), time across, each transmission a mark as long as it
// lasted (a pixel at least, so that a short one still shows) and as dark as it was
// strong, a bar of each channel's airtime beside it (the busiest row's at full width),
// and ticks at whole steps of local time. Places are in the picture's pixels.

#include "monitor/channel_index.h"
#include "monitor/summary.h"
#include "monitor/transmission.h"

#include <cstdint>
#include <string>
#include <vector>

namespace veldrix::monitor {

struct PictureOptions {
    RowOrder order = RowOrder::Channel;
    // The channel table, when known: its channels that hold a frequency and that no
    // record names are rows too, quiet, with no mark and no bar.
    std::vector<KnownChannel> channels;
};

struct PictureRow {
    std::string name;      // "7 FIRE DISPATCH", "3/17", or "no channel"
    std::string frequency; // "154.4300"
    std::int64_t airtimeMs = 0;
    int transmissions = 0;
    bool quiet = false; // a channel of the table that no record names
    double top = 0;
    double barWidth = 0; // 0 for a quiet row, at least a pixel for any other
};

struct PictureMark {
    std::size_t row = 0;
    double left = 0;
    double width = 0;
    int level = 0;
    std::string title; // what a pointer over it shows
};

struct PictureTick {
    double x = 0;
    std::string label; // "08:05", "12-21 08:00" across days, "08:00:10" under a minute
};

struct ActivityPicture {
    double width = 0;
    double height = 0;
    double plotLeft = 0; // where time starts
    double plotWidth = 0;
    double barLeft = 0;
    double rowHeight = 0;
    double top = 0;    // of the first row
    double bottom = 0; // of the last row
    std::string heading;
    std::vector<PictureRow> rows;
    std::vector<PictureMark> marks;
    std::vector<PictureTick> ticks;
};

// The time axis is in the local time of the first record.
ActivityPicture LayOutActivity(const std::vector<Transmission>& records,
                               const PictureOptions& options = {});

} // namespace veldrix::monitor
