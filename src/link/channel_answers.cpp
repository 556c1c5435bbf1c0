/*
 * Turns one answer, already split off, into a typed value, or nullopt when it has another form.
 * The readers share no state and need no order among them. The CR must be gone before the call:
 * the flag readers compare whole strings and would refuse it, while ReadTag would keep it in the
 * tag.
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
    // substr stops at the end of a short answer, which then compares unequal and is refused.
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
    // Only the one separating blank goes; further leading blanks stay in a tag that has text.
    answer.remove_prefix(1);
    // A tag cleared with blanks reads as blanks: no tag at all.
    if (answer.find_first_not_of(' ') == std::string_view::npos) {
        return std::string();
    }
    return std::string(answer);
}

std::optional<bool> ReadLockout(std::string_view answer) {
    if (answer == "LON" || answer == "LOF") {
        return answer == "LON";
    }
    return std::nullopt;
}

std::optional<ChannelDelay> ReadDelay(std::string_view answer) {
    // 0123456
    // DLN +2      DL +2      DLN      DLF
    if (answer == "DLF") {
        return ChannelDelay{false, std::nullopt};
    }
    if (answer == "DLN") {
        return ChannelDelay{true, std::nullopt};
    }
    // "DL +2" fails the first head, matches the second and leaves "+2". A time that is not known
    // refuses the whole answer, not just the time.
    for (std::string_view head : {"DLN ", "DL "}) {
        if (answer.substr(0, head.size()) == head) {
            if (const std::optional<DelayTime> time = DelayTimeNamed(answer.substr(head.size()))) {
                return ChannelDelay{true, time};
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ChannelMode> ReadMode(std::string_view answer) {
    // 0123
    // RM NFM
    if (answer.substr(0, 3) != "RM ") {
        return std::nullopt;
    }
    return ModeNamed(answer.substr(3));
}

std::optional<bool> ReadAttenuator(std::string_view answer) {
    if (answer == "ATN" || answer == "ATF") {
        return answer == "ATN";
    }
    return std::nullopt;
}

bool IsSquelchReport(std::string_view answer) {
    return answer == "+" || answer == "-";
}

} // namespace veldrix::replies
