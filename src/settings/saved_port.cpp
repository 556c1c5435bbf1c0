/*
 * Gets the port by passing ReadSettings a view with no window behind it, then returning the text
 * that view holds afterwards.
 */
#include "settings/saved_port.h"

#include "settings/settings.h"

namespace veldrix {

namespace {

// The window's settings, caught as the window would apply them: only the port is kept.
class PortCatcher : public SettingsView {
public:
    std::string comPortText() const override { return port; }
    void setComPortText(const std::string& text) override { port = text; }
    // From here on setters drop their value and getters answer false or empty, so a value set is
    // not read back.
    bool baud9600Selected() const override { return false; }
    void select9600(bool) override {}
    bool sortedChecked() const override { return false; }
    void setSortedChecked(bool) override {}
    std::string listFile() const override { return {}; }
    void setListFile(const std::string&) override {}
    std::string workDir() const override { return {}; }
    void setWorkDir(const std::string&) override {}
    std::string freqText() const override { return {}; }
    void setFreqText(const std::string&) override {}

    // Stays the result if setComPortText is never called; a call with empty text replaces it with
    // empty.
    std::string port = "1";
};

} // namespace

std::string SavedWindowPort(SettingsStore& store) {
    PortCatcher catcher;
    ReadSettings(store, catcher);
    return catcher.port;
}

} // namespace veldrix
