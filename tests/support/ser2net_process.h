#pragma once
// Debian's ser2net serving a device (the simulator's pseudo-terminal) on the
// loopback, from a configuration made for it: a raw accepter and a telnet(rfc2217)
// one, each on a port that was free. POSIX only.

#include "child_process.h"

#include <string>
#include <vector>

namespace veldrix::testing {

// Where ser2net is (it lives in /usr/sbin, outside a user's PATH); empty when absent.
std::string Ser2netProgram();
// Why a test cannot run without it, for GTEST_SKIP.
std::string MissingSer2netText();

// A port on the loopback that nothing listens on now.
int FreeLocalPort();

class Ser2netProcess {
public:
    // Serves `device` at `baud` (8N1, no modem lines); its files go into `folder`.
    // `options`: more lines for each connection's options (ser2net.yaml's form);
    // `nodelay`: the accepters send each piece at once (tcp(nodelay)), not Nagle's way.
    Ser2netProcess(const std::string& device, int baud, const std::string& folder,
                   const std::string& options = {}, bool nodelay = false);
    // Serves a configuration of the caller's, whose accepter listens on `port`.
    Ser2netProcess(const std::string& folder, const std::string& configuration, int port);
    ~Ser2netProcess();
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    // Both accepters listen.
    bool serving() const { return serving_; }
    int rawPort() const { return rawPort_; }
    int rfc2217Port() const { return rfc2217Port_; }
    std::string raw() const { return "tcp://127.0.0.1:" + std::to_string(rawPort_); }
    std::string rfc2217() const { return "rfc2217://127.0.0.1:" + std::to_string(rfc2217Port_); }
    const std::string& configuration() const { return configuration_; }

    // SIGKILL: ser2net gone under its clients.
    void kill() { process_.kill(); }

private:
    bool start(const std::string& device, int baud, const std::string& folder,
               const std::string& options, bool nodelay);
    bool run(const std::string& folder, const std::string& configuration,
             const std::vector<int>& ports);

    ChildProcess process_;
    int rawPort_ = 0;
    int rfc2217Port_ = 0;
    std::string configuration_;
    bool serving_ = false;
};

// The YAML that serves `device` at `baud` on the two loopback ports.
std::string Ser2netConfiguration(const std::string& device, int baud, int rawPort, int rfc2217Port,
                                 const std::string& options = {}, bool nodelay = false);

// True once something listens on TCP `port` of 127.0.0.1 (read from /proc/net/tcp:
// looking by connecting would open the device).
bool Listening(int port);

} // namespace veldrix::testing
