/*
 * Reads single answers about a channel, through the shared line parser or by matching a prefix
 * that contains the channel's number.
 */
#include "link/channel_answers.h"

#include "channels/text_forms.h"

namespace veldrix::replies {

std::optional<ChannelLine> ReadChannelLine(std::string_view answer) {
    return ParseChannelLine(answer);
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
    // Without this check "TA C 007X" would pass as a tag of channel 7.
    if (answer.front() != ' ') {
        return std::nullopt;
    }
    return std::string(answer.substr(1));
}

} // namespace veldrix::replies
