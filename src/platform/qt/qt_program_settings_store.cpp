#include "platform/qt/qt_program_settings_store.h"

#include <QFile>
#include <QSettings>
#include <utility>

namespace veldrix {

namespace {

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A fresh object each time, as the window's store does: QSettings keeps the first
// error it meets for its whole life.
QSettings Store(const std::string& program) {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VELDRIX"),
                     Text(program));
}

} // namespace

QtProgramSettingsStore::QtProgramSettingsStore(std::string program, std::string section)
    : program_(std::move(program)), section_(std::move(section)) {}

std::string QtProgramSettingsStore::read(const std::string& key, const std::string& fallback) {
    QSettings store = Store(program_);
    const QVariant value = store.value(Text(section_ + "/" + key));
    if (!value.isValid()) {
        return fallback;
    }
    return value.toString().toStdString();
}

void QtProgramSettingsStore::write(const std::string& key, const std::string& value) {
    QSettings store = Store(program_);
    const QSettings::Status before = store.status();
    store.setValue(Text(section_ + "/" + key), Text(value));
    store.sync();
    const bool failed = !store.isWritable() ||
                        (before == QSettings::NoError && store.status() == QSettings::AccessError);
    if (failed && !lastWriteFailure_) {
        lastWriteFailure_ = Failure{75, "Path/File access error: " + location()};
    }
}

std::string QtProgramSettingsStore::location() const {
    return QFile::encodeName(Store(program_).fileName()).toStdString();
}

} // namespace veldrix
