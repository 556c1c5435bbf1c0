#pragma once
// What the Desk says of its connection to the scanner: each failure with what was done
// and what to do next, in a window's words. Pure.

#include "platform/failure.h"
#include "platform/port_holder.h"

#include <optional>
#include <string>
#include <vector>

namespace veldrix::desk {

// Something to tell of the connection: what happened, and what to do next ("" when
// there is nothing to do).
struct LinkNews {
    std::string what;
    std::string nextStep;
    bool failure = false;
    bool operator==(const LinkNews&) const = default;
};

// Where the Desk looked: "port 3 (/dev/ttyUSB0)", "/dev/ttyUSB0", "rfc2217://box:2001".
struct LinkPlace {
    std::string where;
    std::string device; // the local device opened, for a holder to be looked for; "" on a network
    bool network = false;
    bool rawNetwork = false; // tcp://: the speed is ser2net's
};

// No scanner answered the probe at any of `bauds`.
LinkNews NotFoundNews(const LinkPlace& place, const std::vector<int>& bauds);
// The port would not open: busy (naming `holder` where known), not ours to open, not
// there, or another failure as the system said it; a network port's own words.
LinkNews NotOpenedNews(const LinkPlace& place, const Failure& failure,
                       const std::optional<PortHolder>& holder);
// The device went away while connected (`failure`: a network port's words for it).
LinkNews GoneNews(const LinkPlace& place, const MaybeFailure& failure);
// A device text that names nothing ("tcp://box", "rfc2217://:2001").
LinkNews NoDeviceNews(const std::string& text, const std::string& problem);
// Connected: "Connected to the scanner (VR1.00) on port 3 (/dev/ttyUSB0) at 9600 baud".
LinkNews ConnectedNews(const LinkPlace& place, int baud, const std::string& version);

// Whether a port's failure to open is another program holding it.
bool HeldByAnother(const Failure& failure);

} // namespace veldrix::desk
