#pragma once
// The settings of a program of VELDRIX other than the window, in a file (or registry
// key) of its own: ~/.config/VELDRIX/<program>.conf on Linux, the values in one
// section. The window's store (qt_settings_store.h) is never touched.

#include "platform/failure.h"
#include "platform/settings_store.h"

#include <string>

namespace veldrix {

class QtProgramSettingsStore : public SettingsStore {
public:
    // `program` names the file ("veldrix-cli"), `section` the values' section.
    QtProgramSettingsStore(std::string program, std::string section);

    // Values are UTF-8 text. A store that cannot be read gives the fallbacks.
    std::string read(const std::string& key, const std::string& fallback) override;
    // Writes through at once; a failure is kept (lastWriteFailure).
    void write(const std::string& key, const std::string& value) override;
    MaybeFailure lastWriteFailure() const override { return lastWriteFailure_; }

    // Where the values are kept: the file, or on Windows the registry key.
    std::string location() const;

private:
    std::string program_;
    std::string section_;
    MaybeFailure lastWriteFailure_;
};

} // namespace veldrix
