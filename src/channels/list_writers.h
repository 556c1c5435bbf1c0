#pragma once
// A scanner's channels written as the CSV files of other radio tools.

#include "channels/channel_lists.h"
#include "channels/scanner_channel.h"

#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// CHIRP's generic CSV, in UTF-8 with CR LF: one row per channel that holds a
// frequency, in the order given. Mode Auto, TStep from the grid the frequency lies
// on, Skip "S" for a locked-out channel, Tone "TSQL" with the tone in rToneFreq and
// cToneFreq for a CTCSS code, "DTCS" with the code in DtcsCode and RxDtcsCode for a
// DCS code, every other column at CHIRP's value for "nothing set". The file has no
// place for the trunk, delay, attenuator and record flags, nor for a tone code above
// 142, which is written as no tone.
std::string ChirpCsv(const std::vector<ScannerChannel>& channels);

// What Hamlib's "rigmem save" writes for this scanner: a header, then every
// channel given, empty ones included, each line ended by LF and by a comma before
// it; flags 1 for a locked-out channel. Two things differ from rigmem's own file:
// a tag holding a comma, a quote or a line end is quoted so that VELDRIX's readers
// read it back (Hamlib's own loader splits every line at every comma, quoted or not),
// and ctcss_sql (in tenths of a hertz) or dcs_sql holds the channel's tone, where
// rigmem writes 0 for this scanner whatever the channel holds.
std::string RigmemCsv(const std::vector<ScannerChannel>& channels);

// The same files piece by piece, for writing them as the channels are read.
// `format` is Chirp or Rigmem. A row comes without its line end, and empty where
// the format leaves the channel out (CHIRP: a channel without a frequency).
std::string ListHeader(ListFormat format);
std::string ListRow(ListFormat format, const ScannerChannel& channel);
std::string_view ListLineEnd(ListFormat format); // CHIRP: CR LF; rigmem: LF
// Header and rows with their line ends: ChirpCsv or RigmemCsv.
std::string ListText(ListFormat format, const std::vector<ScannerChannel>& channels);

// What a form of file keeps of a channel, part by part. Neither CSV holds the trunk,
// delay, attenuator or record flag, nor a tone code above 142 (CHIRP's row holds the
// others, but no row for a channel without a frequency; rigmem's its lockout, tag and
// tone, and a row for every channel).
struct FormKeeps {
    bool tag = true;
    bool mode = true;
    bool delay = true;     // on or off
    bool delayTime = true; // its time
    bool attenuator = true;
    bool trunkAndRecord = true;
    bool toneAbove142 = true;  // a code the scanner's line gave beyond the known tones
    bool emptyChannels = true; // a row for a channel without a frequency, with what it holds
};
FormKeeps KeepsOf(ListFormat format); // Chirp or Rigmem

// What a channel holds that a form may have no place for.
struct PartsHeld {
    bool empty = false;   // no frequency
    bool anything = true; // empty, it holds something besides (a tag, a flag, a mode)
    bool tag = false;
    bool mode = false; // other than the band's
    bool delay = false;
    bool delayTime = false; // the delay on with its time
    bool attenuator = false;
    bool trunk = false;
    bool record = false;
    bool toneAbove142 = false;
};
PartsHeld PartsHeldBy(const ScannerChannel& channel);

// What of the channels written a form has no place for, counted by part: one counter
// for the files written from the scanner and for an editor's memory saved.
struct LeftOutParts {
    int emptyHolding = 0; // channels without a frequency that hold something besides
    int tag = 0;
    int mode = 0;
    int delay = 0;
    int delayTime = 0; // said apart only where the delay itself is kept
    int attenuator = 0;
    int trunk = 0;
    int record = 0;
    int tone = 0; // codes above 142
    bool any() const {
        return emptyHolding + tag + mode + delay + delayTime + attenuator + trunk + record + tone >
               0;
    }
};
// Counts what a file of `keeps` leaves out of a channel holding `held`; of a channel
// without a frequency that the form has no row for, only that it held anything.
void CountLeftOut(const FormKeeps& keeps, const PartsHeld& held, LeftOutParts& parts);

} // namespace veldrix
