/*
 * Checks on the paths of a command line, made before the command's real writing. Clash compares
 * the named files pairwise through a replaceable test, SameFile by default; CanReplace and
 * CanPlace try out the creation of a file and drop it; LinkRefusal words the refusal of a symbolic
 * link.
 */
#include "cli/file_checks.h"

#include "cli/arguments.h"
#include "cli/transfer_support.h"
#include "memory/backup_file.h"

#include <filesystem>
#include <system_error>

namespace veldrix::cli {

namespace {

namespace fs = std::filesystem;

// Uses the error_code overloads, so a path that cannot be resolved falls back to a purely textual
// normal form instead of throwing.
fs::path Resolved(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) {
        return fs::path(path).lexically_normal();
    }
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec) && !ec;
}

// The opened file is discarded, never committed, as only the possibility of making it matters
// here.
bool Check(Environment& env, const std::string& path, NewFileResult opened) {
    if (opened.failure || !opened.file) {
        SayFileFailure(env, opened.failure.value_or(failures::fileNotCreated()), path);
        return false;
    }
    opened.file->discard();
    return true;
}

} // namespace

// Two existing files are compared by identity, which also catches hard links whose paths differ.
// If one is missing or that comparison fails, the resolved paths decide.
bool SameFile(const std::string& a, const std::string& b) {
    if (Exists(a) && Exists(b)) {
        std::error_code ec;
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) {
            return same;
        }
    }
    return Resolved(a) == Resolved(b);
}

// Entries are told apart by address, not by path, so one path given in two roles is still caught.
// The partial name is tested too: writing it would overwrite another named file just as surely.
std::optional<std::string> Clash(const std::vector<NamedFile>& files, const SameFileTest& same) {
    for (const NamedFile& file : files) {
        if (!file.written || file.path == kStdio) {
            continue;
        }
        for (const NamedFile& other : files) {
            if (&other == &file || other.path == kStdio) {
                continue;
            }
            for (const std::string& written : {file.path, PartialName(file.path)}) {
                if (same(written, other.path)) {
                    return file.role + " is " + other.role + ": " + other.path;
                }
            }
        }
    }
    return std::nullopt;
}

bool CanReplace(Environment& env, const std::string& path) {
    return Check(env, path, env.files.replace(path));
}

bool CanPlace(Environment& env, const std::string& path) {
    return Check(env, path, env.files.place(path));
}

// symlink_status looks at the link itself, while status follows it; that is how a dangling link is
// told from one to a directory or a regular file.
std::optional<std::string> LinkRefusal(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) {
        return std::nullopt;
    }
    const std::string target = fs::read_symlink(path, ec).string();
    const fs::file_status at = fs::status(path, ec);
    const std::string head = path + " is a symbolic link to " + target;
    if (!fs::exists(at)) {
        return head + ", which is not there: veldrix-cli writes no file through a link";
    }
    if (!fs::is_regular_file(at)) {
        return head + ", which is not a regular file";
    }
    return head + ": veldrix-cli writes no file through a link, which would replace the file it "
                  "points to; give that file's own name";
}

} // namespace veldrix::cli
