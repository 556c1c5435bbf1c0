/*
 * Ties port numbers to serial devices through symbolic links in one folder, and makes, lists,
 * follows and removes those links. Nothing is remembered between calls: the folder is the only
 * record, and PortLinkPath gives the other functions the name to look up in it. Making and
 * removing look at the name itself before changing it, so that an ordinary file there is refused.
 * Refusals and failed changes come back as a Failure with a number and a text, which the caller
 * must check before using the rest of the result.
 */
#include "cli/port_links.h"

#include "channels/scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veldrix::cli {

namespace {

namespace fs = std::filesystem;

Failure FromCode(const std::error_code& ec) {
    std::string text = ec.message();
    return {ec.value(), text.empty() ? std::string("Unknown file error") : text};
}

Failure FromErrno(int number, const std::string& what) {
    return {number, what + ": " + std::strerror(number)};
}

// Both lead to the same file or device. (The library's equivalent() refuses devices.)
bool SameFile(const fs::path& a, const fs::path& b) {
#ifndef _WIN32
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so a by-id entry and the node it leads to give the same file system and
    // inode. A name that leads nowhere matches nothing.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) {
        return false;
    }
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#else
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
#endif
}

} // namespace

std::string PortLinkPath(const std::string& portsFolder, int port) {
    return (fs::path(portsFolder) / ("COM" + std::to_string(port))).string();
}

std::string PortDevice(const std::string& portsFolder, int port) {
#ifdef _WIN32
    (void)portsFolder;
    return "COM" + std::to_string(port);
#else
    const fs::path link = PortLinkPath(portsFolder, port);
    std::error_code ec;
    // Looks at the link without following it, so a link to an unplugged device still counts.
    // Without a link, port 1 gives /dev/ttyS0.
    if (!fs::is_symlink(fs::symlink_status(link, ec)) || ec) {
        return "/dev/ttyS" + std::to_string(port - 1);
    }
    // canonical needs the whole chain to exist; when it fails, the text held by the link is still
    // worth showing.
    const fs::path device = fs::canonical(link, ec);
    return ec ? fs::read_symlink(link, ec).string() : device.string();
#endif
}

std::vector<PortLink> ListPortLinks(const std::string& portsFolder) {
    std::vector<PortLink> links;
    for (int port = scanner::kMinPort; port <= scanner::kMaxPort; ++port) {
        const fs::path path = PortLinkPath(portsFolder, port);
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) {
            continue;
        }
        PortLink link;
        link.port = port;
        link.target = fs::read_symlink(path, ec).string();
        // Here the link is followed: an unplugged device keeps its entry, with targetExists false.
        link.targetExists = fs::exists(fs::status(path, ec));
        links.push_back(link);
    }
    return links;
}

std::optional<std::string> StableName(const std::string& device, const std::string& byIdFolder) {
    std::error_code ec;
    std::vector<fs::path> names;
    // A folder that is missing or cannot be read sets ec and ends the loop, which gives no stable
    // name rather than a failure.
    for (fs::directory_iterator it(byIdFolder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the choice the same on each run.
    std::sort(names.begin(), names.end());
    for (const fs::path& name : names) {
        if (SameFile(name, device)) {
            return name.string();
        }
    }
    return std::nullopt;
}

LinkResult MakePortLink(const std::string& portsFolder, int port, const std::string& device,
                        const std::string& byIdFolder) {
    LinkResult result;
    std::error_code ec;
    const fs::file_status status = fs::status(device, ec);
    if (ec || !fs::exists(status)) {
        result.failure = FromErrno(ENOENT, device);
        return result;
    }
    if (!fs::is_character_file(status)) {
        result.failure = Failure{ENODEV, device + ": not a serial device"};
        return result;
    }
    const std::string link = PortLinkPath(portsFolder, port);
    const fs::file_status present = fs::symlink_status(link, ec);
    // The type decides, not ec: a free name may leave ec set, and that is the normal case for a
    // new link.
    if (fs::exists(present) && !fs::is_symlink(present)) {
        result.failure = Failure{EEXIST, link + " is not a link; it is left as it is"};
        return result;
    }
    result.made.replaced = fs::is_symlink(present);
    // The path is made absolute because a relative target would be resolved from the links'
    // folder, not from the directory the user was in.
    result.made.target = StableName(device, byIdFolder).value_or(fs::absolute(device).string());

    fs::create_directories(portsFolder, ec);
    if (ec) {
        result.failure = FromCode(ec);
        return result;
    }
    // Made under a name of its own and renamed into place, so the port is never
    // without a link, nor with a half-made one.
    std::string fresh = link + ".new";
#ifndef _WIN32
    // The process id keeps two runs at the same time from using one temporary name.
    fresh += std::to_string(::getpid());
#endif
    // A leftover of the same name would make create_symlink fail. An error here needs no check,
    // since the next call sets ec anew.
    fs::remove(fresh, ec);
    fs::create_symlink(result.made.target, fresh, ec);
    if (!ec) {
        fs::rename(fresh, link, ec);
    }
    if (ec) {
        // A second code, so that the cleanup cannot overwrite the error to be reported.
        std::error_code ignored;
        fs::remove(fresh, ignored);
        result.failure = FromCode(ec);
    }
    return result;
}

MaybeFailure RemovePortLink(const std::string& portsFolder, int port) {
    const std::string link = PortLinkPath(portsFolder, port);
    std::error_code ec;
    const fs::file_status present = fs::symlink_status(link, ec);
    if (!fs::exists(present)) {
        return Failure{ENOENT,
                       "there is no link for port " + std::to_string(port) + " (" + link + ")"};
    }
    if (!fs::is_symlink(present)) {
        return Failure{EEXIST, link + " is not a link; it is left as it is"};
    }
    // Removes the link itself; the device it points at is untouched.
    fs::remove(link, ec);
    if (ec) {
        return FromCode(ec);
    }
    return std::nullopt;
}

} // namespace veldrix::cli
