#include "tiny_fs.h"

#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

namespace veldrix::testing {

namespace {

#ifdef __linux__
// Once per process: a mount namespace of our own whose mounts do not spread back.
const std::string& OwnMountNamespace() {
    static const std::string failure = [] {
        if (unshare(CLONE_NEWNS) != 0) {
            return std::string("unshare: ") + std::strerror(errno);
        }
        // Source and type are ignored here; named all the same for checkers.
        if (mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("making mounts private: ") + std::strerror(errno);
        }
        return std::string();
    }();
    return failure;
}
#endif

} // namespace

TinyFileSystem::TinyFileSystem(std::size_t bytes) {
#ifdef __linux__
    whyNot_ = OwnMountNamespace();
    if (!whyNot_.empty()) {
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot_ = std::string("mount: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
#else
    (void)bytes;
    whyNot_ = "only on Linux";
#endif
}

TinyFileSystem::~TinyFileSystem() {
#ifdef __linux__
    if (mounted_) {
        umount2(dir_.path().c_str(), MNT_DETACH);
    }
#endif
}

} // namespace veldrix::testing
