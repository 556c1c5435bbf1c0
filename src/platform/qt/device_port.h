#pragma once
// Opening "a device text", for every program that takes one (veldrix-cli, the Desk):
// one function chooses the port for it.

#include "platform/net/device_text.h"
#include "platform/serial_port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veldrix {

// The port for `device`: none, the numbered ports as the window has them (the COMn
// links of `portsFolder`); a path, that serial device (the one a link leads to, so
// that the lock taken on opening is the device's own, as the window's ports do);
// tcp:// or rfc2217://, a connection to the machine that serves the scanner, whose
// waits end when `stop` holds.
std::unique_ptr<SerialPort> PortForDevice(const std::optional<net::DeviceText>& device,
                                          const std::string& portsFolder,
                                          std::function<bool()> stop = {});

// The device to open for a path: the device a link leads to; the path made absolute
// when it leads nowhere (opening says it is missing).
std::string LocalDevicePath(const std::string& path);

} // namespace veldrix
