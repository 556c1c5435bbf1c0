#pragma once
// The alarm on the virtual clock: it rings at the first pass of the events at or after
// its moment, and a wait for events wakes for it.

#include "fakes.h"
#include "platform/alarm.h"

#include <memory>

namespace veldrix::testing {

class VirtualAlarm : public Alarm {
public:
    explicit VirtualAlarm(VirtualPacer& pacer) : pacer_(pacer) {}
    void setHandler(std::function<void()> ring) override { ring_ = std::move(ring); }
    void setAt(std::int64_t atMs) override {
        const std::uint64_t mine = ++*set_;
        std::weak_ptr<std::uint64_t> set = set_;
        pacer_.atMs(atMs, [this, set, mine] {
            // Only the moment set last rings, and none once the alarm is gone.
            const std::shared_ptr<std::uint64_t> now = set.lock();
            if (now && *now == mine && ring_) {
                ring_();
            }
        });
        ++sets;
    }
    void cancel() override { ++*set_; }
    int sets = 0;

private:
    VirtualPacer& pacer_;
    std::shared_ptr<std::uint64_t> set_ = std::make_shared<std::uint64_t>(0);
    std::function<void()> ring_;
};

} // namespace veldrix::testing
