#pragma once
// The picture of the activity: one row per channel (its number and tag), time
// across, each transmission a mark as long as it lasted (a pixel at least, so that
// a short one still shows) and as dark as it was strong, and a bar of each
// channel's airtime beside it. A plain SVG file that a browser shows.

#include "monitor/summary.h"
#include "monitor/transmission.h"

#include <string>
#include <vector>

namespace veldrix::monitor {

// The whole file. Every text in it comes from the records and is escaped; the time
// axis is in the local time of the first record.
std::string ActivitySvg(const std::vector<Transmission>& records);

} // namespace veldrix::monitor
