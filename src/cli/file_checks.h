#pragma once
// What is checked of the files a command names before anything is touched: that no
// file it writes is another file of the same command line, and that a file can be
// made where it is to go.

#include "cli/environment.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veldrix::cli {

// One file named on a command line, and what it is for ("the list", "the backup").
struct NamedFile {
    std::string role;
    std::string path;
    bool written = false; // the command writes it (and, when not whole, its .partial)
};

// Whether two paths name one file: the same device and inode where both exist, the
// same absolute path, its links resolved as far as it exists, otherwise.
bool SameFile(const std::string& a, const std::string& b);

using SameFileTest = std::function<bool(const std::string&, const std::string&)>;

// The first file written that is also another of `files` (or whose partial name is),
// in words: "the backup is the list: /home/u/vhf.txt". Standard input and output
// ("-") are no file.
std::optional<std::string> Clash(const std::vector<NamedFile>& files,
                                 const SameFileTest& same = SameFile);

// Whether a new file can be made in place of `path` (replace) or at it where nothing is
// yet (place), found by making one beside it and removing it again: `path` itself is
// not touched. The failure is said; false then.
bool CanReplace(Environment& env, const std::string& path);
bool CanPlace(Environment& env, const std::string& path);

// When `path` is a symbolic link, what it is in words for a refusal to write there:
// "out.csv is a symbolic link to real.csv: veldrix-cli writes no file through a link
// ..."; nullopt when it is none.
std::optional<std::string> LinkRefusal(const std::string& path);

} // namespace veldrix::cli
