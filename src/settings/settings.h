#pragma once
// The six remembered values: read once at start-up, written once at unload.

#include "platform/files.h"
#include "platform/settings_store.h"

#include <string>

namespace veldrix {

// What reading and writing the settings touch on the window.
class SettingsView {
public:
    virtual ~SettingsView() = default;
    virtual std::string comPortText() const = 0;
    virtual void setComPortText(const std::string& text) = 0;
    virtual bool baud9600Selected() const = 0;
    virtual void select9600(bool on) = 0; // as a user would: selecting unselects 19200
    virtual bool sortedChecked() const = 0;
    virtual void setSortedChecked(bool on) = 0; // runs the Sorted click at once when it changes
    virtual std::string listFile() const = 0;
    virtual void setListFile(const std::string& path) = 0;
    virtual std::string workDir() const = 0;
    virtual void setWorkDir(const std::string& path) = 0;
    virtual std::string freqText() const = 0;
    virtual void setFreqText(const std::string& text) = 0;
};

// "Port", "Bd", "Sort", "File", "Path", "Freq", each applied before the next is read.
// "File" and "Path" are taken as stored; with `files`, a stored path that names
// nothing while its form without the blanks around it names a file (a folder for
// "Path") is taken in that form, as an earlier version or a hand-edited store left it.
void ReadSettings(SettingsStore& store, SettingsView& view, Files* files = nullptr);
// "Port", "Bd", "File", "Sort", "Freq", "Path", all six every time; "File" and "Path"
// as they are, blanks and all, since a name may end with a blank.
void WriteSettings(SettingsStore& store, const SettingsView& view);

} // namespace veldrix
