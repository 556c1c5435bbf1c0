#pragma once
// The parts of a channel beyond its frequency and flags that the scanner is told with
// a command of their own: its modulation ("RM") and its delay's time ("DLN"). Their
// texts are the ones the command lines and the answers spell.

#include <array>
#include <optional>
#include <string_view>

namespace veldrix {

// A channel's modulation. Auto is the band's own, which "PM" puts back.
enum class ChannelMode { Auto, Am, Nfm, Fm, Wfm };

inline constexpr std::array<ChannelMode, 5> kChannelModes = {
    ChannelMode::Auto, ChannelMode::Am, ChannelMode::Nfm, ChannelMode::Fm, ChannelMode::Wfm};

// "AUTO", "AM", "NFM", "FM", "WFM": as "RM" takes and answers them.
const char* ModeText(ChannelMode mode);
// The inverse, exactly (upper case); nullopt for any other text.
std::optional<ChannelMode> ModeNamed(std::string_view text);

// How long the scanner stays on a channel after a transmission, with its delay on:
// the values "DLN" takes, in the order the protocol notes give them.
enum class DelayTime { Plus1, Plus2, Plus4, PlusMinus, Minus2, Minus5, Minus10 };

inline constexpr std::array<DelayTime, 7> kDelayTimes = {
    DelayTime::Plus1,  DelayTime::Plus2,  DelayTime::Plus4,  DelayTime::PlusMinus,
    DelayTime::Minus2, DelayTime::Minus5, DelayTime::Minus10};

// "+1", "+2", "+4", "+-", "-2", "-5", "-10".
const char* DelayTimeText(DelayTime time);
// The inverse, blanks around it allowed; nullopt for any other text.
std::optional<DelayTime> DelayTimeNamed(std::string_view text);

// A channel's delay: off, or on with its time (nullopt: on, the time not known, as the
// channel line alone says it).
struct ChannelDelay {
    bool on = false;
    std::optional<DelayTime> time;

    bool operator==(const ChannelDelay&) const = default;
};

// "off", "on" (the time not known) or the time ("+2").
const char* DelayText(const ChannelDelay& delay);

} // namespace veldrix
