#include "cli/comparison.h"

#include "channels/text_forms.h"
#include "cli/exit_codes.h"
#include "cli/list_output.h"

namespace veldrix::cli {

namespace {

bool Named(const std::vector<ListedChannel>& list) {
    for (const ListedChannel& listed : list) {
        if (listed.name) {
            return true;
        }
    }
    return false;
}

} // namespace

TagReading TagsFor(const std::vector<ListedChannel>& list) {
    return Named(list) ? TagReading::Read : TagReading::Skip;
}

std::vector<Difference> Differing(const std::vector<ListedChannel>& list, const Held& scanner) {
    std::vector<Difference> differing;
    for (const ListedChannel& listed : list) {
        auto it = scanner.units.find(listed.channel);
        const bool frequency = it == scanner.units.end() || it->second != SentUnits(listed.mhz);
        bool tag = false;
        if (listed.name) {
            auto held = scanner.tags.find(listed.channel);
            tag = held == scanner.tags.end() || held->second != *listed.name;
        }
        if (frequency || tag) {
            differing.push_back({&listed, frequency, tag});
        }
    }
    return differing;
}

std::string HeldTag(const Held& scanner, int channel) {
    auto it = scanner.tags.find(channel);
    return it == scanner.tags.end() ? std::string("(no answer)") : "\"" + it->second + "\"";
}

std::vector<int> ChannelsOf(const std::vector<ListedChannel>& list) {
    std::vector<int> channels;
    for (const ListedChannel& listed : list) {
        channels.push_back(listed.channel);
    }
    return channels;
}

int ReadFrequencies(Session& session, Transfers& transfers, const std::vector<int>& channels,
                    const std::string& doing, Held& read, TagReading tags, const Keeping& keep) {
    MaybeFailure written;
    const std::string saying = tags == TagReading::Read ? doing + ", with tags," : doing;
    const TransferOutcome outcome = transfers.read(
        channels, saying,
        [&](const ReadChannel& c) {
            read.units[c.channel] = ReadUnits(c.mhz);
            if (c.tag) {
                read.tags[c.channel] = *c.tag;
            }
            read.channels.push_back(AsScannerChannel(c));
            if (keep.file != nullptr) {
                written = keep.file->writeLine(ChannelFileLine(c.channel, c.mhz, c.reply));
            }
            return written;
        },
        tags, ReadPace::InPairs);
    if (outcome.end == TransferOutcome::End::Done) {
        return CheckAnswered(session, transfers);
    }
    if (written) {
        SayFileFailure(session.env(), *written, keep.path);
        return exit_code::kFileError;
    }
    return ReportEnd(session, outcome);
}

} // namespace veldrix::cli
