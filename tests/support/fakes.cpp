#include "fakes.h"

#include <algorithm>

namespace veldrix::testing {

MaybeFailure FakeSerialPort::open(int port, int baud) {
    if (openFailure) {
        return openFailure;
    }
    if (open_) {
        return Failure{3, "The device is already open"};
    }
    open_ = true;
    vanishPending_ = false;
    vanishAtMs_.reset();
    gone_ = false;
    openedPort = port;
    openedBaud = baud;
    ++openCount;
    buffer_.clear();
    return std::nullopt;
}

MaybeFailure FakeSerialPort::close() {
    if (closeFailure && open_) {
        return closeFailure;
    }
    shut();
    return std::nullopt;
}

void FakeSerialPort::shut() {
    if (open_) {
        ++closeCount;
    }
    open_ = false;
    buffer_.clear();
    scheduled_.clear();
}

Failure FakeSerialPort::notOpen() const {
    if (gone_) {
        return {6, "The device is gone (unplugged or switched off)"};
    }
    return {10, "Device is not open"};
}

MaybeFailure FakeSerialPort::write(std::string_view bytes) {
    if (!open_) {
        return notOpen();
    }
    if (writeFailure) {
        return writeFailure;
    }
    written.append(bytes);
    for (char c : bytes) {
        if (c == '\r') {
            lines.push_back(partialLine_);
            std::string line = partialLine_;
            partialLine_.clear();
            if (responder) {
                responder(*this, line);
            }
        } else if (c != '\n') {
            partialLine_ += c;
        }
    }
    return std::nullopt;
}

ReadResult FakeSerialPort::readAll() {
    if (!open_) {
        return {{}, notOpen()};
    }
    deliverDue(now);
    std::string out;
    out.swap(buffer_);
    return {std::move(out), std::nullopt};
}

void FakeSerialPort::arrive(std::string text, std::int64_t atMs) {
    scheduled_.emplace(atMs, std::move(text));
}

bool FakeSerialPort::deliverDue(std::int64_t nowMs) {
    if (!open_) {
        return false;
    }
    // Nothing comes from a device after it has gone.
    const std::int64_t until = vanishAtMs_ ? std::min(nowMs, *vanishAtMs_) : nowMs;
    while (!scheduled_.empty() && scheduled_.begin()->first <= until) {
        buffer_ += scheduled_.begin()->second;
        scheduled_.erase(scheduled_.begin());
    }
    return !buffer_.empty();
}

std::optional<std::int64_t> FakeSerialPort::nextEventMs() const {
    if (!open_) {
        return std::nullopt;
    }
    if (vanishPending_ || !buffer_.empty()) {
        return now;
    }
    if (scheduled_.empty()) {
        return vanishAtMs_;
    }
    if (vanishAtMs_) {
        return std::min(*vanishAtMs_, scheduled_.begin()->first);
    }
    return scheduled_.begin()->first;
}

void FakeSerialPort::notify(std::int64_t nowMs) {
    now = nowMs;
    // A device about to go first hands over what came before, until it is read.
    if (vanishAtMs_ && nowMs >= *vanishAtMs_ && !deliverDue(nowMs)) {
        vanishAtMs_.reset();
        vanishPending_ = true;
    }
    if (vanishPending_ && open_) {
        vanishPending_ = false;
        shut(); // a device that is gone closes whatever close() would say
        gone_ = true;
        if (listener_) {
            listener_->OnDeviceLost();
        }
        return;
    }
    if (deliverDue(nowMs) && listener_) {
        listener_->OnComm();
    }
}

void VirtualPacer::sleepMs(int ms) {
    ++sleeps;
    sleptMs += ms;
    now_ += ms;
    if (port_) {
        port_->now = now_;
    }
}

void VirtualPacer::yieldOnce() {
    // A yield takes a little time of its own, so waits that only yield still end.
    now_ += 1;
    handlePending();
}

void VirtualPacer::waitForEvents(std::int64_t deadlineMs) {
    ++waits;
    if (deadlineMs <= now_) { // past its deadline a wait only yields
        yieldOnce();
        return;
    }
    std::int64_t wake = deadlineMs;
    if (port_) {
        if (std::optional<std::int64_t> next = port_->nextEventMs()) {
            wake = std::min(wake, std::max(now_, *next));
        }
    }
    if (!timed_.empty()) {
        wake = std::min(wake, std::max(now_, timed_.begin()->first));
    }
    now_ = wake;
    handlePending();
}

void VirtualPacer::handlePending() {
    ++yields;
    if (port_) {
        port_->notify(now_);
    }
    auto it = hooks_.find(yields);
    if (it != hooks_.end()) {
        auto hooks = std::move(it->second);
        hooks_.erase(it);
        for (auto& hook : hooks) {
            hook();
        }
    }
    while (!timed_.empty() && timed_.begin()->first <= now_) {
        auto hook = std::move(timed_.begin()->second);
        timed_.erase(timed_.begin());
        hook();
    }
    if (everyYield) {
        everyYield();
    }
}

void FakeMessageBoxes::inform(const std::string& text, MessageIcon icon) {
    shown.push_back({text, icon == MessageIcon::Information ? "information" : "exclamation"});
    if (onShow) {
        onShow();
    }
}

bool FakeMessageBoxes::confirm(const std::string& text) {
    shown.push_back({text, "question"});
    if (onShow) {
        onShow();
    }
    if (answers.empty()) {
        return true;
    }
    bool a = answers.front();
    answers.pop_front();
    return a;
}

namespace {

class CloseFailingWriter : public LineWriter {
public:
    CloseFailingWriter(std::unique_ptr<LineWriter> under, Failure failure,
                       std::vector<std::string>& closed, std::string path)
        : under_(std::move(under)), failure_(std::move(failure)), closed_(closed),
          path_(std::move(path)) {}
    MaybeFailure writeLine(std::string_view text) override { return under_->writeLine(text); }
    MaybeFailure write(std::string_view text) override { return under_->write(text); }
    MaybeFailure close() override {
        (void)under_->close();
        closed_.push_back(path_);
        return failure_;
    }

private:
    std::unique_ptr<LineWriter> under_;
    Failure failure_;
    std::vector<std::string>& closed_;
    std::string path_;
};

} // namespace

CreateResult CloseFailingFiles::create(const std::string& path) {
    CreateResult created = under_.create(path);
    if (created.writer && failOnClose.count(path) > 0) {
        created.writer =
            std::make_unique<CloseFailingWriter>(std::move(created.writer), failure, closed, path);
    }
    return created;
}

} // namespace veldrix::testing
