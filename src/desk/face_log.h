#pragma once
// The log the Desk writes of what the scanner hears: the monitor's CSV log, appended to
// as veldrix-cli monitor -o appends (the same checks, a new one made with its header
// in one step, each record whole or not at all), never emptied or replaced.

#include "monitor/log_file.h"
#include "platform/files.h"

#include <memory>
#include <optional>
#include <string>

namespace veldrix::desk {

class HitLog {
public:
    explicit HitLog(Files& files) : files_(files) {}

    // Opens `path` to add records; the reason in words when it cannot be (nothing is
    // written to it then). `note`, when the file ends in a line cut short, says so.
    std::optional<std::string> start(const std::string& path, std::string* note = nullptr);
    // Adds one record; the reason in words when it could not be written (the log is
    // closed then: what is heard from now on is not in it).
    std::optional<std::string> add(const monitor::Transmission& t);
    // Closes it; the reason when closing failed (records may be lost).
    std::optional<std::string> stop();

    bool open() const { return writer_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    std::string failed(const std::string& path, const Failure& failure) const;

    Files& files_;
    std::string path_;
    std::unique_ptr<LineWriter> writer_;
};

} // namespace veldrix::desk
