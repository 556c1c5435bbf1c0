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
    // The same for a path, kept as the file system's text where the store holds text
    // (so that a person editing the store sees and types the names as the file
    // system shows them); the bytes come back exactly.
    virtual std::string readPath(const std::string& key, const std::string& fallback) {
        return read(key, fallback);
    }
    virtual void writePath(const std::string& key, const std::string& path) { write(key, path); }
    // The first write that could not reach the store, if any.
    virtual MaybeFailure lastWriteFailure() const { return std::nullopt; }
    // Why the store is passed over, its file named ("~/.config/VELDRIX/x.conf is a
    // named pipe, not a regular file"); empty when it is used. A store passed over
    // gives the fallbacks and keeps nothing.
    virtual std::string passedOver() const { return {}; }
};

} // namespace veldrix
