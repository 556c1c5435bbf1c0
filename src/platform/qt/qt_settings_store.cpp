#include "platform/qt/qt_settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <optional>

namespace veldrix {

namespace {

// A fresh object each time: QSettings keeps the first error it meets for its whole
// life, so only a new one tells whether this write went through.
QSettings Store(const QString& program) {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VELDRIX"),
                     program);
}

QString Window() {
    return QStringLiteral("VELDRIX");
}

QString Key(const std::string& key) {
    return QStringLiteral("Setup/") +
           QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

std::string Bytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Earlier versions stored a path one character per byte, so that a UTF-8 name
// shows twice encoded ("Ã¼" for "ü"): such a text holds no character past U+00FF,
// and its bytes are UTF-8 with at least one that is not ASCII. The bytes it would
// name read so, if it can be such a text.
std::optional<QByteArray> EarlierForm(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = text.toLatin1();
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) != 0; });
    if (beyondAscii && bytes.isValidUtf8()) {
        return bytes;
    }
    return std::nullopt;
}

bool Exists(const QByteArray& path) {
    return QFileInfo::exists(QFile::decodeName(path));
}

// The path a stored text names: the text as the file system's, unless that names
// nothing and the same text read the earlier way names something.
QByteArray PathFromText(const QString& text) {
    const QByteArray literal = QFile::encodeName(text);
    if (const std::optional<QByteArray> earlier = EarlierForm(text)) {
        if (!Exists(literal) && Exists(*earlier)) {
            return *earlier;
        }
    }
    return literal;
}

} // namespace

QVariant ReadSetting(const QString& program, const QString& key) {
    return Store(program).value(key);
}

namespace {

MaybeFailure WriteThrough(QSettings& store, const QString& key, const QVariant& value) {
    // A corrupt file already shows as FormatError, which hides a later AccessError;
    // whether the file can be written at all is asked separately.
    const QSettings::Status before = store.status();
    store.setValue(key, value);
    store.sync();
    const bool failed = !store.isWritable() ||
                        (before == QSettings::NoError && store.status() == QSettings::AccessError);
    if (failed) {
        return Failure{75, "Path/File access error: " +
                               QFile::encodeName(store.fileName()).toStdString()};
    }
    return std::nullopt;
}

} // namespace

MaybeFailure WriteSetting(const QString& program, const QString& key, const QVariant& value) {
    QSettings store = Store(program);
    return WriteThrough(store, key, value);
}

MaybeFailure WriteSettingTo(const std::string& file, const QString& key, const QVariant& value) {
    QSettings store(QFile::decodeName(file.c_str()), QSettings::IniFormat);
    return WriteThrough(store, key, value);
}

namespace {

// The settings folder, told by the file name of a program that has no settings: a
// QSettings reads its file as it is made, and a pipe at a real program's name would
// hang it before anything could look at what stands there.
QString FolderOfSettings() {
    return QFileInfo(Store(QStringLiteral("veldrix-settings-folder")).fileName()).absolutePath();
}

} // namespace

std::string SettingsLocation(const QString& program) {
#ifdef _WIN32
    return QFile::encodeName(Store(program).fileName()).toStdString();
#else
    return QFile::encodeName(FolderOfSettings() + "/" + program + ".conf").toStdString();
#endif
}

std::string SettingsFolder() {
    return QFile::encodeName(FolderOfSettings()).toStdString();
}

std::string PortsFolder() {
    return SettingsFolder() + "/ports";
}

std::string QtSettingsStore::read(const std::string& key, const std::string& fallback) {
    const QVariant value = ReadSetting(Window(), Key(key));
    if (!value.isValid()) {
        return fallback;
    }
    return remember(key, Bytes(value.toString().toLatin1()), value);
}

void QtSettingsStore::write(const std::string& key, const std::string& value) {
    if (!writeBackFound(key, value)) {
        store(key, QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size())));
    }
}

std::string QtSettingsStore::readPath(const std::string& key, const std::string& fallback) {
    const QVariant value = ReadSetting(Window(), Key(key));
    if (!value.isValid()) {
        return fallback;
    }
    if (value.typeId() == QMetaType::QByteArray) {
        return remember(key, Bytes(value.toByteArray()), value);
    }
    return remember(key, Bytes(PathFromText(value.toString())), value);
}

void QtSettingsStore::writePath(const std::string& key, const std::string& path) {
    if (writeBackFound(key, path)) {
        return;
    }
    const QByteArray bytes = QByteArray::fromStdString(path);
    const QString text = QFile::decodeName(bytes);
    // As text only when it reads back as this path whatever the disk holds.
    if (QFile::encodeName(text) == bytes && !EarlierForm(text)) {
        store(key, text);
    } else {
        store(key, bytes);
    }
}

std::string QtSettingsStore::remember(const std::string& key, std::string given,
                                      const QVariant& stored) {
    found_[key] = Found{given, stored};
    return given;
}

bool QtSettingsStore::writeBackFound(const std::string& key, const std::string& value) {
    const auto it = found_.find(key);
    if (it == found_.end() || it->second.given != value) {
        found_.erase(key);
        return false;
    }
    store(key, it->second.stored);
    return true;
}

void QtSettingsStore::store(const std::string& key, const QVariant& value) {
    if (MaybeFailure failure = WriteSetting(Window(), Key(key), value)) {
        lastWriteFailure_ = std::move(failure);
    }
}

} // namespace veldrix
