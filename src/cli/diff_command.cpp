// diff: a list against the scanner, every part of each channel the list gives that the
// scanner holds otherwise (frequency, tag, mode, lockout, delay, attenuator), and the
// tone, which write does not program, apart.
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
    // What the list gives, as write would want it of each channel given what it holds
    // now; what the list does not give is not compared.
    const WantRules rules{in.keepNames, false};
    Transfers transfers(session);
    HeldChannels scanner;
    if (int status = ReadHeld(session, transfers, Stage::Kind::Compare, ChannelsOf(list), scanner,
                              PartsToRead(list, rules))) {
        return status;
    }
    const std::vector<WantedChannel> wanted = WantAll(list, &scanner, rules);
    const std::vector<Difference> differing = Differing(wanted, scanner);
    // By channel, in the list's order: what write would mend, then what it would not.
    for (const Difference& d : differing) {
        for (const std::string& line : DiffLines(d, scanner)) {
            env.out << line << "\n";
        }
    }
    // Only what write programs counts: a write cannot mend the rest, and a diff right
    // after it must not look as if the write had failed.
    const std::size_t programmed = ProgrammedDifferences(differing).size();
    if (programmed == 0) {
        env.out << "all " << list.size() << " channels are equal";
    } else {
        env.out << programmed << " of " << list.size() << " channels differ";
    }
    env.out << " (compared: " << WhatIsCompared(wanted) << ")";
    if (const std::string note = NotProgrammedNote(differing); !note.empty()) {
        env.out << "; " << note;
    }
    env.out << "\n";
    env.out.flush();
    return programmed == 0 ? exit_code::kDone : exit_code::kNotDone;
}

} // namespace veldrix::cli
