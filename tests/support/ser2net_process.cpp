/*
 * Starts ser2net as a child process of a test and finds out when it is ready to take connections.
 * The constructor that is given a device picks two loopback ports, has the YAML built for them and
 * may go round several times; the other takes the caller's configuration and port as they are and
 * tries once. Both end in run(), which writes the configuration, starts the child and polls the
 * kernel's socket table until the wanted ports listen. The outcome is kept in serving_, so a
 * caller has to look there before it connects.
 */
#include "ser2net_process.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace veldrix::testing {

namespace fs = std::filesystem;

std::string Ser2netProgram() {
    for (const char* path : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"}) {
        if (::access(path, X_OK) == 0) {
            return path;
        }
    }
    return {};
}

std::string MissingSer2netText() {
    return "ser2net is not installed (Debian's package ser2net: scripts/setup-debian.sh "
           "installs it)";
}

// Binding to port 0 makes the kernel choose a free port, and getsockname reads back which one it
// chose. The socket is closed again before the return, so the number is free but not reserved. 0
// means that no port could be had.
int FreeLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

bool Listening(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot;
        std::string local;
        std::string remote;
        std::string state;
        fields >> slot >> local >> remote >> state;
        const std::size_t colon = local.find(':');
        if (colon == std::string::npos || state != "0A") { // 0A: LISTEN
            continue;
        }
        // The local column is address:port in hexadecimal: "0100007F:1F90" gives 0x1F90, which is
        // port 8080.
        if (std::strtol(local.substr(colon + 1).c_str(), nullptr, 16) == port) {
            return true;
        }
    }
    return false;
}

// Both connections get the same connector and options, so the two ports lead to one device and
// differ only in the protocol spoken. `options` is pasted in as it stands, right before the next
// key, so it must bring its own indentation and end with a newline.
std::string Ser2netConfiguration(const std::string& device, int baud, int rawPort, int rfc2217Port,
                                 const std::string& options, bool nodelay) {
    const std::string tcp = nodelay ? "tcp(nodelay)" : "tcp";
    const std::string connector =
        "    connector: serialdev," + device + "," + std::to_string(baud) + "n81,local\n";
    const std::string extra = options.empty() ? "" : "    options:\n" + options;
    return "%YAML 1.1\n---\n"
           "connection: &raw\n"
           "    accepter: " +
           tcp + ",127.0.0.1," + std::to_string(rawPort) + "\n" + connector + extra +
           "connection: &rfc2217\n"
           "    accepter: telnet(rfc2217)," +
           tcp + ",127.0.0.1," + std::to_string(rfc2217Port) + "\n" + connector + extra;
}

Ser2netProcess::Ser2netProcess(const std::string& device, int baud, const std::string& folder,
                               const std::string& options, bool nodelay) {
    // Two free ports may be taken by someone else before ser2net binds them: try anew.
    for (int attempt = 0; attempt < 5 && !serving_; ++attempt) {
        serving_ = start(device, baud, folder, options, nodelay);
    }
}

// The caller's port is kept as the rfc2217 one, so rfc2217() gives its address; rawPort_ stays 0
// and raw() names no usable port.
Ser2netProcess::Ser2netProcess(const std::string& folder, const std::string& configuration,
                               int port)
    : rfc2217Port_(port) {
    serving_ = run(folder, configuration, {port});
}

Ser2netProcess::~Ser2netProcess() {
    process_.stop(5000);
}

bool Ser2netProcess::start(const std::string& device, int baud, const std::string& folder,
                           const std::string& options, bool nodelay) {
    if (Ser2netProgram().empty()) {
        return false;
    }
    // run() leaves the child alone when its ports do not come up in time, so an earlier attempt
    // may still have one to stop before the next starts.
    if (process_.started()) {
        process_.stop(5000);
    }
    rawPort_ = FreeLocalPort();
    rfc2217Port_ = FreeLocalPort();
    // The first socket is closed by now, so the kernel may hand out the same number twice, and the
    // two accepters cannot share one port.
    while (rfc2217Port_ == rawPort_) {
        rfc2217Port_ = FreeLocalPort();
    }
    return run(folder, Ser2netConfiguration(device, baud, rawPort_, rfc2217Port_, options, nodelay),
               {rawPort_, rfc2217Port_});
}

bool Ser2netProcess::run(const std::string& folder, const std::string& configuration,
                         const std::vector<int>& ports) {
    const std::string program = Ser2netProgram();
    if (program.empty()) {
        return false;
    }
    configuration_ = folder + "/ser2net.yaml";
    {
        // The inner block closes the stream, so the whole text is in the file before ser2net is
        // started to read it.
        std::ofstream out(configuration_, std::ios::binary | std::ios::trunc);
        out << configuration;
    }
    // -n: in the foreground, a child of the test; its pid file where a user may write.
    if (!process_.start(program, {"-n", "-c", configuration_, "-P", folder + "/ser2net.pid"})) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    // A child that has ended stops the wait early, so the next attempt need not sit out the full
    // time.
    while (std::chrono::steady_clock::now() < until && process_.running()) {
        bool all = true;
        for (int port : ports) {
            all = all && Listening(port);
        }
        if (all) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace veldrix::testing
