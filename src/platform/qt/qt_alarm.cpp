#include "platform/qt/qt_alarm.h"

#include <algorithm>

namespace veldrix {

QtAlarm::QtAlarm(Pacer& clock) : clock_(clock) {
    timer_.setSingleShot(true);
    // A deadline of the scanner's answer is a matter of milliseconds.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (ring_) {
            ring_();
        }
    });
}

void QtAlarm::setAt(std::int64_t atMs) {
    const std::int64_t wait = std::max<std::int64_t>(0, atMs - clock_.nowMs());
    timer_.start(static_cast<int>(std::min<std::int64_t>(wait, 24LL * 3600 * 1000)));
}

} // namespace veldrix
