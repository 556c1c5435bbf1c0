/*
 * Keeps one CSV log open for appending and puts what goes wrong into words. start() checks the
 * file, creates it with its header if it is missing, and only then opens it; add() writes through
 * that writer until stop() or a failed write drops it. The writer's presence is the whole open
 * state.
 */
#include "desk/face_log.h"

namespace veldrix::desk {

namespace {

constexpr monitor::RecordFormat kCsv = monitor::RecordFormat::Csv;

// The words follow the path in start()'s message, so they begin with a verb.
std::string UnfitWords(monitor::LogUnfit unfit) {
    switch (unfit) {
    case monitor::LogUnfit::HoldsJsonLines:
        return "holds JSON Lines records, and the Desk writes the CSV log: choose another file";
    case monitor::LogUnfit::NotALog:
        return "is not a log of what the scanner heard (its first line is not the CSV header): "
               "choose another file";
    case monitor::LogUnfit::HoldsCsv:
    case monitor::LogUnfit::None:
        break;
    }
    return "cannot take the records";
}

} // namespace

// Path hits.csv, number 5 and description X give "hits.csv: Error 5: X".
std::string HitLog::failed(const std::string& path, const Failure& failure) const {
    return path + ": Error " + std::to_string(failure.number) + ": " + failure.description;
}

// The members are set last, so any early return leaves the log closed. An earlier log is closed
// first, whatever becomes of the new one.
std::optional<std::string> HitLog::start(const std::string& path, std::string* note) {
    (void)stop();
    monitor::LogCheck check = monitor::CheckLog(files_, path, kCsv);
    if (check.start && check.start->fresh && !check.start->exists) {
        const monitor::MadeLog made = monitor::MakeLogWithHeader(files_, path);
        if (made.made == monitor::LogMade::Failed) {
            return failed(path, made.failure.value_or(failures::fileNotCreated()));
        }
        if (made.made == monitor::LogMade::Yes) {
            // The header is in the file by now, so LogLead must not take it for a new one.
            check.start->fresh = false;
        } else {
            check = monitor::CheckLog(files_, path, kCsv); // made meanwhile: it decides
        }
    }
    if (check.failure) {
        return failed(path, *check.failure);
    }
    if (!check.start) {
        return path + " " + UnfitWords(check.unfit) + "; nothing was written to it";
    }
    CreateResult opened = files_.append(path);
    if (!opened.writer) {
        return failed(path, opened.failure.value_or(failures::fileNotCreated()));
    }
    // What must come before the first record, such as the header of a file that is still fresh.
    const std::string lead = monitor::LogLead(kCsv, *check.start);
    if (!lead.empty()) {
        if (MaybeFailure failure = opened.writer->write(lead)) {
            (void)opened.writer->close();
            return failed(path, *failure);
        }
    }
    if (check.start->cut && note != nullptr) {
        *note = path + " ended in a line cut short: it stays as it is, and the records start on "
                       "a new line";
    }
    writer_ = std::move(opened.writer);
    path_ = path;
    return std::nullopt;
}

// With no log open this returns the same as success, so callers may pass every record without
// asking open().
std::optional<std::string> HitLog::add(const monitor::Transmission& t) {
    if (!writer_) {
        return std::nullopt;
    }
    if (MaybeFailure failure = monitor::AddRecord(*writer_, kCsv, t)) {
        const std::string why = failed(path_, *failure);
        (void)writer_->close();
        writer_.reset();
        return why + ": the log stopped there, and what is heard from now on is not in it";
    }
    return std::nullopt;
}

std::optional<std::string> HitLog::stop() {
    if (!writer_) {
        return std::nullopt;
    }
    const MaybeFailure failure = writer_->close();
    // Dropped even when closing failed; path_ stays, as the message needs it.
    writer_.reset();
    if (failure) {
        return failed(path_, *failure);
    }
    return std::nullopt;
}

} // namespace veldrix::desk
