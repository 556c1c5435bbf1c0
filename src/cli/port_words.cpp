/*
 * Explains a failed port opening by matching the failure's text and number, and adds the next step
 * to take. A port in use is looked for first, and then the holder's kind, or a lock left behind,
 * chooses the advice. A missing device and a refused permission follow. A failure that fits none
 * of these gives no lines, which leaves the caller with the failure's own description.
 */
#include "cli/port_words.h"

namespace veldrix::cli {

namespace {

bool Says(const Failure& failure, const char* text) {
    return failure.description.find(text) != std::string::npos;
}

std::string Process(const PortHolder& holder) {
    return "process " + std::to_string(holder.pid);
}

// A lock whose program ended and that the opening program could not remove: fuser
// would name nobody.
std::string Left(const LeftLock& left) {
    const std::string name = left.program.empty() ? "" : " (" + left.program + ")";
    return "by its lock file alone, left by process " + std::to_string(left.pid) + name +
           ", which has ended; " +
           (left.others ? "it is another user's: 'sudo rm " + left.path + "' removes it"
                        : "'rm " + left.path + "' removes it") +
           ", then run this again";
}

// Who holds it and what to do, after "... is in use by another program: ".
std::string Holder(const std::optional<PortHolder>& holder, const std::string& device,
                   const std::optional<LeftLock>& left) {
    // A living holder goes before a left lock: removing the lock file helps only when no program
    // has the port.
    if (!holder && left) {
        return Left(*left);
    }
    if (!holder) {
        return "'fuser -v " + device + "' (package psmisc) names it; close it and run this again";
    }
    switch (KindOf(*holder)) {
    case HolderKind::Window:
        return "the VELDRIX window holds it (" + Process(*holder) +
               "); press CLOSE there, or close the window, and run this again";
    case HolderKind::Desk:
        return "VELDRIX Desk holds it (" + Process(*holder) +
               "); close its connection, and run this again";
    case HolderKind::Cli:
        return "another veldrix-cli holds it (" + Process(*holder) +
               "); let it end, or stop it, and run this again";
    case HolderKind::Other:
        break;
    }
    // The same preference as in KindOf, so the name shown is the one that was judged. With neither
    // name known, the process number stands alone.
    const std::string& name = holder->command.empty() ? holder->program : holder->command;
    return Process(*holder) + (name.empty() ? "" : " (" + name + ")") +
           " holds it; close that program, and run this again";
}

} // namespace

HolderKind KindOf(const PortHolder& holder) {
    const std::string& name = holder.command.empty() ? holder.program : holder.command;
    // The capitals count only in the program name, and only when no command is known; a command
    // must match in lower case.
    if (name == "veldrix" || (holder.command.empty() && holder.program == "VELDRIX")) {
        return HolderKind::Window;
    }
    if (name == "veldrix-desk") {
        return HolderKind::Desk;
    }
    if (name == "veldrix-cli") {
        return HolderKind::Cli;
    }
    return HolderKind::Other;
}

bool PortInUse(const Failure& failure) {
    // The text is matched because Qt's error number 2 covers both a lock held by another program
    // and a plain lack of permission. The second text is the system's for EBUSY.
    return Says(failure, "locking the device") || Says(failure, "Device or resource busy");
}

std::vector<std::string> PortNotOpenedWords(const Failure& failure, const std::string& where,
                                            const std::string& device,
                                            const std::optional<PortHolder>& holder,
                                            const std::optional<LeftLock>& left) {
    if (PortInUse(failure)) {
        // TryPort in ports_command.cpp cuts off the words up to and including "program: " by their
        // length, so a change here must be made there too.
        return {where + " is in use by another program: " + Holder(holder, device, left)};
    }
    // Qt's DeviceNotFoundError.
    if (failure.number == 1 || Says(failure, "No such file or directory")) {
        return {where + ": there is no such device; is the adapter plugged in?",
                "'veldrix-cli ports --find' looks for the scanner on every serial device and "
                "COMn link, at both speeds"};
    }
    if (Says(failure, "Permission denied")) {
        return {where + ": you may not open the device; join the group that may (dialout: "
                        "usermod -a -G dialout YOUR_NAME, as root), then log out and in again"};
    }
    return {};
}

} // namespace veldrix::cli
