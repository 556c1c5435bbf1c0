#pragma once
// The per-user settings of application "VELDRIX", section "Setup".

#include "failure.h"

#include <string>

namespace veldrix {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or `fallback` when the key is absent.
    virtual std::string read(const std::string& key, const std::string& fallback) = 0;
    virtual void write(const std::string& key, const std::string& value) = 0;
    // The first write that could not reach the store, if any.
    virtual MaybeFailure lastWriteFailure() const { return std::nullopt; }
};

} // namespace veldrix
