#pragma once
// The picture of the activity (monitor/activity_picture.h) drawn as a plain SVG file
// that a browser shows.

#include "monitor/activity_picture.h"
#include "monitor/transmission.h"

#include <string>
#include <vector>

namespace veldrix::monitor {

// The shade of a mark of `level` (0-255), "#rrggbb": weak signals light, strong ones
// dark, from a pale to a deep blue. A picture drawn otherwise (the Desk's) takes it too.
std::string LevelShade(int level);

// The whole file. Every text in it comes from the records or the channel table and
// is escaped.
std::string ActivitySvg(const ActivityPicture& picture);
std::string ActivitySvg(const std::vector<Transmission>& records,
                        const PictureOptions& options = {});

} // namespace veldrix::monitor
