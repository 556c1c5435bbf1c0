#pragma once
// Who holds a serial device's lock: a serial program (VELDRIX's window, veldrix-cli, a
// terminal program) locks a device it opens with a lock file named after it, and one
// that finds the lock taken says only that it could not lock it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrix {

struct PortHolder {
    long pid = 0;
    std::string program; // as the lock file names it ("VELDRIX", "veldrix-cli", "minicom")
    std::string command; // the process's own name, where it can be seen ("veldrix")
};

// The lock file's name for `device`: "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for
// /dev/pts/3 (the part after /dev/, each / as _).
std::string LockFileName(std::string_view device);

// A lock file's text: the process number on its first line, the program's name on the
// second (the form Qt writes; a UUCP lock holds the number alone); nullopt when the
// first line holds no number.
std::optional<PortHolder> ReadLockFile(std::string_view text);

// The folders serial programs keep their locks in, in the order they are looked in.
const std::vector<std::string>& LockFolders();

// The holder of `device`'s lock, when a lock names a process that is still there;
// nullopt otherwise (no lock, a stale one, a system without them).
std::optional<PortHolder> FindPortHolder(const std::string& device,
                                         const std::vector<std::string>& folders = LockFolders());

// A lock left by a process that has ended. The next program to open the device removes
// it, unless it may not: a lock of another user in a folder where each may remove only
// their own (/run/lock) keeps the device locked until its owner removes it.
struct LeftLock {
    std::string path;
    long pid = 0;
    std::string program; // as the lock file names it
    bool others = false; // another user's
};

// The first lock of `device` whose process has ended; nullopt when there is none.
std::optional<LeftLock> FindLeftLock(const std::string& device,
                                     const std::vector<std::string>& folders = LockFolders());

} // namespace veldrix
