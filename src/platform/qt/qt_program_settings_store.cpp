/*
 * Reads and writes one section of a program's own settings. The constructor settles once where
 * they are kept, and two fields steer everything after it: a passedOver_ that is not empty turns
 * reads into fallbacks and makes writes do nothing, while an empty file_ sends both to the store
 * found by the program's name.
 */
#include "platform/qt/qt_program_settings_store.h"

#include "platform/qt/qt_settings_store.h"
#include "platform/std/settings_file.h"

#include <QFile>
#include <QSettings>
#include <utility>

namespace veldrix {

namespace {

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtProgramSettingsStore::QtProgramSettingsStore(std::string program, std::string section)
    : program_(std::move(program)), section_(std::move(section)) {
#ifndef _WIN32
    const std::string path = location();
    const SettingsFileCheck check = CheckSettingsFile(path);
    if (check.kind == SettingsFileCheck::Kind::Refused) {
        passedOver_ = path + " " + check.reason;
    }
    // An absent file is no failure: its path is kept so that the first write has a place to go.
    file_ = check.kind == SettingsFileCheck::Kind::Absent ? path : check.file;
#endif
}

std::string QtProgramSettingsStore::read(const std::string& key, const std::string& fallback) {
    if (!passedOver_.empty()) {
        return fallback;
    }
    // Key "port" in section "main" becomes "main/port", which QSettings keeps under [main].
    const QString name = Text(section_ + "/" + key);
    const QVariant value =
        file_.empty()
            ? ReadSetting(Text(program_), name)
            : QSettings(QFile::decodeName(file_.c_str()), QSettings::IniFormat).value(name);
    if (!value.isValid()) {
        return fallback;
    }
    return value.toString().toStdString();
}

void QtProgramSettingsStore::write(const std::string& key, const std::string& value) {
    if (!passedOver_.empty()) {
        return; // left as it is, as said
    }
    const QString name = Text(section_ + "/" + key);
    MaybeFailure failure = file_.empty() ? WriteSetting(Text(program_), name, Text(value))
                                         : WriteSettingTo(file_, name, Text(value));
    // The first failure stays: neither later failures nor a later success replaces it.
    if (failure && !lastWriteFailure_) {
        lastWriteFailure_ = std::move(failure);
    }
}

std::string QtProgramSettingsStore::location() const {
    return SettingsLocation(Text(program_));
}

} // namespace veldrix
