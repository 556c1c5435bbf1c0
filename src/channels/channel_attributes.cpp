/*
 * Reads a scanner's fixed-width channel line into fields, writes fields back as such a line, and
 * reads just the channel number from the start of a text. The strict reader calls the prefix
 * reader twice, once in its layout check and once for the number, so both agree on what a channel
 * prefix is. Digits are checked before they are converted, because the conversion itself checks
 * nothing.
 */
#include "channels/channel_attributes.h"

#include "channels/scanner.h"
#include "channels/text_forms.h"

namespace veldrix {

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

// Expects text that has passed Digits and is short: the longest run converted here, the frequency
// in columns 6 to 13, stays below 100000000 and fits a 32-bit long.
long Number(std::string_view digits) {
    long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<ChannelLineFields> ParseChannelLine(std::string_view line) {
    //           1         2         3
    // 0123456789012345678901234567890123
    // C007 F01465250 TF DF LN AF RF N000
    constexpr std::string_view kLetters = "TDLAR";
    constexpr std::size_t kLength = 34;
    constexpr std::size_t kFirstFlag = 14;
    // The length is tested first, since substr throws when its start lies past the end of a short
    // line.
    if (line.size() != kLength || !ChannelLineNames(line) || line.substr(4, 2) != " F" ||
        !Digits(line.substr(6, scanner::kFrequencyDigits)) || line.substr(29, 2) != " N" ||
        !Digits(line.substr(31, 3))) {
        return std::nullopt;
    }
    bool on[kLetters.size()] = {};
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        // Each flag takes three columns: for L, i is 2 and at is 20, so the letter stands at 21
        // and its N or F at 22.
        const std::size_t at = kFirstFlag + 3 * i;
        if (line[at] != ' ' || line[at + 1] != kLetters[i] ||
            (line[at + 2] != 'N' && line[at + 2] != 'F')) {
            return std::nullopt;
        }
        on[i] = line[at + 2] == 'N';
    }
    const int channel = *ChannelLineNames(line);
    // The prefix reader checks digits but no range, so C000 gets this far.
    if (channel < 1 || channel > scanner::kChannels) {
        return std::nullopt;
    }
    ChannelLineFields fields;
    fields.channel = channel;
    fields.units = Number(line.substr(6, scanner::kFrequencyDigits));
    fields.attributes = {on[0], on[1], on[2],
                         on[3], on[4], static_cast<int>(Number(line.substr(31, 3)))};
    return fields;
}

std::string ChannelLineText(const ChannelLineFields& fields) {
    const auto flag = [](char letter, bool on) {
        return std::string(" ") + letter + (on ? 'N' : 'F');
    };
    const ChannelAttributes& a = fields.attributes;
    return "C" + ZeroPad(fields.channel, scanner::kChannelDigits) + " F" +
           ZeroPad(fields.units, scanner::kFrequencyDigits) + flag('T', a.trunk) +
           flag('D', a.delay) + flag('L', a.lockout) + flag('A', a.attenuator) +
           flag('R', a.record) + " N" + ZeroPad(a.tone, 3);
}

std::optional<int> ChannelLineNames(std::string_view line) {
    // 01234
    // C007 F...
    const std::size_t digits = scanner::kChannelDigits;
    if (line.size() < digits + 2 || line[0] != 'C' || !Digits(line.substr(1, digits)) ||
        line[digits + 1] != ' ') {
        return std::nullopt;
    }
    return static_cast<int>(Number(line.substr(1, digits)));
}

} // namespace veldrix
