#include "platform/qt/qt_settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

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

std::string Bytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The path a stored text names. Earlier versions stored a path one character per
// byte, so that a UTF-8 name shows twice encoded ("Ã¼" for "ü"): such a text holds
// no character past U+00FF, and its bytes are UTF-8 with at least one that is not
// ASCII. Read so, it names the same file as before.
QByteArray PathFromText(const QString& text) {
    bool oneCharacterPerByte = true;
    for (const QChar c : text) {
        oneCharacterPerByte = oneCharacterPerByte && c.unicode() <= 0xFF;
    }
    if (oneCharacterPerByte) {
        const QByteArray bytes = text.toLatin1();
        const bool beyondAscii =
            std::any_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) != 0; });
        if (beyondAscii && bytes.isValidUtf8()) {
            return bytes;
        }
    }
    return QFile::encodeName(text);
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
    if (!value.isValid()) {
        return fallback;
    }
    return Bytes(value.toString().toLatin1());
}

void QtSettingsStore::write(const std::string& key, const std::string& value) {
    store(key, QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size())));
}

std::string QtSettingsStore::readPath(const std::string& key, const std::string& fallback) {
    const QVariant value = Store().value(Key(key));
    if (!value.isValid()) {
        return fallback;
    }
    if (value.typeId() == QMetaType::QByteArray) {
        return Bytes(value.toByteArray());
    }
    return Bytes(PathFromText(value.toString()));
}

void QtSettingsStore::writePath(const std::string& key, const std::string& path) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    const QString text = QFile::decodeName(bytes);
    if (PathFromText(text) == bytes) {
        store(key, text);
    } else {
        store(key, bytes);
    }
}

void QtSettingsStore::store(const std::string& key, const QVariant& value) {
    QSettings store = Store();
    // A corrupt file already shows as FormatError, which hides a later AccessError;
    // whether the file can be written at all is asked separately.
    const QSettings::Status before = store.status();
    store.setValue(Key(key), value);
    store.sync();
    const bool failed = !store.isWritable() ||
                        (before == QSettings::NoError && store.status() == QSettings::AccessError);
    if (failed) {
        lastWriteFailure_ = Failure{75, "Path/File access error: " +
                                            QFile::encodeName(store.fileName()).toStdString()};
    }
}

} // namespace veldrix
