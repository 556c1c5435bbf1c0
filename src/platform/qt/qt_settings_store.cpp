#include "platform/qt/qt_settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace veldrix {

namespace {

// A fresh object each time: QSettings keeps the first error it meets for its whole
// life, so only a new one tells whether this write went through.
QSettings Store() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VELDRIX"),
                     QStringLiteral("VELDRIX"));
}

QString Key(const std::string& key) {
    return QStringLiteral("Setup/") +
           QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

} // namespace

std::string SettingsFolder() {
    return QFile::encodeName(QFileInfo(Store().fileName()).absolutePath()).toStdString();
}

std::string PortsFolder() {
    return SettingsFolder() + "/ports";
}

std::string QtSettingsStore::read(const std::string& key, const std::string& fallback) {
    const QVariant value = Store().value(Key(key));
    if (!value.isValid())
        return fallback;
    const QByteArray bytes = value.toString().toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtSettingsStore::write(const std::string& key, const std::string& value) {
    QSettings store = Store();
    // A corrupt file already shows as FormatError, which hides a later AccessError;
    // whether the file can be written at all is asked separately.
    const QSettings::Status before = store.status();
    store.setValue(Key(key),
                   QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size())));
    store.sync();
    const bool failed = !store.isWritable() ||
                        (before == QSettings::NoError && store.status() == QSettings::AccessError);
    if (failed)
        lastWriteFailure_ = Failure{75, "Path/File access error: " +
                                            QFile::encodeName(store.fileName()).toStdString()};
}

} // namespace veldrix
