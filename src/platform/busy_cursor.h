#pragma once

namespace veldrix {

// The application-wide hourglass.
class BusyCursor {
public:
    virtual ~BusyCursor() = default;
    virtual void showBusy() = 0;
    virtual void showNormal() = 0;
};

} // namespace veldrix
