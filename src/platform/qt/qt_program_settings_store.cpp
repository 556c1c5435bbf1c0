/*
 * Keeps one program's values as UTF-8 text, passing each read and write straight to the helpers
 * behind the window's store, so nothing is cached here.
 */
#include "platform/qt/qt_program_settings_store.h"

#include "platform/qt/qt_settings_store.h"

#include <utility>

namespace veldrix {

namespace {

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtProgramSettingsStore::QtProgramSettingsStore(std::string program, std::string section)
    : program_(std::move(program)), section_(std::move(section)) {}

std::string QtProgramSettingsStore::read(const std::string& key, const std::string& fallback) {
    // The slash makes the section a QSettings group: section "Setup" and key "baud" give
    // "Setup/baud".
    const QVariant value = ReadSetting(Text(program_), Text(section_ + "/" + key));
    if (!value.isValid()) {
        return fallback;
    }
    return value.toString().toStdString();
}

void QtProgramSettingsStore::write(const std::string& key, const std::string& value) {
    MaybeFailure failure = WriteSetting(Text(program_), Text(section_ + "/" + key), Text(value));
    // The first failure stays: later ones do not replace it, and a later successful write does not
    // clear it.
    if (failure && !lastWriteFailure_) {
        lastWriteFailure_ = std::move(failure);
    }
}

std::string QtProgramSettingsStore::location() const {
    return SettingsLocation(Text(program_));
}

} // namespace veldrix
