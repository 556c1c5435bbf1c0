#pragma once
// A real file system of a few kilobytes, so that a full disk can be met for real.
// It is mounted in a mount namespace of this test's own, so nothing outside sees it
// and nothing is left behind if the test dies. That needs root (CI runs as root);
// elsewhere mounted() is false and whyNot() says why.

#include "temp_dir.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace veldrix::testing {

class TinyFileSystem {
public:
    explicit TinyFileSystem(std::size_t bytes);
    ~TinyFileSystem();
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    // Full path of `name` on it.
    std::string file(std::string_view name) const { return dir_.file(name); }
    std::string path() const { return dir_.path().string(); }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string whyNot_;
};

} // namespace veldrix::testing
