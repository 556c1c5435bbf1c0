#pragma once
// The subcommands of veldrix-cli. Each returns the exit status and has said why
// on standard error when it is not 0.

#include "cli/arguments.h"
#include "cli/environment.h"

namespace veldrix::cli {

int RunPorts(Environment& env, const Invocation& in);
int RunProbe(Environment& env, const Invocation& in);
int RunSend(Environment& env, const Invocation& in);
int RunClear(Environment& env, const Invocation& in);
int RunRead(Environment& env, const Invocation& in);
int RunCheck(Environment& env, const Invocation& in);
int RunWrite(Environment& env, const Invocation& in);
int RunRestore(Environment& env, const Invocation& in);
int RunDiff(Environment& env, const Invocation& in);
int RunBackups(Environment& env, const Invocation& in);
int RunMonitor(Environment& env, const Invocation& in);
int RunActivity(Environment& env, const Invocation& in);
int RunTag(Environment& env, const Invocation& in);

// Runs what the arguments ask: a command, help, the version, or a usage error.
int Run(Environment& env, const Parsed& parsed, const std::string& version);

} // namespace veldrix::cli
