// veldrix-cli: the scanner from a terminal, a script or a machine without a display.
#include "cli/commands.h"
#include "cli/connection_plan.h"
#include "cli/port_links.h"
#include "cli/stdio_files.h"
#include "cli/system.h"
#include "cli/terminal_text.h"
#include "platform/port_holder.h"
#include "platform/qt/device_port.h"
#include "platform/qt/qt_pacer.h"
#include "platform/qt/qt_program_settings_store.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/std/std_files.h"
#include "platform/std/wall_clock.h"

#include <QCoreApplication>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef VELDRIX_VERSION
// A build that defines the version itself keeps its own; this value stands in otherwise, and Run
// receives it.
#define VELDRIX_VERSION "0"
#endif

int main(int argc, char** argv) {
    using namespace veldrix;
    using namespace veldrix::cli;

    WritesFailInsteadOfEnding();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("VELDRIX");
    QCoreApplication::setOrganizationName("VELDRIX");

    const Parsed parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));

    SignalStop stop;
    QtProgramSettingsStore own("veldrix-cli", "Connection");
    // The port the run's device names (a network device kept from the last run
    // included), chosen as the Session names it.
    std::optional<net::DeviceText> device;
    if (const auto* in = std::get_if<Invocation>(&parsed)) {
        if (const std::optional<std::string> text = DeviceToOpen(*in, ReadKeptConnection(own))) {
            device = net::ParseDeviceText(*text).device;
        }
    }
    const std::unique_ptr<SerialPort> serial =
        PortForDevice(device, PortsFolder(), [&stop] { return stop.count() > 0; });
    QtPacer pacer;
    StdFiles disk;
    ResultsStream results(stdout);
    StdioFiles files(disk, std::cin, results);
    QtSettingsStore store;
    ReadOnlySettings settings(store, WindowSettingsPassedOver());
    SystemTerminal terminal;

    Environment env{*serial,
                    pacer,
                    files,
                    settings,
                    terminal,
                    stop,
                    SystemSerialDevices,
                    PortsFolder(),
                    kSerialByIdFolder,
                    BackupFolder(),
                    LocalTimeNow,
                    results,
                    std::cerr};
    env.ownSettings = &own;
    env.utcOffset = UtcOffsetNow;
    env.tagLog = TagLogPath();
    // A lock names the device that was opened: the one a link leads to.
    env.portHolder = [](const std::string& device) {
        return FindPortHolder(LocalDevicePath(device));
    };
    env.leftLock = [](const std::string& device) { return FindLeftLock(LocalDevicePath(device)); };
    env.portFor = [&stop](const std::string& device) {
        return PortForDevice(net::ParseDeviceText(device).device, PortsFolder(),
                             [&stop] { return stop.count() > 0; });
    };
    std::optional<EscapedOutput> shown;
    if (terminal.outputIsTerminal()) {
        shown.emplace(results);
    }
    const int status = Run(env, parsed, VELDRIX_VERSION);
    shown.reset(); // what it holds goes out before the results are counted
    return EndOfResults(results, std::cerr, status);
}
