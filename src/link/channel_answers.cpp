#include "link/channel_answers.h"

#include "channels/scanner.h"
#include "channels/text_forms.h"

namespace veldrix::replies {

namespace {

bool Digits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

long Number(std::string_view digits) {
    long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

bool OnOff(char c) {
    return c == 'N' || c == 'F';
}

} // namespace

std::optional<ChannelLine> ReadChannelLine(std::string_view answer) {
    //           1         2         3
    // 0123456789012345678901234567890123
    // C007 F01465250 TF DF LN AF RF N000
    constexpr std::string_view kLetters = "TDLAR"; // trunk, delay, lockout, attenuator, record
    constexpr std::size_t kLength = 34;
    if (answer.size() != kLength || answer[0] != 'C' || !Digits(answer.substr(1, 3)) ||
        answer.substr(4, 2) != " F" || !Digits(answer.substr(6, 8)) ||
        answer.substr(29, 2) != " N" || !Digits(answer.substr(31, 3))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        const std::size_t at = 14 + 3 * i;
        if (answer[at] != ' ' || answer[at + 1] != kLetters[i] || !OnOff(answer[at + 2])) {
            return std::nullopt;
        }
    }
    const long channel = Number(answer.substr(1, 3));
    if (channel < 1 || channel > scanner::kChannels) {
        return std::nullopt;
    }
    ChannelLine line;
    line.channel = static_cast<int>(channel);
    line.units = Number(answer.substr(6, 8));
    line.trunk = answer[16] == 'N';
    line.delay = answer[19] == 'N';
    line.lockout = answer[22] == 'N';
    line.attenuator = answer[25] == 'N';
    line.record = answer[28] == 'N';
    line.tone = static_cast<int>(Number(answer.substr(31, 3)));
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
