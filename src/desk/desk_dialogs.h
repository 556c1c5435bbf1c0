#pragma once
// The Desk's own dialogs, behind an interface so that tests answer them.

#include "channels/memory_image.h"

#include <functional>
#include <optional>
#include <string>

namespace veldrix::desk {

// Where channels go: an imported list (at their own channels, from channel N, into
// bank C) or channels moved (to channel N, to bank C).
struct TargetQuestion {
    std::string title;     // "Import radio.csv"
    std::string text;      // "Where do the 7 channels of radio.csv go?"
    std::string ownChoice; // "At their own channels (1-7)"; empty: not offered
    std::string goButton;  // "Import", "Move"
    Placement initial;
    // Why a placement does not do, in words; empty when it does.
    std::function<std::string(const Placement&)> problem;
    // Where it puts them: "channels 101-107".
    std::function<std::string(const Placement&)> preview;
};

class DeskDialogs {
public:
    virtual ~DeskDialogs() = default;
    // The placement chosen, one that does; nullopt for Cancel.
    virtual std::optional<Placement> askTarget(const TargetQuestion& question) = 0;
};

} // namespace veldrix::desk
