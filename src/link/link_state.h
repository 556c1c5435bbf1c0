#pragma once

namespace veldrix {

// Where the port connection stands; only the OPEN handling moves it.
enum class LinkState {
    Closed,    // no port open by us
    Probing,   // a port just opened, waiting for the scanner to answer the probe
    Connected, // the scanner answered: the panel and the transfers may use the port
};

} // namespace veldrix
