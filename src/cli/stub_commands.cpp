/*
 * Answers four commands with "not yet" on the error stream and status 1; neither the invocation
 * nor the scanner's port is used.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
namespace veldrix::cli {
int RunRead(Environment& env, const Invocation&) { Say(env.err, "not yet"); return 1; }
int RunWrite(Environment& env, const Invocation&) { Say(env.err, "not yet"); return 1; }
int RunRestore(Environment& env, const Invocation&) { Say(env.err, "not yet"); return 1; }
int RunDiff(Environment& env, const Invocation&) { Say(env.err, "not yet"); return 1; }
}
