#pragma once
// What the Desk's tests build their windows and grids from: a channel by frequency and
// tag, and target questions that nobody answers.

#include "channels/memory_image.h"
#include "desk/desk_dialogs.h"

#include <optional>
#include <string>
#include <utility>

namespace veldrix::desk {

// A channel at a frequency with a tag, the rest as an empty one has it.
inline MemoryChannel Held(long units, std::string tag) {
    MemoryChannel channel;
    channel.units = units;
    channel.tag = std::move(tag);
    return channel;
}

// Where to put an imported list is never chosen.
class NoTarget : public DeskDialogs {
public:
    std::optional<Placement> askTarget(const TargetQuestion&) override { return std::nullopt; }
};

} // namespace veldrix::desk
