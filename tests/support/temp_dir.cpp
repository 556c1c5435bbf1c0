/*
 * Gives each TempDir object a new folder under the system's temporary folder and removes it with
 * its contents in the destructor. file() and write() work inside that folder, while the static
 * write_to() and read() take any path.
 */
#include "temp_dir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace veldrix::testing {

TempDir::TempDir() {
    // Tells apart the folders of one process, even across threads; the random number tells apart
    // processes running side by side.
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate =
            base / ("veldrix-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // Returns false for a folder that already exists, so a name in use is not shared: the loop
        // tries another.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    // The error_code overloads report failure without throwing a filesystem_error, which must not
    // leave a destructor.
    std::error_code ec;
    // Give back write permission first so read-only fixtures can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // The iterator yields only what is inside path_, so the folder itself needs its own call.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const {
    return (path_ / name).string();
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

} // namespace veldrix::testing
