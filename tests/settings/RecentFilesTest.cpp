/*
 * Checks the list of recently opened files, first as a plain list operation and then as kept in a
 * settings store. A table of cases gives WithRecentFile a list and an opened path and compares the
 * whole result, order included. The later tests read the list back through a store, once from a
 * settings file opened afresh and once from memory entries written by hand.
 */
#include "settings/RecentFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velquor {
namespace {

using Files = std::vector<std::string>;

struct RecentCase {
    const char* name;
    Files before;
    std::string opened;
    Files after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RecentCase& c, std::ostream* os) {
    *os << c.name;
}

class RecentFilesTest : public testing::TestWithParam<RecentCase> {};

TEST_P(RecentFilesTest, OpenedFileGoesFirst) {
    const RecentCase& c = GetParam();
    EXPECT_EQ(WithRecentFile(c.before, c.opened), c.after);
}

// The list holds eight paths, so opening /9 pushes out /8, the last. The names become part of the
// test names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, RecentFilesTest,
    testing::Values(RecentCase{"FirstFile", {}, "/c/a.vqx", {"/c/a.vqx"}},
                    RecentCase{"NewestFirst", {"/c/a.vqx"}, "/c/b.vqx", {"/c/b.vqx", "/c/a.vqx"}},
                    RecentCase{"ReopenedMovesUpNotRepeated",
                               {"/c/a.vqx", "/c/b.vqx", "/c/c.vqx"},
                               "/c/c.vqx",
                               {"/c/c.vqx", "/c/a.vqx", "/c/b.vqx"}},
                    RecentCase{"NinthDropsTheOldest",
                               {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
                               "/9",
                               {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
                    RecentCase{"EmptyPathIsNotAFile", {"/c/a.vqx"}, "", {"/c/a.vqx"}}),
    [](const testing::TestParamInfo<RecentCase>& info) { return std::string(info.param.name); });

// Through the settings file and back, as the next start reads it.
TEST(RecentFiles, KeptInTheSettingsFile) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("v.ini").toStdString();
    {
        QSettingsStore store(ini);
        EXPECT_TRUE(ReadRecentFiles(store).empty());
        // Ten paths leave 10 down to 3. Remembering 5 again moves it to the front, and forgetting
        // 9 leaves seven; 2, dropped earlier, does not return.
        for (int i = 1; i <= 10; ++i)
            RememberRecentFile(store, "/cases/" + std::to_string(i) + ".vqx");
        RememberRecentFile(store, "/cases/5.vqx");
        ForgetRecentFile(store, "/cases/9.vqx");
        RememberLastFolder(store, "/cases");
    }
    // The first store is already destroyed, so these values can come only from the file.
    QSettingsStore next(ini);
    EXPECT_EQ(ReadRecentFiles(next),
              (Files{"/cases/5.vqx", "/cases/10.vqx", "/cases/8.vqx", "/cases/7.vqx",
                     "/cases/6.vqx", "/cases/4.vqx", "/cases/3.vqx"}));
    EXPECT_EQ(ReadLastFolder(next), "/cases");
    // The program's own settings are left as they were.
    EXPECT_EQ(next.ReadSetting("Settings", "Formula List", "none"), "none");
}

TEST(RecentFiles, HandEditedGapsAndRepeatsAreNotShown) {
    MemorySettingsStore store;
    store.WriteSetting("Recent Files", "File1", "/a.vqx");
    store.WriteSetting("Recent Files", "File3", "/b.vqx");
    store.WriteSetting("Recent Files", "File4", "/a.vqx");
    // Entry 9 lies past the eight that are read.
    store.WriteSetting("Recent Files", "File9", "/beyond.vqx");
    EXPECT_EQ(ReadRecentFiles(store), (Files{"/a.vqx", "/b.vqx"}));
    EXPECT_EQ(ReadLastFolder(store), "");
}

} // namespace
} // namespace velquor
