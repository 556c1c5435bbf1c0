#pragma once
// The reader of a list's CSV forms, row by row as the records are cut, by each form's
// layout (channels/list_layouts.h): ReadChannelList (channels/channel_lists.h) is it.
// Not for use elsewhere.

#include "channels/channel_lists.h"

#include <string_view>

namespace veldrix::list_reader {

ChannelList Read(std::string_view bytes, ListFormat format, const ListRules& rules);

} // namespace veldrix::list_reader
