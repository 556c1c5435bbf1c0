#pragma once
// What an editor of the scanner's memory takes in a cell, and how it shows a cell:
// the rules veldrix-cli reads lists by, said for one value at a time. A value is
// taken as the scanner will hold it (a frequency moved onto its grid, said) or
// refused with the reason; never changed in silence.

#include "channels/memory_image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

// A typed value taken or refused.
template <typename T> struct Entry {
    std::optional<T> value; // nullopt: refused
    std::string reason;     // refused: why, in words
    std::string note;       // taken: what became of it beyond what was typed
};

// A frequency in MHz, "." as the decimal point: moved onto the nearer grid point, and
// refused outside 25-1300 MHz or, once on its grid, outside the receiver's bands. An
// empty text or 0 is an empty channel (0). A comma is refused as a decimal comma.
//   "155.0063" -> 1550050, note "155.0063 MHz moved onto the 5 kHz grid: 155.0050"
//   "146,52"   -> refused: "146,52" has a decimal comma: type "." (146.52)
Entry<long> FrequencyEntry(std::string_view typed);

// A tag, as veldrix-cli's tag rules have it (channels/channel_names.h); blanks alone
// are no tag.
Entry<std::string> TagEntry(std::string_view typed);

// A tone: "" or "none" for none, a CTCSS tone in Hz ("88.5", "88.5 Hz"), a DCS code
// ("DCS 023", "D023"), or a code the scanner's line gave beyond them ("code 150").
Entry<int> ToneEntry(std::string_view typed);
// "", "88.5 Hz", "DCS 023", "code 150": the texts ToneEntry takes back.
std::string ToneText(int code);
// Every tone the scanner has a code for, no tone first.
std::vector<int> ToneCodes();

// A mode: "AUTO", "AM", "NFM", "FM", "WFM", case aside.
Entry<ChannelMode> ModeEntry(std::string_view typed);

// A delay: "off", "on" (the time not known) or a time ("+2"), case aside.
Entry<ChannelDelay> DelayEntry(std::string_view typed);
// Off, on, and on with each time, as a chooser lists them.
std::vector<ChannelDelay> DelayChoices();

// A flag: "on" or "off", case aside, blanks around.
Entry<bool> FlagEntry(std::string_view column, std::string_view typed);
const char* FlagText(bool on);

// The step of the grid a frequency lies on: "5K" or "12.5K"; "" for an empty channel.
std::string StepText(long units);
// "5 kHz" or "12.5 kHz", as a note names the grid.
std::string GridName(const char* stepTag);
// "146.5250", or "" for an empty channel.
std::string FrequencyText(long units);

} // namespace veldrix
