#pragma once
// Where a program that takes a port or a device (veldrix-cli, the Desk) looks for the
// scanner, and what it keeps of where it found it: its own port and speed, in
// veldrix-cli's settings, which both programs share. The window's settings are never
// written; its saved port is only where a first run starts.

#include "platform/net/device_text.h"
#include "platform/settings_store.h"

#include <optional>
#include <string>
#include <vector>

namespace veldrix {

// Where the user said the scanner is: --port N, --device PATH, --baud; nothing said:
// where it was found last.
struct ConnectionWanted {
    std::optional<int> port;           // 1..32
    std::optional<std::string> device; // a path, tcp://HOST:PORT or rfc2217://HOST:PORT
    std::optional<int> baud;           // 9600 or 19200; nullopt: auto
    bool operator==(const ConnectionWanted&) const = default;
};

// What the last run that found the scanner kept.
struct KeptConnection {
    std::string port;        // as the window numbers it ("3"); empty when none is kept
    std::optional<int> baud; // 9600 or 19200
    // A network device it was found on last ("rfc2217://box:2001"), which a run
    // without --port or --device goes to; empty when none is kept.
    std::string device;
    bool operator==(const KeptConnection&) const = default;
};

// What the settings hold that is no port or speed ("Port=abc"), as it stands there;
// each passed over, and said.
struct UnreadConnection {
    std::optional<std::string> port;
    std::optional<std::string> baud;
};

inline constexpr const char* kKeptPortKey = "Port";
inline constexpr const char* kKeptBaudKey = "Baud";
inline constexpr const char* kKeptDeviceKey = "Device";
// The store that holds them: veldrix-cli's settings file and its section.
inline constexpr const char* kKeptProgram = "veldrix-cli";
inline constexpr const char* kKeptSection = "Connection";

// A port number as the window takes it, 1..32, digits alone; nullopt for anything else.
std::optional<int> PortNumber(const std::string& text);

// A value that is not one of these reads as none kept, and is put in `unread` (a
// device: one that is not a network one is none kept, and not said).
KeptConnection ReadKeptConnection(SettingsStore& store, UnreadConnection* unread = nullptr);
// Writes the values of `now` that differ from `before`; nothing when none does. A
// device no longer kept is written empty.
void KeepConnection(SettingsStore& store, const KeptConnection& before, const KeptConnection& now);

// The device a run opens: --device's; without --port or --device, the network device
// kept. None: a numbered port. The program chooses its port by it, and the run names
// it so.
std::optional<std::string> DeviceToOpen(const ConnectionWanted& in, const KeptConnection& kept);

// The network device `in` names, if it names one.
std::optional<net::DeviceText> NetworkDevice(const ConnectionWanted& in);

struct ConnectionPlan {
    std::string portText;   // the port as the window's OPEN reads its box
    std::vector<int> bauds; // the speeds to try, in order
};

// The port: --port or --device, else the kept one, else the window's saved one. The
// speed: --baud's; without it (or with auto) the kept one and then the other, 9600
// (the scanner's from the factory) first when none is kept. A raw network port is
// tried once: its speed is set where the scanner is.
ConnectionPlan PlanConnection(const ConnectionWanted& in, const KeptConnection& kept,
                              const std::string& windowPort);

// What a run keeps once the scanner answered at `baud` on `portText`: a port given
// as a device path is not kept (the port kept stays); a network device is kept, and
// a port given by number forgets it. The speed is kept, but for a raw network port's,
// which is not this side's to set.
KeptConnection Found(const ConnectionWanted& in, const KeptConnection& kept,
                     const std::string& portText, int baud);

} // namespace veldrix
