/*
 * Writes channels one by one, in the chosen list form, into a file the caller has opened, and
 * tallies what that form cannot hold. start() goes first, since it puts the header of a CSV form.
 * For a CSV form, add() turns the scanner's answers into a ScannerChannel, counts what is left out
 * and writes the row through put(); for TXT it builds the line straight from the answer and counts
 * nothing. LeftOutLine puts such a tally into words.
 */
#include "cli/list_output.h"

#include "channels/not_programmed.h"
#include "channels/text_forms.h"
#include "link/channel_answers.h"

#include <utility>
#include <vector>

namespace veldrix::cli {

// An answer that parses but names another channel is turned down too: a line for channel 8 does
// not pass as the answer for channel 7.
bool IsOwnChannelLine(const ReadChannel& read) {
    const std::optional<replies::ChannelLine> line = replies::ReadChannelLine(read.reply);
    return line && line->channel == read.channel;
}

ScannerChannel AsScannerChannel(const ReadChannel& read) {
    ScannerChannel channel;
    channel.channel = read.channel;
    // Otherwise the frequency, flags and tone keep their defaults, while the tag below is taken
    // either way. The check has parsed this same reply, so `line` holds a value here.
    if (IsOwnChannelLine(read)) {
        const std::optional<replies::ChannelLine> line = replies::ReadChannelLine(read.reply);
        const ChannelAttributes& a = line->attributes;
        channel.units = line->units;
        channel.lockout = a.lockout;
        channel.trunk = a.trunk;
        channel.delay = a.delay;
        channel.attenuator = a.attenuator;
        channel.record = a.record;
        channel.tone = a.tone;
        channel.mode = read.mode;
        // A time is given only when the channel's own delay flag is set and the separate delay
        // answer is present and on.
        channel.delayTime =
            a.delay && read.delay && read.delay->on ? read.delay->time : std::nullopt;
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
    const ScannerChannel scanner = AsScannerChannel(channel);
    const std::string row = ListRow(format_, scanner);
    // Counted before the empty row is passed over, so a channel that gets no row still adds to the
    // tally.
    CountLeftOut(KeepsOf(format_), PartsHeldBy(scanner), leftOut_);
    if (row.empty()) {
        return std::nullopt; // CHIRP lists no empty channel
    }
    return put(row);
}

std::string LeftOutLine(const std::string& name, ListFormat format, const LeftOutParts& parts) {
    if (format == ListFormat::Txt ||
        parts.trunk + parts.delay + parts.attenuator + parts.record + parts.tone == 0) {
        return {};
    }
    std::vector<std::string> said;
    for (const auto& [count, what] :
         {std::pair{parts.trunk, "the trunk flag"}, std::pair{parts.delay, "the delay"},
          std::pair{parts.attenuator, "the attenuator flag"},
          std::pair{parts.record, "the record flag"},
          std::pair{parts.tone, "the tone code above 142"}}) {
        if (count > 0) {
            // Only the first part carries the noun: 3 delays and 1 record flag give "the delay of
            // 3 channels" and "the record flag of 1".
            said.push_back(std::string(what) + " of " + std::to_string(count) +
                           (said.empty() ? (count == 1 ? " channel" : " channels") : ""));
        }
    }
    const char* form = format == ListFormat::Chirp ? "CHIRP's CSV" : "rigmem's file";
    return name + ": " + form + " has no place for " + WordList(said, " and ") +
           ": not in it (a backup keeps every flag: veldrix-cli backups --take)";
}

} // namespace veldrix::cli
