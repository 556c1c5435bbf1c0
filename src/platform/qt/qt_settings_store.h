#pragma once
// The per-user settings on QSettings: the registry on Windows, an INI file elsewhere.

#include "platform/failure.h"
#include "platform/settings_store.h"

#include <QVariant>
#include <string>

namespace veldrix {

// The folder of the settings file (~/.config/VELDRIX on Linux). On Windows the
// settings live in the registry and this names the key instead.
std::string SettingsFolder();
// The folder of the COMn links that name serial devices (not used on Windows).
std::string PortsFolder();

class QtSettingsStore : public SettingsStore {
public:
    // Values are stored as text, one character per byte, so that any byte string
    // comes back exactly. A store that cannot be read gives the fallbacks.
    std::string read(const std::string& key, const std::string& fallback) override;
    // Writes through to the store at once.
    void write(const std::string& key, const std::string& value) override;
    // Paths are stored as the file system's text. One that is not such text, or that
    // would read back otherwise, is stored as its bytes (@ByteArray in the INI file).
    // A path stored one character per byte, as earlier versions did, still reads as
    // the same path.
    std::string readPath(const std::string& key, const std::string& fallback) override;
    void writePath(const std::string& key, const std::string& path) override;

    // Set when a write has not reached the store (the file or its folder cannot be
    // written); kept until the store is destroyed, so one check after a batch of
    // writes is enough.
    MaybeFailure lastWriteFailure() const override { return lastWriteFailure_; }

private:
    void store(const std::string& key, const QVariant& value);

    MaybeFailure lastWriteFailure_;
};

} // namespace veldrix
