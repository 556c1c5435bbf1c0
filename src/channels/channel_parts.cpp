/*
 * Turns modulation and delay values into fixed texts and back; the reverse lookups try each listed
 * value against the forward function, so each spelling stands in one place.
 */
#include "channels/channel_parts.h"

#include "channels/csv_fields.h"

namespace veldrix {

const char* ModeText(ChannelMode mode) {
    switch (mode) {
    case ChannelMode::Auto:
        return "AUTO";
    case ChannelMode::Am:
        return "AM";
    case ChannelMode::Nfm:
        return "NFM";
    case ChannelMode::Fm:
        return "FM";
    case ChannelMode::Wfm:
        return "WFM";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "AUTO";
}

std::optional<ChannelMode> ModeNamed(std::string_view text) {
    // A mode left out of kChannelModes is not found here, even if ModeText spells it.
    for (ChannelMode mode : kChannelModes) {
        if (text == ModeText(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

const char* DelayTimeText(DelayTime time) {
    switch (time) {
    case DelayTime::Plus1:
        return "+1";
    case DelayTime::Plus2:
        return "+2";
    case DelayTime::Plus4:
        return "+4";
    case DelayTime::PlusMinus:
        return "+-";
    case DelayTime::Minus2:
        return "-2";
    case DelayTime::Minus5:
        return "-5";
    case DelayTime::Minus10:
        return "-10";
    }
    return "+2";
}

std::optional<DelayTime> DelayTimeNamed(std::string_view text) {
    text = csv_fields::TrimBlanks(text);
    for (DelayTime time : kDelayTimes) {
        if (text == DelayTimeText(time)) {
            return time;
        }
    }
    return std::nullopt;
}

const char* DelayText(const ChannelDelay& delay) {
    // Tested first, so a time still set on a delay that is off is not shown.
    if (!delay.on) {
        return "off";
    }
    return delay.time ? DelayTimeText(*delay.time) : "on";
}

} // namespace veldrix
