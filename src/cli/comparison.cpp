/*
 * Turns the differences a comparison found into lines of text, and fetches the held channels they
 * are set against. Each Difference points to the wanted channel and lists the parts that differ;
 * the held side is looked up by channel number in the same HeldChannels. IsProgrammed splits the
 * parts: the line builders and the closing note each take one side of that split or mark it.
 */
#include "cli/comparison.h"

#include "channels/not_programmed.h"
#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "link/channel_answers.h"

#include <algorithm>

namespace veldrix::cli {

namespace {

constexpr const char* kNotProgrammed = ", not programmed by veldrix-cli";

std::string Channel(int channel) {
    return "CH" + ChannelField(channel);
}

} // namespace

// Parts that are not programmed are skipped, since nothing was sent for them; a difference made up
// of such parts alone gives no lines.
std::vector<std::string> DifferenceLines(const Difference& difference, const HeldChannels& held,
                                         const std::string& done) {
    const WantedChannel& w = *difference.wanted;
    const HeldChannel& h = HeldFor(held, w.channel);
    std::vector<std::string> lines;
    for (ChannelPart part : difference.parts) {
        if (!IsProgrammed(part)) {
            continue;
        }
        const std::string holds = ", scanner holds " + HeldText(h, part);
        if (part == ChannelPart::Frequency) {
            lines.push_back(ListLine(w.channel, w.listed->mhz) + " " + done + holds);
        } else {
            lines.push_back(Channel(w.channel) + " " + PartName(part) + " " + WantedText(w, part) +
                            " " + done + holds);
        }
    }
    return lines;
}

std::vector<std::string> DiffLines(const Difference& difference, const HeldChannels& held) {
    const WantedChannel& w = *difference.wanted;
    const HeldChannel& h = HeldFor(held, w.channel);
    std::vector<std::string> lines;
    for (ChannelPart part : difference.parts) {
        std::string line = Channel(w.channel) + " ";
        if (part == ChannelPart::Frequency) {
            line += "list " + FourDecimal(w.listed->mhz);
        } else {
            line += std::string(PartName(part)) + " list " + WantedText(w, part);
        }
        line += " scanner " + HeldText(h, part);
        lines.push_back(IsProgrammed(part) ? line : line + kNotProgrammed);
    }
    return lines;
}

// Filters the parts into a second Difference on the same wanted channel, so the wording stays that
// of DiffLines. With no such part the result is empty.
std::vector<std::string> UnprogrammedLines(const Difference& difference, const HeldChannels& held) {
    Difference otherwise{difference.wanted, {}};
    std::copy_if(difference.parts.begin(), difference.parts.end(),
                 std::back_inserter(otherwise.parts),
                 [](ChannelPart part) { return !IsProgrammed(part); });
    return DiffLines(otherwise, held);
}

// Part names are gathered once each, channels once per difference. Tone differing on channels 2
// and 3 gives one word and two channels, hence "channels" but "it".
std::string NotProgrammedNote(const std::vector<Difference>& differing) {
    std::vector<std::string> words;
    std::vector<int> channels;
    for (const Difference& d : differing) {
        bool any = false;
        for (ChannelPart part : d.parts) {
            if (IsProgrammed(part)) {
                continue;
            }
            any = true;
            if (std::find(words.begin(), words.end(), PartName(part)) == words.end()) {
                words.push_back(PartName(part));
            }
        }
        if (any) {
            channels.push_back(d.wanted->channel);
        }
    }
    if (channels.empty()) {
        return {};
    }
    const bool one = channels.size() == 1;
    return "the " + WordList(words, " or ") + (one ? " of channel " : " of channels ") +
           ChannelRanges(channels) + " differs from the list: veldrix-cli does not program " +
           (words.size() == 1 ? "it" : "them");
}

// The channels are moved out before the outcome is looked at, so `read` is replaced even when the
// status is not 0; callers must test the status first. A transfer that ran to its end can still
// fail, through CheckAnswered on its findings.
int ReadHeld(Session& session, Transfers& transfers, Stage::Kind kind,
             const std::vector<int>& channels, HeldChannels& read, const ReadParts& parts) {
    HeldRead done = veldrix::ReadHeld(transfers, kind, channels, parts);
    read = std::move(done.held);
    if (done.read.outcome.end == TransferOutcome::End::Done) {
        return CheckAnswered(session, done.read.findings);
    }
    return ReportEnd(session, done.read.outcome);
}

} // namespace veldrix::cli
