#pragma once
// What the Desk's pictures share: settings kept in memory, a wait that lets the event
// loop run, a file written whole, and the simulated scanner started on its port.

#include "platform/settings_store.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

namespace veldrix::shot {

// A store of settings in memory: the screenshot keeps nothing.
class Kept : public SettingsStore {
public:
    std::string read(const std::string& key, const std::string& fallback) override {
        const auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void write(const std::string& key, const std::string& value) override { values_[key] = value; }

private:
    std::map<std::string, std::string> values_;
};

// Lets the event loop run for `ms`.
void Wait(int ms);

// True when all of `bytes` went into the file at `path`.
bool Write(const QString& path, const QByteArray& bytes);

// Starts `simulator` serving COM1 in `ports` with `more` arguments and waits for its
// port; false, said on standard error, when the port never appears.
bool StartSimulator(QProcess& sim, const QString& simulator, const QString& ports,
                    const QStringList& more);

} // namespace veldrix::shot
