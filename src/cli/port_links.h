#pragma once
// The window's COMn links (~/.config/VELDRIX/ports/COMn -> a serial device), and the
// stable names udev gives serial devices (/dev/serial/by-id/...).

#include "platform/failure.h"

#include <optional>
#include <string>
#include <vector>

namespace veldrix::cli {

inline constexpr const char* kSerialByIdFolder = "/dev/serial/by-id";

struct PortLink {
    int port = 0;
    std::string target;        // as the link holds it
    bool targetExists = false; // the target (followed to the end) is there
};

// The links COM1..COM32 of `portsFolder` that exist, by port number. Other names
// and anything that is not a link are left out.
std::vector<PortLink> ListPortLinks(const std::string& portsFolder);

// The entry of `byIdFolder` that leads to the same device as `device`, if any
// (the first by name when several do).
std::optional<std::string> StableName(const std::string& device, const std::string& byIdFolder);

struct LinkMade {
    std::string target;    // what the link now points at
    bool replaced = false; // a link was there before
};

struct LinkResult {
    LinkMade made;
    MaybeFailure failure;
};

// Makes `portsFolder`/COM`port` point at `device`, by its stable name when it has
// one. `device` must be an existing character device. An existing link is
// replaced in one step; anything else at that name is never touched.
LinkResult MakePortLink(const std::string& portsFolder, int port, const std::string& device,
                        const std::string& byIdFolder);

// Removes the link COM`port`; fails when there is none or the name is not a link.
MaybeFailure RemovePortLink(const std::string& portsFolder, int port);

std::string PortLinkPath(const std::string& portsFolder, int port);

// The device port `port` opens, for messages: where its COMn link leads (as the link
// holds it when that is missing), else /dev/ttyS(port-1); COMn on Windows.
std::string PortDevice(const std::string& portsFolder, int port);

} // namespace veldrix::cli
