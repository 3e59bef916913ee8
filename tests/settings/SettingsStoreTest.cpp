#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string contentsOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A settings store made within five seconds; a store that waits on a named
// pipe is let go by opening the pipe's other end, and fails the test.
std::unique_ptr<QSettingsStore> storeWithin(const std::string& path, const std::string& pipe,
                                            bool userScope = false) {
    auto made = std::async(std::launch::async, [&] {
        return userScope ? std::make_unique<QSettingsStore>()
                         : std::make_unique<QSettingsStore>(path);
    });
    if (made.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the store waits on the named pipe " << pipe;
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    return made.get();
}

// Anything but a regular file where the settings go is neither read nor
// written: the start does not wait on a named pipe, a link does not carry
// the settings into the file it points to. The run goes on with the
// defaults and keeps its changes in memory.
TEST(SettingsStore, ASettingsPathThatIsNotARegularFileIsLeftAlone) {
    QTemporaryDir dir;
    const std::string pipe = dir.filePath("pipe.ini").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string target = dir.filePath("elsewhere.txt").toStdString();
    std::ofstream(target) << "[Settings]\nFormula List=7\n";
    const std::string link = dir.filePath("link.ini").toStdString();
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string folder = dir.filePath("folder.ini").toStdString();
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));

    const std::pair<std::string, std::string> cases[] = {
        {pipe, "a named pipe"}, {link, "a symbolic link"}, {folder, "a directory"}};
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(NotARegularFile(path), kind);
        const auto store = storeWithin(path, pipe);
        EXPECT_FALSE(store->keptInFile());
        EXPECT_EQ(store->ReadSetting("Settings", "Formula List", "15"), "15");
        store->WriteSetting("Settings", "Formula List", "4");
        EXPECT_EQ(store->ReadSetting("Settings", "Formula List", "15"), "4");
    }
    struct stat status {};
    ASSERT_EQ(::lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(contentsOf(target), "[Settings]\nFormula List=7\n");

    // A regular file, or none yet, is used as always.
    EXPECT_EQ(NotARegularFile(target), "");
    EXPECT_EQ(NotARegularFile(dir.filePath("none.ini").toStdString()), "");
    EXPECT_TRUE(QSettingsStore(target).keptInFile());
}

// The file becomes a link while the program runs: the next change is not
// written through it, and what was read stays in force.
TEST(SettingsStore, AFileReplacedByALinkWhileRunningIsNotWrittenThrough) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("v.ini").toStdString();
    const std::string target = dir.filePath("elsewhere.txt").toStdString();
    std::ofstream(target) << "precious\n";
    QSettingsStore store(path);
    store.WriteSetting("Settings", "Formula List", "4");
    ASSERT_TRUE(store.keptInFile());
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    store.WriteSetting("frmFormulas", "Height", "6000");
    EXPECT_FALSE(store.keptInFile());
    EXPECT_EQ(store.ReadSetting("Settings", "Formula List", "15"), "4");
    EXPECT_EQ(store.ReadSetting("frmFormulas", "Height", "1"), "6000");
    EXPECT_EQ(contentsOf(target), "precious\n");
}

// The user's own settings file, as the program's start opens it: where
// QSettings keeps it, and a named pipe there does not hang the start.
TEST(SettingsStore, TheUserSettingsFileIsCheckedWhereQSettingsKeepsIt) {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    const std::string path = QSettingsStore::UserSettingsPath();
    EXPECT_EQ(QString::fromStdString(path),
              QSettings(QSettings::IniFormat, QSettings::UserScope, "Brisquel Labs", "Velquor")
                  .fileName());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Brisquel Labs")));
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto store = storeWithin(path, path, true);
    EXPECT_FALSE(store->keptInFile());
    EXPECT_EQ(store->ReadSetting("frmFormulas", "Height", "1"), "1");
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
} // namespace velquor
