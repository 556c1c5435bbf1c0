#include "link/channel_answers.h"

#include "channels/channel_attributes.h"
#include "channels/text_forms.h"

namespace veldrix::replies {

std::optional<ChannelLine> ReadChannelLine(std::string_view answer) {
    const std::optional<ChannelLineFields> fields = ParseChannelLine(answer);
    if (!fields) {
        return std::nullopt;
    }
    const ChannelAttributes& a = fields->attributes;
    ChannelLine line;
    line.channel = fields->channel;
    line.units = fields->units;
    line.trunk = a.trunk;
    line.delay = a.delay;
    line.lockout = a.lockout;
    line.attenuator = a.attenuator;
    line.record = a.record;
    line.tone = a.tone;
    return line;
}

std::optional<std::string> ReadTag(int channel, std::string_view answer) {
    // 0123456789
    // TA C 007 TOWER
    const std::string head = "TA C " + ChannelField(channel);
    if (answer.substr(0, head.size()) != head) {
        return std::nullopt;
    }
    answer.remove_prefix(head.size());
    if (answer.empty()) {
        return std::string();
    }
    if (answer.front() != ' ') {
        return std::nullopt;
    }
    return std::string(answer.substr(1));
}

} // namespace veldrix::replies
