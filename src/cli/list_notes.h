#pragma once
// The readers' notes of a list (channels/channel_lists.h, ListNote) in words for the
// terminal: one message per kind, naming its rows.

#include "channels/channel_lists.h"

#include <string>
#include <vector>

namespace veldrix::cli {

// "vhf.csv: 2 names are programmed in upper case, as the scanner's display shows
// them: \"Tower\" (line 2), \"Fire Disp\" (line 3)", a line per kind of note, in the
// order of the kinds. Empty when there is no note.
std::vector<std::string> NoteLines(const std::string& name, const std::vector<ListNote>& notes);

} // namespace veldrix::cli
