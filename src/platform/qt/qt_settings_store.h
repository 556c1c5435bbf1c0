#pragma once
// The per-user settings on QSettings: the registry on Windows, an INI file elsewhere.

#include "platform/failure.h"
#include "platform/settings_store.h"

#include <QString>
#include <QVariant>
#include <map>
#include <string>

namespace veldrix {

// The folder of the settings file (~/.config/VELDRIX on Linux). On Windows the
// settings live in the registry and this names the key instead.
std::string SettingsFolder();
// The folder of the COMn links that name serial devices (not used on Windows).
std::string PortsFolder();

// VELDRIX's settings of one program ("VELDRIX" for the window's own), each call on a
// fresh QSettings. The value at `key`, invalid when there is none.
QVariant ReadSetting(const QString& program, const QString& key);
// Sets `key` and writes it through at once: the failure when it has not reached the
// store (the file or its folder cannot be written).
MaybeFailure WriteSetting(const QString& program, const QString& key, const QVariant& value);
// The same for the INI file at `file`, as WriteSetting writes its program's.
MaybeFailure WriteSettingTo(const std::string& file, const QString& key, const QVariant& value);
// Where they are kept: the file, or on Windows the registry key.
std::string SettingsLocation(const QString& program);

class QtSettingsStore : public SettingsStore {
public:
    // Values are stored as text, one character per byte, so that any byte string
    // comes back exactly. A store that cannot be read gives the fallbacks.
    std::string read(const std::string& key, const std::string& fallback) override;
    // Writes through to the store at once. A value that is what the last read of
    // its key gave is stored back exactly as it was found, in whatever form: a
    // value nobody changed is never rewritten.
    void write(const std::string& key, const std::string& value) override;
    // Paths are stored as the file system's text. One that is not such text, or that
    // could read back otherwise, is stored as its bytes (@ByteArray in the INI file).
    // A stored text is taken as it stands; only when it names nothing that exists
    // and its characters taken as bytes do (how earlier versions stored a name
    // beyond ASCII, "Ã¼" for "ü"), it names that. Written back as `write` does.
    std::string readPath(const std::string& key, const std::string& fallback) override;
    void writePath(const std::string& key, const std::string& path) override;

    // Set when a write has not reached the store (the file or its folder cannot be
    // written); kept until the store is destroyed, so one check after a batch of
    // writes is enough.
    MaybeFailure lastWriteFailure() const override { return lastWriteFailure_; }

private:
    // What a read gave for a key, and the value the store held for it then.
    struct Found {
        std::string given;
        QVariant stored;
    };
    std::string remember(const std::string& key, std::string given, const QVariant& stored);
    // Stores the value found for `key` when `value` is what its read gave.
    bool writeBackFound(const std::string& key, const std::string& value);
    void store(const std::string& key, const QVariant& value);

    std::map<std::string, Found> found_;
    MaybeFailure lastWriteFailure_;
};

} // namespace veldrix
