#include "settings/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(SettingsStore, MissingValuesReadAsTheDefault) {
    QTemporaryDir dir;
    QSettingsStore store(dir.filePath("v.ini").toStdString());
    EXPECT_EQ(store.ReadSetting("Settings", "Formula List", "15"), "15");
    EXPECT_EQ(store.ReadSetting("Settings", "Formula List", ""), "");
}

TEST(SettingsStore, TextsRoundTripAndEmptyTextReadsAsMissing) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("v.ini").toStdString();
    {
        QSettingsStore store(path);
        store.WriteSetting("Settings", "Measurment System", "0");
        store.WriteSetting("frmFormulas", "Height", "6000");
        store.WriteSetting("Settings", "Formula List", "");
    }
    QSettingsStore store(path);
    EXPECT_EQ(store.ReadSetting("Settings", "Measurment System", "1"), "0");
    EXPECT_EQ(store.ReadSetting("frmFormulas", "Height", "1"), "6000");
    EXPECT_EQ(store.ReadSetting("Settings", "Formula List", "15"), "15");
    QSettings raw(QString::fromStdString(path), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Settings/Formula List").toString(), " "); // empty is stored as a blank
    EXPECT_EQ(raw.value("Settings/Measurment System").toString(),
              "0"); // the name as always spelled
}

// A change reaches the file at once; storing the value already there writes
// nothing (the start-up restores its choices through the same calls).
TEST(SettingsStore, AChangeIsWrittenAtOnceAndAnUnchangedValueNotAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath("v.ini");
    QSettingsStore store(path.toStdString());
    store.WriteSetting("Settings", "Formula List", "15");
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("Settings/Formula List").toString(),
              "15");
    ASSERT_TRUE(QFile::remove(path));
    store.WriteSetting("Settings", "Formula List", "15");
    EXPECT_FALSE(QFile::exists(path));
    store.WriteSetting("Settings", "Formula List", "4");
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("Settings/Formula List").toString(), "4");
}

TEST(SettingsStore, AValueThatIsNotTextReadsAsMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("v.ini");
    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue("Settings/Formula List", QStringList{"4", "5"});
    }
    QSettingsStore store(path.toStdString());
    EXPECT_EQ(store.ReadSetting("Settings", "Formula List", "15"), "15");
}

TEST(SettingsStore, MemoryStoreFollowsTheSameRules) {
    MemorySettingsStore store;
    store.WriteSetting("S", "N", "");
    EXPECT_EQ(store.ReadSetting("S", "N", "d"), "d");
    store.WriteSetting("S", "N", "v");
    EXPECT_EQ(store.ReadSetting("S", "N", "d"), "v");
}

} // namespace
} // namespace velquor
