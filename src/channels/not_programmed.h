#pragma once
// What a list holds that write does not program, in words said once before anything
// is sent: the columns of a CSV list with values, grouped by why each is not
// programmed, and the trunk and record flags and tone of a backup given as a list.

#include "channels/backup_form.h"
#include "channels/channel_lists.h"

#include <string>
#include <vector>

namespace veldrix {

// What write programs of a channel besides its frequency, step, tag and mode: its
// lockout and delay ("LON", "DLN"), not its tone, since no documented command of the
// scanner sets it.
inline constexpr ProgrammedAttributes kProgrammed{.lockout = true, .delay = true, .tone = false};

// A line per reason, each naming the columns and their rows: "list.csv: Skip (2 rows)
// and Tone (3 rows) are not programmed: no documented command of this scanner sets a
// channel's lockout or tone". Empty when every column holds nothing to program.
std::vector<std::string> NotProgrammedLines(const std::string& name, const ChannelList& list);

// Of the channels a backup programs (those with a frequency), the trunk and record
// flags that are on and the tones that are set: "backup.txt: the record flag of 3
// channels and the tone of 1 are not programmed: ..."; empty when there is none.
std::string BackupNotProgrammed(const std::string& name, const BackupContents& backup);

// What of `channels` no documented command sets, a part for each flag that is on in
// some of them and one for the tone codes that are set, in the channel line's order,
// each counting its channels: "the delay of 1 channel", "the lockout of 3" (`named`),
// or "delay of 1 channel", "lockout of 3". `programmedOnly`: only the channels that
// hold a frequency. `programmable`: the delay, lockout and attenuator too, which a
// command sets once a channel has its frequency. Empty when they hold none of it.
std::vector<std::string> UnsetAttributes(const std::vector<BackupChannel>& channels,
                                         bool programmedOnly, bool named, bool programmable);

// "lockout, delay or tone" from the words and the last joint (" or ", " and ").
std::string WordList(const std::vector<std::string>& words, const char* last);

} // namespace veldrix
