#pragma once
// How a list differs from what a read found the scanner to hold, in a terminal's
// words: shared by write (--only-changed and --verify), restore and diff. The
// comparison itself is memory/differences.h's.

#include "channels/channel_lists.h"
#include "cli/transfer_support.h"
#include "memory/differences.h"
#include "transfer/wanted_channel.h"

#include <string>
#include <vector>

namespace veldrix::cli {

// A line for each part programmed that the scanner holds otherwise than was `done`
// ("sent", "restored"): "CH007 146.5250 sent, scanner holds 146.5300", "CH007 tag
// \"FIRE\" sent, scanner holds \"FIR\"", "CH007 lockout on sent, scanner holds off".
std::vector<std::string> DifferenceLines(const Difference& difference, const HeldChannels& held,
                                         const std::string& done);
// diff's lines for every part: "CH007 list 146.5250 scanner 146.5300", "CH007 tag
// list \"FIRE\" scanner \"FIR\"", "CH007 delay list +2 scanner off", and for a part
// not programmed "CH003 tone list 88.5 Hz scanner none, not programmed by veldrix-cli".
std::vector<std::string> DiffLines(const Difference& difference, const HeldChannels& held);
// The lines of the parts not programmed alone (the tone).
std::vector<std::string> UnprogrammedLines(const Difference& difference, const HeldChannels& held);

// "the tone of channels 2, 3 differs from the list: veldrix-cli does not program it";
// empty when no part that is not programmed differs.
std::string NotProgrammedNote(const std::vector<Difference>& differing);

// Reads `channels` with `parts` into `read`, the progress saying `kind`; 0 when every
// channel answered with its own line (and tag, when asked), else the exit status,
// said: a comparison with answers that were not the channels' own compares nothing.
int ReadHeld(Session& session, Transfers& transfers, Stage::Kind kind,
             const std::vector<int>& channels, HeldChannels& read, const ReadParts& parts);

} // namespace veldrix::cli
