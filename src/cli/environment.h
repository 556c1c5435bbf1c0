#pragma once
// Everything veldrix-cli reaches outside itself. main() fills it with the real
// system; the tests with scripted stand-ins.

#include "platform/files.h"
#include "platform/pacer.h"
#include "platform/port_holder.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/std/wall_clock.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace veldrix::cli {

// The terminal, if the program is run from one.
class Terminal {
public:
    virtual ~Terminal() = default;
    virtual bool inputIsTerminal() const = 0;
    virtual bool errorIsTerminal() const = 0;
    // One line typed on standard input, without its line end; empty at its end.
    virtual std::optional<std::string> readLine() = 0;
};

// SIGINT, SIGTERM, SIGQUIT and SIGHUP, as they come.
class StopSignal {
public:
    virtual ~StopSignal() = default;
    virtual int count() const = 0;  // how many came so far
    virtual int signal() const = 0; // the number of the first, 0 before any
};

// A serial device as the system describes it; empty texts where unknown.
struct SerialDevice {
    std::string device; // "/dev/ttyUSB0"
    std::string description;
    std::string manufacturer;
    std::string serialNumber;
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
};

struct Environment {
    SerialPort& serial;
    Pacer& pacer;
    Files& files;            // "-" is standard input or output
    SettingsStore& settings; // the window's, read only
    Terminal& terminal;
    const StopSignal& stop;
    std::function<std::vector<SerialDevice>()> serialDevices;
    std::string portsFolder;  // the COMn links
    std::string byIdFolder;   // stable device names
    std::string backupFolder; // where write saves the scanner's channels
    std::function<std::tm()> localTime;
    std::ostream& out; // results
    std::ostream& err; // messages
    // veldrix-cli's own settings: the port and speed it last found the scanner at.
    // None: nothing is kept from one run to the next.
    SettingsStore* ownSettings = nullptr;
    // The offset of local time east of UTC, in seconds, now: a backup's time says it.
    std::function<long()> utcOffset = [] { return 0L; };
    std::string program = "0"; // the program's version, which a backup records
    // The wall clock, for the times a log shows: ms since 1970 UTC (with utcOffset).
    std::function<std::int64_t()> unixMs = SystemUnixMs;
    // The log of the tags that tag replaced; empty: none is kept, and tag changes nothing.
    std::string tagLog = {};
    // Who holds a serial device's lock, when the port is in use (platform/port_holder.h).
    std::function<std::optional<PortHolder>(const std::string& device)> portHolder =
        [](const std::string&) { return std::optional<PortHolder>(); };
    // A lock of the device left by a program that has ended, when none holds it.
    std::function<std::optional<LeftLock>(const std::string& device)> leftLock =
        [](const std::string&) { return std::optional<LeftLock>(); };
    // A port of its own for another device, as --device names it: what ports --find
    // tries. Null: none can be made, and the search has only the run's port.
    std::function<std::unique_ptr<SerialPort>(const std::string& device)> portFor = {};
};

} // namespace veldrix::cli
