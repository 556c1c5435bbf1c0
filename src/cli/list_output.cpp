/*
 * Puts channels out one at a time, as read-back text lines or as CSV rows. start() has to come
 * before the first add(), since it writes the header that the CSV formats begin with. add() hands
 * a text file the raw reply, and for CSV first turns the reply into a ScannerChannel; put() then
 * ends the line as the format wants.
 */
#include "cli/list_output.h"

#include "channels/text_forms.h"
#include "link/channel_answers.h"

namespace veldrix::cli {

bool IsOwnChannelLine(const ReadChannel& read) {
    const std::optional<replies::ChannelLine> line = replies::ReadChannelLine(read.reply);
    return line && line->channel == read.channel;
}

ScannerChannel AsScannerChannel(const ReadChannel& read) {
    ScannerChannel channel;
    channel.channel = read.channel;
    // A reply that is no channel line, or that belongs to another channel, leaves the frequency
    // and flags at their defaults; the number and tag are still filled in.
    if (IsOwnChannelLine(read)) {
        // The same reply has just been parsed with success, so the optional holds a value.
        const std::optional<replies::ChannelLine> line = replies::ReadChannelLine(read.reply);
        const ChannelAttributes& a = line->attributes;
        channel.units = line->units;
        channel.lockout = a.lockout;
        channel.trunk = a.trunk;
        channel.delay = a.delay;
        channel.attenuator = a.attenuator;
        channel.record = a.record;
        channel.tone = a.tone;
    }
    channel.name = read.tag.value_or("");
    return channel;
}

MaybeFailure ListOutput::put(const std::string& line) {
    if (format_ == ListFormat::Chirp) {
        return file_.writeLine(line); // CR LF
    }
    std::string text = line;
    text += ListLineEnd(format_);
    return file_.write(text);
}

MaybeFailure ListOutput::start() {
    if (format_ == ListFormat::Txt) {
        return std::nullopt;
    }
    return put(ListHeader(format_));
}

MaybeFailure ListOutput::add(const ReadChannel& channel) {
    if (format_ == ListFormat::Txt) {
        return file_.writeLine(ChannelFileLine(channel.channel, channel.mhz, channel.reply));
    }
    const std::string row = ListRow(format_, AsScannerChannel(channel));
    if (row.empty()) {
        return std::nullopt; // CHIRP lists no empty channel
    }
    return put(row);
}

} // namespace veldrix::cli
