/*
 * Gives a test a folder of its own, with exact reading and writing of files, and clears it away at
 * the end. It also lets a test see permission bits enforced when it runs as root: AsFileOwner()
 * asks PermissionsAreIgnored() first, calls the body directly if the bits already hold, and on
 * Linux otherwise moves it to a thread that has dropped the overriding capabilities.
 */
#include "temp_dir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#ifndef _WIN32
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

namespace veldrix::testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate =
            base / ("veldrix-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // True only if this call made the folder, so one that already exists is never taken over;
        // the loop then tries another name.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    // Errors are collected here and dropped, because an exception leaving a destructor would end
    // the test program.
    std::error_code ec;
    // Give back write permission first so read-only fixtures can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Done before the iterator moves on, since moving on opens a subfolder, which needs these
        // rights.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const {
    // As the system writes paths, so that it compares with what the program says.
    return (path_ / name).make_preferred().string();
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    std::string p = file(name);
    write_to(p, bytes);
    return p;
}

void TempDir::write_to(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string too, so the result alone does not tell it
// from an empty file.
std::string TempDir::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool PermissionsAreIgnored() {
#ifdef _WIN32
    return true;
#else
    return geteuid() == 0;
#endif
}

namespace {

#ifdef __linux__
// Drops the calling thread's rights to pass a file's permission bits, effective and
// permitted (access() as root goes by the permitted ones), for good.
bool DropPermissionOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // The present sets are read first, so that clearing three bits leaves the thread's other
    // capabilities alone. The 0 in the header means the calling thread.
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // The sets are arrays of 32-bit words: CAP_FOWNER, number 3, is bit 3 of word 0.
        const unsigned bit = 1u << (capability % 32);
        data[capability / 32].effective &= ~bit;
        data[capability / 32].permitted &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}
#endif

} // namespace

bool AsFileOwner(const std::function<void()>& body) {
    if (!PermissionsAreIgnored()) {
        body();
        return true;
    }
#ifdef __linux__
    bool ran = false;
    // `body` runs on another thread here: an exception that leaves it ends the program instead of
    // reaching the caller, and thread-local state is not the caller's. The join makes it finish
    // before `ran` is read, so it may use the caller's locals by reference.
    std::thread owner([&] {
        if (DropPermissionOverride()) {
            body();
            ran = true;
        }
    });
    owner.join();
    return ran;
#else
    return false;
#endif
}

} // namespace veldrix::testing
