#include "cli/progress.h"

#include "monitor/time_text.h"

namespace veldrix::cli {

namespace {

// The time as a running count shows it: the whole seconds passed.
std::string Clock(std::int64_t ms) {
    return monitor::ClockText(ms, monitor::Rounding::Down);
}

} // namespace

std::string ProgressText(const std::string& doing, int n, int m, std::int64_t elapsedMs) {
    std::string text = doing + " channel " + std::to_string(n) + " of " + std::to_string(m) + ", " +
                       Clock(elapsedMs) + " elapsed";
    const int done = n - 1;
    if (done > 0 && m >= n) {
        text += ", " + Clock(elapsedMs * (m - done) / done) + " left";
    }
    return text;
}

void ProgressView::setProgressRange(int min, int max) {
    total_ = max - min + 1;
    shown_ = 0;
    startMs_ = env_.pacer.nowMs();
}

void ProgressView::setProgressValue(int value) {
    // The bar goes back to its start when a transfer ends: that is not progress.
    if (value <= shown_ || !env_.terminal.errorIsTerminal()) {
        return;
    }
    shown_ = value;
    std::string text = ProgressText(doing_, value, total_, env_.pacer.nowMs() - startMs_);
    const std::size_t width = text.size();
    if (text.size() < width_) {
        text.append(width_ - text.size(), ' ');
    }
    width_ = width;
    env_.err << '\r' << text << std::flush;
}

void ProgressView::end() {
    if (width_ > 0) {
        env_.err << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    }
    width_ = 0;
    shown_ = 0;
}

} // namespace veldrix::cli
