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
    // The file is looked at once, when the store is made (CheckSettingsFile): one that
    // is no regular file, cannot be read, or is a link to something other than a file
    // of settings, is passed over. A link to a file of settings reads and writes that
    // file; it is replaced whole (the settings written beside it, then renamed over
    // it), and the link stays.
    std::string passedOver() const override { return passedOver_; }

private:
    std::string program_;
    std::string section_;
    std::string file_; // the file read and written; empty on Windows (the registry)
    std::string passedOver_;
    MaybeFailure lastWriteFailure_;
};

} // namespace veldrix
