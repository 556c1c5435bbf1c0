// diff: a list against the scanner, each channel whose frequency (or, where the list
// names it, tag) differs, and the lockout and tone that the list gives otherwise,
// which write does not program.
#include "channels/text_forms.h"
#include "cli/commands.h"
#include "cli/comparison.h"
#include "cli/exit_codes.h"
#include "cli/transfer_support.h"

namespace veldrix::cli {

int RunDiff(Environment& env, const Invocation& in) {
    Session session(env, in);
    const LoadedList loaded = LoadList(session, in);
    if (loaded.refused()) {
        return loaded.status;
    }
    const std::vector<ListedChannel>& list = loaded.channels;
    if (int status = session.connect()) {
        return exit_code::Combine(status, StopStatus(env));
    }
    Transfers transfers(session);
    Held scanner;
    if (int status = ReadFrequencies(session, transfers, ChannelsOf(list), "comparing", scanner,
                                     TagsFor(list))) {
        return status;
    }
    const std::vector<Difference> differing = Differing(list, scanner);
    const std::vector<AttributeDifference> attributes = DifferingAttributes(list, scanner);
    // By channel, in the list's order: what write would mend, then what it would not.
    auto d = differing.begin();
    auto a = attributes.begin();
    for (const ListedChannel& listed : list) {
        if (d != differing.end() && d->listed == &listed) {
            if (d->frequency) {
                env.out << "CH" << ChannelField(listed.channel) << " list "
                        << FourDecimal(listed.mhz) << " scanner "
                        << FourDecimalUnits(scanner.units[listed.channel]) << "\n";
            }
            if (d->tag) {
                env.out << "CH" << ChannelField(listed.channel) << " tag list \"" << *listed.name
                        << "\" scanner " << HeldTag(scanner, listed.channel) << "\n";
            }
            ++d;
        }
        if (a != attributes.end() && a->listed == &listed) {
            for (const std::string& line : AttributeLines(*a)) {
                env.out << line << "\n";
            }
            ++a;
        }
    }
    // Only what write programs counts: a write cannot mend the rest, and a diff right
    // after it must not look as if the write had failed.
    if (differing.empty()) {
        env.out << "all " << list.size() << " channels are equal";
    } else {
        env.out << differing.size() << " of " << list.size() << " channels differ";
    }
    if (!attributes.empty()) {
        env.out << " in what write programs; " << AttributesNote(attributes);
    }
    env.out << "\n";
    env.out.flush();
    return differing.empty() ? exit_code::kDone : exit_code::kNotDone;
}

} // namespace veldrix::cli
