#include "platform/clean_port.h"

#include "platform/net/network_timing.h"

#include <algorithm>

namespace veldrix {

CleanPort::CleanPort(SerialPort& port, Pacer& pacer, int quietMs, int longestMs)
    : port_(port), pacer_(pacer), quietMs_(quietMs), longestMs_(longestMs) {
    port_.setListener(this);
}

CleanPort::~CleanPort() {
    port_.setListener(nullptr);
}

MaybeFailure CleanPort::open(int port, int baud) {
    failedOpen_ = false;
    openFailure_ = port_.open(port, baud);
    if (openFailure_) {
        return openFailure_;
    }
    draining_ = true;
    openFailure_ = drain();
    draining_ = false;
    if (openFailure_) {
        failedOpen_ = true;
        (void)port_.close();
    }
    return openFailure_;
}

MaybeFailure CleanPort::drain() {
    if (MaybeFailure failure = port_.discardInput()) {
        return failure;
    }
    const std::int64_t start = pacer_.nowMs();
    // Over a network what the scanner still sends is a round trip later on its way.
    const std::int64_t later = std::int64_t{net::kRoundTripsAllowed} * port_.roundTripMs();
    std::int64_t quietSince = start;
    for (;;) {
        const std::int64_t end =
            std::min(quietSince + quietMs_ + later, start + longestMs_ + later);
        if (pacer_.nowMs() >= end) {
            return std::nullopt;
        }
        pacer_.waitForEvents(end);
        // A device gone meanwhile has closed the port: reading says so.
        ReadResult read = port_.readAll();
        if (read.failure) {
            return read.failure;
        }
        if (!read.text.empty()) {
            quietSince = pacer_.nowMs();
        }
    }
}

void CleanPort::OnComm() {
    // While draining, the loop reads what came.
    if (!draining_ && listener_ != nullptr) {
        listener_->OnComm();
    }
}

void CleanPort::OnDeviceLost() {
    // A loss while open() drained the port is that open's failure, even when the
    // news comes later: the connection never was.
    if (draining_ || failedOpen_) {
        return;
    }
    if (listener_ != nullptr) {
        listener_->OnDeviceLost();
    }
}

} // namespace veldrix
