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
        if (!line || line->empty() || closing_) {
            continue; // once the scanner is going away, nothing more is read
        }
        const std::optional<ChannelRead> read = ReadOf(*line);
        const bool readsLine = read && !read->tag;
        if (readsLine && read->channel == faults.vanishBeforeChannel) {
            closing_ = true; // gone before this read could be carried out
            continue;
        }
        ++commands_;
        core_.setTime(inFreeMs_); // the command is read once its CR is in
        if (const std::optional<std::string> report = core_.unaskedReport()) {
            answer(inFreeMs_, 0.0, *report); // sent as the squelch changed, ahead of the answer
        }
        const bool hit = hits(*line);
        const bool refused = hit && !CarriedOut(faults.answer);
        const std::string own =
            Keeps(faults, *line) || refused ? "OK\r" : core_.execute(*line).value_or("");
        const std::optional<std::string> sent =
            hit && faults.answer ? FaultyAnswer(*faults.answer, *line, own, core_, random_)
                                 : std::optional<std::string>(own);
        if (sent) {
            answer(inFreeMs_, hit ? faults.lateMs : 0.0, *sent);
        }
        closing_ = (faults.vanishAfter > 0 && commands_ >= faults.vanishAfter) ||
                   (readsLine && read->channel == faults.vanishAfterChannel);
    }
}

bool Responder::hits(const std::string& line) {
    const Faults& faults = options_.faults;
    if (!Targets(faults.target, faults.channel, line)) {
        return false;
    }
    ++targeted_;
    return targeted_ > faults.after && targeted_ % faults.every == 0;
}

void Responder::answer(double doneMs, double lateMs, const std::string& reply) {
    double delay = options_.delayMs;
    if (options_.jitterMs > 0) {
        std::uniform_real_distribution<double> spread(-options_.jitterMs, options_.jitterMs);
        delay = std::max(0.0, delay + spread(random_));
    }
    delay += lateMs;
    // Answers queue behind each other; none is dropped. One after another, the scanner
    // starts on a command only once the answer before has gone.
    double at = options_.overlapReplies ? std::max(doneMs + delay, outFreeMs_)
                                        : std::max(doneMs, outFreeMs_) + delay;
    for (char byte : reply) {
        at += charMs_;
        out_.push_back({at, byte});
    }
    outFreeMs_ = at;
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
    return closing_ && out_.empty();
}

} // namespace veldrix::sim
