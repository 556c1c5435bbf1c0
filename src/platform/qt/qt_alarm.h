#pragma once
// The alarm on a Qt timer, on the clock of a pacer.

#include "platform/alarm.h"
#include "platform/pacer.h"

#include <QTimer>

namespace veldrix {

class QtAlarm : public Alarm {
public:
    explicit QtAlarm(Pacer& clock);
    void setHandler(std::function<void()> ring) override { ring_ = std::move(ring); }
    void setAt(std::int64_t atMs) override;
    void cancel() override { timer_.stop(); }

private:
    Pacer& clock_;
    QTimer timer_;
    std::function<void()> ring_;
};

} // namespace veldrix
