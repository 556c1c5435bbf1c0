#pragma once
// Every command line the program sends, built in one place. A line is returned
// without its CR LF; the sender adds it. Nothing here touches a port.

#include "channels/channel_parts.h"
#include "platform/failure.h"
#include "platform/line_end.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix::commands {

std::string Probe();             // "VR"
std::string Attenuator(bool on); // "ATN" / "ATF"
// Mode buttons 0..4: "RM AM", "RM NFM", "RM FM", "RM WFM", "RM AUTO"; nothing for others.
std::optional<std::string> Mode(int index);
std::string Key(int index); // "KEY" + at least 2 digits: KEY00, KEY01, KEY14
std::string Squelch();      // "SQ": is the squelch open?
std::string Signal();       // "SG": the signal level and the frequency the scanner is on
std::string ClearAll();     // "AC" + CR LF: with the sender's CR LF an empty line follows
std::string SelectChannel(int channel); // "MA007"
// "MA" + characters 3 to 5 of a list line ("CH007 146.5200" -> "MA007").
std::string SelectChannelFromListLine(std::string_view listLine);
std::string Step(std::string_view tag); // "ST 5K"
std::string TagQuery(int channel);      // "TA C 007": asks the channel's text tag
// "TA C 007 TOWER": stores the channel's tag. The caller makes the text fit the
// display first; characters of code 0 to 31 are left out, so that the text can
// never end the line and start another command. A text with nothing left clears the
// tag (ClearTag): "TA C 007" alone would ask for it instead.
std::string ProgramTag(int channel, std::string_view text);
// "TA C 007" + blank + 16 blanks: the channel's tag cleared.
std::string ClearTag(int channel);

// The selected channel's parts (after "MA007"; "PM" puts delay, attenuator and mode
// back to their defaults and keeps the lockout).
std::string Lockout(bool on); // "LON" / "LOF"
std::string LockoutQuery();   // "LO": answers "LON" or "LOF"
// "DLF" off; "DLN +2" on with its time; "DLN" alone on with a time not known.
std::string Delay(const ChannelDelay& delay);
std::string DelayQuery();              // "DL"
std::string SetMode(ChannelMode mode); // "RM NFM"; "RM AUTO" gives the band's back
std::string ModeQuery();               // "RM"
std::string AttenuatorQuery();         // "AT"

// "QUF", "RIF", "IDF": the squelch, priority and ID reports the scanner would send
// unasked, turned off.
std::vector<std::string> ReportsOff();
// Whole part of mhz * 10000, padded to 8: 146.5125 -> "01465125".
std::string FrequencyField(double mhz);
// The same as a number: the frequency in 100 Hz units that "PM" stores.
long ProgrammedUnits(double mhz);
std::string Program(int channel, double mhz); // "PM007 01465200"
// "RF" + mhz * 10000 in at most 15 significant digits, padded to 8.
std::string Tune(double mhz);

// The port number of the OPEN button: trimmed text, leading-number parse, rounded
// half to even into a signed 16-bit number. Outside -32768..32767 is the Overflow
// failure. Range 1..32 is not checked here.
struct PortNumber {
    std::int16_t value = 0;
    MaybeFailure failure;
};
PortNumber ParsePortNumber(std::string_view text);

// The tune box's text with its first comma replaced by ".".
std::string ReplaceFirstComma(std::string_view text);

} // namespace veldrix::commands
