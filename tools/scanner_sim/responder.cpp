#include "responder.h"

#include <algorithm>
#include <limits>

namespace veldrix::sim {

namespace {

// "PMnnn dddddddd" for the channel that does not take its frequency.
bool Keeps(const Faults& faults, const std::string& line) {
    if (faults.keepChannel == 0 || line.size() <= 6 || line.compare(0, 2, "PM") != 0) {
        return false;
    }
    const std::string channel = line.substr(2, 3);
    return channel.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(channel) == faults.keepChannel;
}

} // namespace

Responder::Responder(ScannerCore& core, const Options& options)
    : core_(core), options_(options), charMs_(CharMs(options.baud)), random_(options.seed) {}

void Responder::receive(double nowMs, std::string_view bytes) {
    const Faults& faults = options_.faults;
    for (char byte : bytes) {
        // A byte has arrived once its stop bit has.
        inFreeMs_ = std::max(nowMs, inFreeMs_) + charMs_;
        auto line = framer_.push(byte);
        if (!line || line->empty()) {
            continue;
        }
        if (faults.vanishAfter > 0 && commands_ >= faults.vanishAfter) {
            continue; // the scanner is going away: nothing more is read
        }
        ++commands_;
        auto reply =
            Keeps(faults, *line) ? std::optional<std::string>("OK\r") : core_.execute(*line);
        bool hit = commands_ > faults.after && commands_ % faults.every == 0;
        if (!reply || (hit && faults.silent)) {
            continue;
        }
        answer(inFreeMs_ + (hit ? faults.lateMs : 0.0), hit && faults.garbage ? garbage() : *reply);
    }
}

void Responder::answer(double doneMs, const std::string& reply) {
    double delay = options_.delayMs;
    if (options_.jitterMs > 0) {
        std::uniform_real_distribution<double> spread(-options_.jitterMs, options_.jitterMs);
        delay = std::max(0.0, delay + spread(random_));
    }
    // Answers queue behind each other; none is dropped.
    double at = std::max(doneMs + delay, outFreeMs_);
    for (char byte : reply) {
        at += charMs_;
        out_.push_back({at, byte});
    }
    outFreeMs_ = at;
}

std::string Responder::garbage() {
    std::uniform_int_distribution<int> length(1, 34);
    std::uniform_int_distribution<int> value(0, 255);
    std::string bytes;
    for (int n = length(random_); n > 0; --n) {
        char byte = static_cast<char>(value(random_));
        bytes += byte == '\r' ? '?' : byte;
    }
    bytes += '\r';
    return bytes;
}

std::string Responder::takeDue(double nowMs) {
    std::string due;
    while (!out_.empty() && out_.front().atMs <= nowMs) {
        due += out_.front().byte;
        out_.pop_front();
    }
    return due;
}

void Responder::requeue(std::string_view bytes) {
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
        out_.push_front({0.0, *it});
    }
}

double Responder::nextDueMs() const {
    return out_.empty() ? std::numeric_limits<double>::infinity() : out_.front().atMs;
}

bool Responder::finished() const {
    return options_.faults.vanishAfter > 0 && commands_ >= options_.faults.vanishAfter &&
           out_.empty();
}

} // namespace veldrix::sim
