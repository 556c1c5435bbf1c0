/*
 * Turns a parsed command line into an exit status. Help and version text go to the results stream,
 * a usage error to the error stream with a hint, and an invocation to the function in its
 * command's row, whose status is returned unchanged.
 */
#include "cli/command_rows.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"

namespace veldrix::cli {

int Run(Environment& env, const Parsed& parsed, const std::string& version) {
    if (const auto* help = std::get_if<HelpRequest>(&parsed)) {
        env.out << (help->command ? CommandHelp(*help->command) : ProgramHelp());
        env.out.flush();
        return exit_code::kDone;
    }
    if (std::holds_alternative<VersionRequest>(parsed)) {
        env.out << kProgram << " " << version << "\n";
        env.out.flush();
        return exit_code::kDone;
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        Say(env.err, error->message);
        Say(env.err, error->command ? "try 'veldrix-cli " +
                                          std::string(CommandName(*error->command)) + " --help'"
                                    : std::string("try 'veldrix-cli --help'"));
        return exit_code::kUsage;
    }
    // Help, version and usage errors have returned above, so std::get finds the invocation here.
    const Invocation& in = std::get<Invocation>(parsed);
    env.program = version;
    return RowOf(in.command).run(env, in);
}

} // namespace veldrix::cli
