#pragma once
// The hourglass as Qt's application-wide override cursor.

#include "platform/busy_cursor.h"

namespace veldrix {

class QtBusyCursor : public BusyCursor {
public:
    QtBusyCursor() = default;
    QtBusyCursor(const QtBusyCursor&) = delete;
    QtBusyCursor& operator=(const QtBusyCursor&) = delete;
    ~QtBusyCursor() override;

    // Nests: each showBusy needs its showNormal. A showNormal without a showBusy
    // does nothing, so it never takes away a cursor that someone else set.
    void showBusy() override;
    void showNormal() override;

private:
    int depth_ = 0;
};

} // namespace veldrix
