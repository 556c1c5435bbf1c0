#pragma once
// What the end-to-end tests through ser2net share: the skip when it is missing, the
// simulator's device by its real path, and a client that keeps a port busy.

#include "ser2net_process.h"
#include "sim_process.h"

#include <arpa/inet.h>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#define REQUIRE_SER2NET()                                                                          \
    if (::veldrix::testing::Ser2netProgram().empty()) {                                            \
        GTEST_SKIP() << ::veldrix::testing::MissingSer2netText();                                  \
    }

namespace veldrix::testing {

// ser2net is given the pseudo-terminal itself, not the link in the ports folder.
inline std::string DeviceOf(const SimProcess& sim, int port) {
    return std::filesystem::canonical(sim.portsDir() + "/COM" + std::to_string(port)).string();
}

// A client that holds a connection to a loopback port, as another program would.
class Holder {
public:
    explicit Holder(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Holder() { ::close(fd_); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool connected() const { return connected_; }

private:
    int fd_;
    bool connected_ = false;
};

} // namespace veldrix::testing
