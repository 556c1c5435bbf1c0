// QtSettingsStore on a private settings folder, never the user's own.
#include "platform/qt/qt_settings_store.h"
#include "temp_dir.h"

#include <QSettings>
#include <filesystem>
#include <gtest/gtest.h>

namespace veldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(dir.path().string()));
    }
    std::string file() const { return dir.file("VELDRIX/VELDRIX.conf"); }

    TempDir dir;
};

TEST_F(SettingsStoreTest, LivesInTheVeldrixFolder) {
    EXPECT_EQ(SettingsFolder(), dir.file("VELDRIX"));
    EXPECT_EQ(PortsFolder(), dir.file("VELDRIX") + "/ports");
}

TEST_F(SettingsStoreTest, AbsentKeyGivesTheFallback) {
    QtSettingsStore store;
    EXPECT_EQ(store.read("Port", "1"), "1");
    store.write("Bd", "0");
    EXPECT_EQ(store.read("Port", "1"), "1");
    EXPECT_EQ(store.read("Path", ""), "");
}

TEST_F(SettingsStoreTest, WrittenValuesComeBackExactlyInANewStore) {
    struct Row {
        const char* name;
        std::string key;
        std::string value;
    };
    const std::vector<Row> rows = {
        {"plain number", "Port", "3"},
        {"blanks kept", "Freq", "  145.6 "},
        {"empty text", "File", ""},
        {"path with separators", "Path", "/home/u/lists"},
        {"high bytes", "File", "/tmp/\xE9t\xE9\xFF.txt"},
        {"characters INI treats specially", "File", "a=b;c,\"d\"#[e]\\f"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            QtSettingsStore writer;
            writer.write(row.key, row.value);
            EXPECT_EQ(writer.lastWriteFailure(), std::nullopt);
        }
        QtSettingsStore reader;
        EXPECT_EQ(reader.read(row.key, "fallback"), row.value);
    }
    QSettings raw(QString::fromStdString(file()), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Setup/Port").toString(), "3") << "stored in section Setup";
}

TEST_F(SettingsStoreTest, CorruptFileGivesFallbacksAndIsReplacedOnWrite) {
    dir.write("VELDRIX/VELDRIX.conf",
              std::string("[Setup\nPort=\"unterminated\n\0\xFF\xFE garbage\n[Setup]\nBd=0\n", 47));
    QtSettingsStore store;
    EXPECT_EQ(store.read("Freq", "25.0"), "25.0");
    store.write("Freq", "146.5");
    EXPECT_EQ(store.lastWriteFailure(), std::nullopt);
    EXPECT_EQ(QtSettingsStore().read("Freq", "25.0"), "146.5");
}

TEST_F(SettingsStoreTest, UnwritableStoreIsReportedAndReadsGiveFallbacks) {
    // A folder where the file should be cannot be read or written, even by root.
    fs::create_directories(file());
    QtSettingsStore store;
    EXPECT_EQ(store.read("Port", "1"), "1");
    store.write("Port", "4");
    const MaybeFailure failure = store.lastWriteFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, 75);
    EXPECT_NE(failure->description.find("VELDRIX.conf"), std::string::npos) << failure->description;
}

} // namespace
} // namespace veldrix
