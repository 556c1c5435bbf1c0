#pragma once
// Scripted stand-ins for the platform, driven by a virtual clock: nothing sleeps.

#include "platform/busy_cursor.h"
#include "platform/clipboard.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/message_boxes.h"
#include "platform/pacer.h"
#include "platform/questions.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veldrix::testing {

// A serial port whose far end is a script. Text "arrives" at a virtual time and is
// delivered only when the pacer yields at or after that time, as a real port
// delivers during a yield.
class FakeSerialPort : public SerialPort {
public:
    // Called for every CR-ended line written (without the CR; a LF before it is
    // dropped, as the scanner ignores it). `now` is the virtual time of the write.
    using Responder = std::function<void(FakeSerialPort&, const std::string& line)>;

    MaybeFailure open(int port, int baud) override;
    MaybeFailure close() override;
    bool isOpen() const override { return open_; }
    bool deviceGone() const override { return gone_ && !open_; }
    MaybeFailure write(std::string_view bytes) override;
    ReadResult readAll() override;
    // Drops what has arrived by now; what is due later still comes.
    MaybeFailure discardInput() override;
    void setListener(SerialListener* listener) override { listener_ = listener; }
    int roundTripMs() const override { return roundTripMsToSay; }

    // Text that reaches the input buffer at virtual time `atMs`.
    void arrive(std::string text, std::int64_t atMs);
    // Text that arrives `delayMs` after the current virtual time.
    void arriveAfter(std::string text, std::int64_t delayMs) {
        arrive(std::move(text), now + delayMs);
    }
    // Moves every arrival due by `nowMs` into the buffer; true when the buffer holds text.
    bool deliverDue(std::int64_t nowMs);
    // When the port next has something to tell its listener: text due, or the
    // device vanishing (at once). Nothing while closed.
    std::optional<std::int64_t> nextEventMs() const;
    // The device vanishes: the port closes and the listener hears of it at the next
    // yield; until it opens again, writes and reads fail as the real port's do then.
    void vanish() { vanishPending_ = true; }
    // The same at virtual time `atMs`, after what has come by then was told.
    void vanishAt(std::int64_t atMs) { vanishAtMs_ = atMs; }
    void notify(std::int64_t nowMs);

    // Scripting.
    Responder responder;
    MaybeFailure openFailure;  // open() fails with this
    MaybeFailure writeFailure; // while open, write() fails with this and sends nothing
    MaybeFailure closeFailure; // while open, close() fails with this: the port stays open
    int roundTripMsToSay = 0;  // what roundTripMs() says: a network port's round trip
    MaybeFailure goneFailure;  // once vanished, what writes and reads fail with (a network
                               // port's words for its end); none: the serial port's
    std::int64_t now = 0;      // kept current by VirtualPacer

    // What happened.
    std::string written;            // every byte written, in order
    std::vector<std::string> lines; // every CR-ended line written
    int openedPort = 0;
    int openedBaud = 0;
    int openCount = 0;
    int closeCount = 0;
    std::vector<std::int64_t> discardsAtMs; // the virtual time of every discardInput()
    std::string discarded;                  // what they dropped, in order

private:
    void shut();
    Failure notOpen() const;

    bool open_ = false;
    bool vanishPending_ = false;
    std::optional<std::int64_t> vanishAtMs_;
    bool gone_ = false;
    SerialListener* listener_ = nullptr;
    std::string buffer_;
    std::string partialLine_;
    std::multimap<std::int64_t, std::string> scheduled_;
};

// Virtual time: sleeping advances the clock; a yield delivers what is due and
// runs the hooks the test armed (clicks made "during" the yield). A wait for
// events moves the clock straight to the next thing that happens (text due at
// the port, a hook armed for a time) or to its deadline, then acts as a yield.
class VirtualPacer : public Pacer {
public:
    explicit VirtualPacer(FakeSerialPort* port = nullptr) : port_(port) {}
    void sleepMs(int ms) override;
    void yieldOnce() override;
    void waitForEvents(std::int64_t deadlineMs) override;
    std::int64_t nowMs() override { return now_; }

    // Runs once at the n-th pass of the events, a yield or a wait (counted from 1).
    void atYield(int n, std::function<void()> hook) { hooks_[n].push_back(std::move(hook)); }
    // Runs once at the first pass at or after virtual time `ms`; a wait wakes for it,
    // as for a click the user makes then.
    void atMs(std::int64_t ms, std::function<void()> hook) { timed_.emplace(ms, std::move(hook)); }
    // Runs at every pass.
    std::function<void()> everyYield;

    int yields = 0; // passes of the events: yields and waits alike
    int waits = 0;  // of which waits for events
    int sleeps = 0;
    std::int64_t sleptMs = 0;

private:
    void handlePending();

    FakeSerialPort* port_;
    std::int64_t now_ = 0;
    std::map<int, std::vector<std::function<void()>>> hooks_;
    std::multimap<std::int64_t, std::function<void()>> timed_;
};

class FakeMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        std::string text;
        std::string kind; // "information", "exclamation" or "question"
    };
    void inform(const std::string& text, MessageIcon icon) override;
    bool confirm(const std::string& text) override;

    std::deque<bool> answers; // confirm() answers, OK by default when empty
    std::vector<Shown> shown;
    std::function<void()> onShow; // runs while a box is "open"
};

// Questions answered by the words of a button, in turn; with no answer left, the box
// is closed, which gives its escape button.
class FakeQuestions : public Questions {
public:
    int ask(const Question& question) override {
        asked.push_back(question);
        if (onAsk) {
            onAsk(question);
        }
        if (answers.empty()) {
            return question.escape;
        }
        const std::string answer = answers.front();
        answers.pop_front();
        for (std::size_t i = 0; i < question.buttons.size(); ++i) {
            if (question.buttons[i] == answer) {
                return static_cast<int>(i);
            }
        }
        unanswerable.push_back(answer);
        return question.escape;
    }
    std::deque<std::string> answers;
    std::vector<Question> asked;
    std::vector<std::string> unanswerable; // answers the question had no button for
    std::function<void(const Question&)> onAsk;
};

class FakeClipboard : public Clipboard {
public:
    std::string text() override { return held; }
    void setText(const std::string& text) override { held = text; }
    std::string held;
};

class FakeFileDialog : public FileDialog {
public:
    FileDialogResult show(const FileDialogRequest& request) override {
        requests.push_back(request);
        if (results.empty()) {
            return {true, {}, {}};
        }
        FileDialogResult r = results.front();
        results.pop_front();
        return r;
    }
    void choose(std::string path) { results.push_back({false, std::move(path), {}}); }
    void cancel() { results.push_back({true, {}, {}}); }

    std::deque<FileDialogResult> results; // a cancel when empty
    std::vector<FileDialogRequest> requests;
};

class MemorySettings : public SettingsStore {
public:
    std::string read(const std::string& key, const std::string& fallback) override {
        reads.push_back(key);
        auto it = values.find(key);
        return it == values.end() || !passedOverText.empty() ? fallback : it->second;
    }
    void write(const std::string& key, const std::string& value) override {
        writes.push_back(key);
        if (passedOverText.empty()) {
            values[key] = value;
        }
    }
    std::string passedOver() const override { return passedOverText; }
    std::string passedOverText; // passed over, as a store whose file is no file of settings
    std::map<std::string, std::string> values;
    std::vector<std::string> reads;
    std::vector<std::string> writes;
};

// Files on top of other ones (real files in a test's folder, say) that fail where a
// test says, and remember every file opened for writing: how, what was written to it,
// and how it ended. A file whose write or close was made to fail is never committed,
// as a real one is not: the files underneath keep what they had.
class FaultyFiles : public Files {
public:
    explicit FaultyFiles(Files& under) : under_(under) {}

    struct Faults {
        MaybeFailure open;            // create, replace and place fail with this
        int writesBeforeFailure = -1; // >= 0: the writes after this many fail with `write`
        Failure write{28, "No space left on device"};
        MaybeFailure close;  // every write goes through; closing (or committing) fails
        MaybeFailure commit; // the rename fails: committing and keeping fail with this
    };
    // By path, as the program names it; "" for every path not named.
    std::map<std::string, Faults> faults;

    enum class End { Open, Closed, Committed, Kept, Discarded };
    struct Written {
        std::string path;  // as opened
        std::string how;   // "create", "replace" or "place"
        std::string bytes; // what the writes that went through gave it
        End end = End::Open;
        std::string at; // where it was committed or kept
    };
    std::vector<Written> written; // in the order opened
    std::vector<std::string> removed;
    // The last file opened for writing at `path`; nullptr when there was none.
    const Written* last(const std::string& path) const;

    ExistsResult exists(const std::string& path) override { return under_.exists(path); }
    OpenResult openRead(const std::string& path) override { return under_.openRead(path); }
    CreateResult create(const std::string& path) override;
    MaybeFailure remove(const std::string& path) override;
    NewFileResult replace(const std::string& path) override;
    NewFileResult place(const std::string& path) override;

private:
    Faults faultsFor(const std::string& path) const;
    NewFileResult openNew(const std::string& path, const char* how);

    Files& under_;
};

class FakeCursor : public BusyCursor {
public:
    void showBusy() override { ++busy; }
    void showNormal() override { --busy; }
    int busy = 0;
};

// A stream that takes every write and fails when flushed, as /dev/full does once its
// buffer is written out.
class FullDeviceStream : public std::ostream {
public:
    FullDeviceStream() : std::ostream(nullptr) { rdbuf(&buffer_); }

private:
    class Buffer : public std::streambuf {
    protected:
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
        int sync() override { return -1; }
    };
    Buffer buffer_;
};

} // namespace veldrix::testing
