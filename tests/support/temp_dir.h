#pragma once
// A private folder for one test, removed afterwards.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace veldrix::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Full path of `name` inside the folder, as text, with the system's separators.
    std::string file(std::string_view name) const;
    // Writes `bytes` exactly (no line-end conversion) and returns the full path.
    std::string write(std::string_view name, std::string_view bytes) const;
    // Writes `bytes` exactly to any path.
    static void write_to(const std::string& path, std::string_view bytes);
    // The exact bytes of a file; empty when it does not exist.
    static std::string read(const std::string& path);

private:
    std::filesystem::path path_;
};

// True where a file's permission bits cannot keep this process out: as root, and on
// Windows, which has no such bits.
bool PermissionsAreIgnored();

// Runs `body` where a file's permission bits hold for it, even as root: on Linux on a
// thread of its own that has given up root's right to pass them (a thread's
// capabilities are its own), elsewhere as it is when they hold already. False, with
// `body` not run, where they cannot be made to hold (root on another system, Windows).
bool AsFileOwner(const std::function<void()>& body);

} // namespace veldrix::testing
