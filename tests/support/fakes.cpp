/*
 * Plays the platform for tests on virtual time. The pacer owns the clock: each pass of its events
 * hands the time to the serial port, which moves due text from its schedule to its input buffer
 * and calls its listener, and then the pacer runs the test's hooks. A sleep only moves the clock.
 * The file side wraps each file it opens in a writer that applies scripted faults and logs the
 * outcome in a shared list, which must outlive those writers.
 */
#include "fakes.h"

#include <algorithm>

namespace veldrix::testing {

// Opening forgets an earlier or pending vanishing and any buffered input, but keeps scheduled
// text, so a test may schedule arrivals before the port is opened.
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

// Closing a closed port succeeds and is not counted, yet it still drops whatever was scheduled.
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

// Only open() resets gone_, so a vanished port keeps giving the device's failure even after a
// close().
Failure FakeSerialPort::notOpen() const {
    if (gone_) {
        return goneFailure.value_or(Failure{6, "The device is gone (unplugged or switched off)"});
    }
    return {10, "Device is not open"};
}

// An unfinished line is kept between calls: "AB" and then "C\r" give the one line "ABC".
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
            // The responder gets its own copy, and the partial line is emptied first, because the
            // responder may write to this port again.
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
    // Text that fell due during a sleep, with no pass since, is still picked up here.
    deliverDue(now);
    std::string out;
    out.swap(buffer_);
    return {std::move(out), std::nullopt};
}

MaybeFailure FakeSerialPort::discardInput() {
    if (!open_) {
        return notOpen();
    }
    // Due text is moved in first so that it is dropped too, instead of turning up in the next
    // read.
    deliverDue(now);
    discardsAtMs.push_back(now);
    discarded += buffer_;
    buffer_.clear();
    return std::nullopt;
}

void FakeSerialPort::arrive(std::string text, std::int64_t atMs) {
    // Texts due at the same time are delivered in the order they were scheduled.
    scheduled_.emplace(atMs, std::move(text));
}

bool FakeSerialPort::deliverDue(std::int64_t nowMs) {
    if (!open_) {
        return false;
    }
    // Nothing comes from a device after it has gone.
    const std::int64_t until = vanishAtMs_ ? std::min(nowMs, *vanishAtMs_) : nowMs;
    // With the device vanishing at 50, texts due at 40 and 60 and the time at 70, only the first
    // is delivered.
    while (!scheduled_.empty() && scheduled_.begin()->first <= until) {
        buffer_ += scheduled_.begin()->second;
        scheduled_.erase(scheduled_.begin());
    }
    // Text left unread from earlier counts as well, so notify() calls OnComm at each pass until it
    // is read.
    return !buffer_.empty();
}

std::optional<std::int64_t> FakeSerialPort::nextEventMs() const {
    if (!open_) {
        return std::nullopt;
    }
    // Unread text is an event for right now, so a wait does not move the clock while it lies
    // there.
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

// Text due at 40 with the device vanishing at 50, first seen at a pass at 60, is announced by
// OnComm; the loss follows at a later pass, once the buffer is empty. A plain vanish() does not
// wait for unread text.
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
        // The state is settled before the listener is called, so a handler that reopens the port
        // does not have its new state overwritten.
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

// No listener or hook runs during a sleep, but the port's time moves along, so reads and replies
// use the right moment.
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

// At 100 with a deadline of 500, text due at 130 wakes the wait at 130. An event already past, say
// at 90, is raised to 100 so that the clock never runs backwards.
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

// The order is fixed: the port's news, hooks for this pass number, timed hooks that are due, then
// everyYield.
void VirtualPacer::handlePending() {
    ++yields;
    if (port_) {
        port_->notify(now_);
    }
    auto it = hooks_.find(yields);
    if (it != hooks_.end()) {
        // The hooks are taken out of the map before they run, since a hook may yield and so start
        // a pass inside this one.
        auto hooks = std::move(it->second);
        hooks_.erase(it);
        for (auto& hook : hooks) {
            hook();
        }
    }
    // The front is looked up afresh each round, so a hook that arms another for a time already
    // reached has it run in this same pass.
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
    // Answers are looked at only after onShow has run, so that callback can still queue the reply
    // to this very box.
    if (answers.empty()) {
        return true;
    }
    bool a = answers.front();
    answers.pop_front();
    return a;
}

namespace {

// The writes of one file, failing as its faults say and recorded as they go through.
class ScriptedWrites {
public:
    ScriptedWrites(std::vector<FaultyFiles::Written>& written, std::size_t index,
                   FaultyFiles::Faults faults)
        : written_(written), index_(index), faults_(std::move(faults)),
          left_(faults_.writesBeforeFailure) {}

    FaultyFiles::Written& record() { return written_[index_]; }
    const FaultyFiles::Faults& faults() const { return faults_; }
    // Why the file is not whole: a write or a close made to fail.
    const MaybeFailure& failed() const { return failed_; }

    MaybeFailure put(LineWriter& under, std::string_view text, bool line) {
        // A limit of 2 lets two writes through and fails each later one before it reaches the file
        // underneath. The default of -1 never gets to 0, so it sets no limit.
        if (left_ == 0) {
            return note(faults_.write);
        }
        if (left_ > 0) {
            --left_;
        }
        MaybeFailure failure = line ? under.writeLine(text) : under.write(text);
        if (!failure) {
            record().bytes.append(text);
            record().bytes.append(line ? "\r\n" : "");
        }
        return note(failure);
    }

    MaybeFailure close(LineWriter& under) {
        // The file underneath is closed even when a failure is scripted, so its handle is not left
        // open.
        MaybeFailure failure = under.close();
        if (record().end == FaultyFiles::End::Open) {
            record().end = FaultyFiles::End::Closed;
        }
        return note(faults_.close ? faults_.close : failure);
    }

    void ended(FaultyFiles::End end, const std::string& at = {}) {
        record().end = end;
        record().at = at;
    }
    // A closed file has not ended: it can still be committed, kept or discarded.
    bool ended() const {
        const FaultyFiles::End end = written_[index_].end;
        return end != FaultyFiles::End::Open && end != FaultyFiles::End::Closed;
    }

private:
    MaybeFailure note(MaybeFailure failure) {
        // The first failure is the one remembered, while the caller gets that of the current call.
        if (failure && !failed_) {
            failed_ = failure;
        }
        return failure;
    }

    std::vector<FaultyFiles::Written>& written_;
    std::size_t index_;
    FaultyFiles::Faults faults_;
    int left_;
    MaybeFailure failed_;
};

// For files from create(): one destroyed without close() stays Open in the log.
class FaultyWriter : public LineWriter {
public:
    FaultyWriter(std::unique_ptr<LineWriter> under, ScriptedWrites writes)
        : under_(std::move(under)), writes_(std::move(writes)) {}
    MaybeFailure writeLine(std::string_view text) override {
        return writes_.put(*under_, text, true);
    }
    MaybeFailure write(std::string_view text) override { return writes_.put(*under_, text, false); }
    MaybeFailure close() override { return writes_.close(*under_); }

private:
    std::unique_ptr<LineWriter> under_;
    ScriptedWrites writes_;
};

class FaultyNewFile : public NewFile {
public:
    FaultyNewFile(std::unique_ptr<NewFile> under, ScriptedWrites writes)
        : under_(std::move(under)), writes_(std::move(writes)) {}
    ~FaultyNewFile() override {
        if (!writes_.ended()) {
            writes_.ended(FaultyFiles::End::Discarded); // as the file underneath is
        }
    }
    FaultyNewFile(const FaultyNewFile&) = delete;
    FaultyNewFile& operator=(const FaultyNewFile&) = delete;

    MaybeFailure writeLine(std::string_view text) override {
        return writes_.put(*under_, text, true);
    }
    MaybeFailure write(std::string_view text) override { return writes_.put(*under_, text, false); }
    MaybeFailure close() override { return writes_.close(*under_); }
    MaybeFailure commit() override { return commitAs(writes_.record().path); }
    MaybeFailure commitAs(const std::string& path) override {
        // Committing closes the file first, which is where a failing close shows.
        if (writes_.record().end == FaultyFiles::End::Open) {
            (void)writes_.close(*under_);
        }
        // If the second write failed, the commit returns that write's failure and the target path
        // is not touched.
        if (writes_.failed() && !writes_.ended()) {
            return writes_.failed();
        }
        return putAt(path, FaultyFiles::End::Committed);
    }
    // Unlike a commit, keeping ignores earlier write and close failures, so a partial file can be
    // kept.
    MaybeFailure keepAs(const std::string& path) override {
        if (writes_.record().end == FaultyFiles::End::Open) {
            (void)writes_.close(*under_);
        }
        return putAt(path, FaultyFiles::End::Kept);
    }
    void discard() override {
        under_->discard();
        // Discarding after a successful commit leaves the record as Committed.
        if (!writes_.ended()) {
            writes_.ended(FaultyFiles::End::Discarded);
        }
    }

private:
    // The scripted rename failure comes before the file underneath is asked; the end and its path
    // are recorded only on success.
    MaybeFailure putAt(const std::string& path, FaultyFiles::End end) {
        if (writes_.faults().commit && !writes_.ended()) {
            return writes_.faults().commit;
        }
        MaybeFailure failure =
            end == FaultyFiles::End::Committed
                ? (path == writes_.record().path ? under_->commit() : under_->commitAs(path))
                : under_->keepAs(path);
        if (!failure) {
            writes_.ended(end, path);
        }
        return failure;
    }

    std::unique_ptr<NewFile> under_;
    ScriptedWrites writes_;
};

} // namespace

// An entry for the path replaces the general one whole; the two are not merged.
FaultyFiles::Faults FaultyFiles::faultsFor(const std::string& path) const {
    auto it = faults.find(path);
    if (it == faults.end()) {
        it = faults.find("");
    }
    return it == faults.end() ? Faults{} : it->second;
}

// The pointer goes stale once another file is opened, as the list may then move.
const FaultyFiles::Written* FaultyFiles::last(const std::string& path) const {
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
        if (it->path == path) {
            return &*it;
        }
    }
    return nullptr;
}

CreateResult FaultyFiles::create(const std::string& path) {
    const Faults f = faultsFor(path);
    if (f.open) {
        return {nullptr, f.open};
    }
    CreateResult made = under_.create(path);
    if (!made.writer) {
        return made;
    }
    // The record goes in first, so that size() - 1 is its index. A failed opening leaves no
    // record.
    written.push_back({path, "create", {}, End::Open, {}});
    return {std::make_unique<FaultyWriter>(std::move(made.writer),
                                           ScriptedWrites(written, written.size() - 1, f)),
            std::nullopt};
}

NewFileResult FaultyFiles::openNew(const std::string& path, const char* how) {
    const Faults f = faultsFor(path);
    if (f.open) {
        return {nullptr, f.open};
    }
    // Any word other than "place" opens the file for replacing.
    NewFileResult made = std::string(how) == "place" ? under_.place(path) : under_.replace(path);
    if (!made.file) {
        return made;
    }
    written.push_back({path, how, {}, End::Open, {}});
    return {std::make_unique<FaultyNewFile>(std::move(made.file),
                                            ScriptedWrites(written, written.size() - 1, f)),
            std::nullopt};
}

NewFileResult FaultyFiles::replace(const std::string& path) {
    return openNew(path, "replace");
}

NewFileResult FaultyFiles::place(const std::string& path) {
    return openNew(path, "place");
}

// Scripted faults do not apply to removals, and only successful ones are listed.
MaybeFailure FaultyFiles::remove(const std::string& path) {
    MaybeFailure failure = under_.remove(path);
    if (!failure) {
        removed.push_back(path);
    }
    return failure;
}

} // namespace veldrix::testing
