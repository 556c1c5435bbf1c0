/*
 * Picks the port for a device text: a network one gets a connection, anything else the serial
 * port, which never sees `stop`. Without a device the serial port has only its folder.
 */
#include "platform/qt/device_port.h"

#include "platform/qt/qt_network_port.h"
#include "platform/qt/qt_serial_port.h"

#include <filesystem>

namespace veldrix {

std::unique_ptr<SerialPort> PortForDevice(const std::optional<net::DeviceText>& device,
                                          const std::string& portsFolder,
                                          std::function<bool()> stop) {
    if (device && net::IsNetwork(*device)) {
        auto port = std::make_unique<QtNetworkPort>(*device);
        port->setStop(std::move(stop));
        return port;
    }
    auto port = std::make_unique<QtSerialPort>(portsFolder);
    if (device) {
        port->setDevice(LocalDevicePath(device->path));
    }
    return port;
}

std::string LocalDevicePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // canonical follows links but fails on a missing path; with `ec` it reports that instead of
    // throwing.
    const fs::path canonical = fs::canonical(path, ec);
    if (!ec) {
        return canonical.string();
    }
    return fs::absolute(path, ec).string();
}

} // namespace veldrix
