#pragma once
// The progress of a transfer on standard error, when that is a terminal.

#include "cli/environment.h"
#include "transfer/transfer_view.h"

#include <cstdint>
#include <functional>
#include <string>

namespace veldrix::cli {

// "reading channel 17 of 500, 0:07 elapsed, 3:21 left": the time left is the
// time per channel so far times the channels still to come, once one is done.
std::string ProgressText(const std::string& doing, int n, int m, std::int64_t elapsedMs);

// The window's progress bar and its other controls, for a transfer of the command
// line: progress goes to the terminal only; the first stop signal ends the transfer
// after its current channel, a second one at once, and so does a device gone.
class ProgressView : public TransferView {
public:
    ProgressView(Environment& env, std::function<bool()> portOpen)
        : env_(env), portOpen_(std::move(portOpen)) {}

    // What the coming transfer does, in the progress line ("reading").
    void begin(std::string doing) { doing_ = std::move(doing); }
    // Takes the progress line away again.
    void end();

    void setProgressRange(int min, int max) override;
    void setProgressValue(int value) override;
    void setFileCommandEnabled(bool) override {}
    int openValue() const override { return portOpen_() ? 1 : 0; }
    bool closing() const override { return env_.stop.count() > 1; }
    bool stopRequested() const override { return env_.stop.count() > 0 || !portOpen_(); }

private:
    Environment& env_;
    std::function<bool()> portOpen_;
    std::string doing_;
    int total_ = 0;
    int shown_ = 0;
    std::size_t width_ = 0; // of the line on the terminal, to blank it out
    std::int64_t startMs_ = 0;
};

} // namespace veldrix::cli
