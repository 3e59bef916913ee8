// The calculator and system-information lookups on a PATH the test builds:
// which program is started must not depend on the machine running the tests.
#include "app/logic/ExternalTools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace velquor {
namespace {

namespace fs = std::filesystem;

enum class Kind { Executable, NotExecutable, Directory };

// A file is only described here; place() creates it below the temporary root of the running case.
struct PlacedFile {
    const char* dir; // "a" or "b"
    const char* name;
    Kind kind;
};

struct LookupCase {
    const char* name;
    std::vector<PlacedFile> files;
    std::vector<std::string> candidates;
    const char* path;     // "a", "b" stand for the two temporary directories
    const char* expected; // "a/x" or "" for none
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case gets its own fresh root with the directories a and b, so files placed for one case
// cannot change the lookup of another.
class FindFirstOnPathTest : public ::testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velquor-path-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why it gets the writable buffer and why
        // pattern holds the real directory name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "a");
        fs::create_directory(root_ / "b");
    }
    void TearDown() override { fs::remove_all(root_); }

    void place(const PlacedFile& f) {
        const fs::path path = root_ / f.dir / f.name;
        if (f.kind == Kind::Directory) {
            fs::create_directory(path);
            // Mode 0755 gives the directory execute bits, so a lookup that tested only those bits
            // would take it for a program.
            chmod(path.c_str(), 0755);
            return;
        }
        // The temporary stream is closed at the end of this statement, before the mode is changed.
        std::ofstream(path) << "#!/bin/sh\n";
        // chmod sets the mode regardless of the umask; 0644 leaves no execute bit for anyone.
        chmod(path.c_str(), f.kind == Kind::Executable ? 0755 : 0644);
    }

    // "a:b" becomes "<root>/a:<root>/b"; empty entries stay empty.
    std::string expand(const std::string& path) const {
        std::string result;
        size_t start = 0;
        while (true) {
            const size_t colon = path.find(':', start);
            // After the last colon the length counts from npos and reaches past the end, so substr
            // takes the rest. "::b:" splits into empty, empty, b, empty and becomes "::<root>/b:".
            const std::string entry = path.substr(start, colon - start);
            result += entry.empty() ? "" : (root_ / entry).string();
            if (colon == std::string::npos)
                break;
            result += ':';
            start = colon + 1;
        }
        return result;
    }

    fs::path root_;
};

TEST_P(FindFirstOnPathTest, FindsTheFirstCandidateInPathOrder) {
    const LookupCase& c = GetParam();
    for (const PlacedFile& f : c.files)
        place(f);
    const std::string found = FindFirstOnPath(c.candidates, c.path[0] ? expand(c.path) : "");
    // An expected "" must stay empty, since joining it to root_ would give the root directory with
    // a slash.
    const std::string expected = c.expected[0] ? (root_ / c.expected).string() : "";
    EXPECT_EQ(found, expected);
}

// Candidate order outranks PATH order: gnome-calculator in b beats xcalc in a because it is listed
// first. PATH order decides only between places of the same candidate.
const LookupCase kCases[] = {
    {"OnlyInSecondDirectory", {{"b", "kcalc", Kind::Executable}}, {"kcalc"}, "a:b", "b/kcalc"},
    {"FirstDirectoryWins",
     {{"a", "kcalc", Kind::Executable}, {"b", "kcalc", Kind::Executable}},
     {"kcalc"},
     "a:b",
     "a/kcalc"},
    {"PathOrderNotNameOrder",
     {{"a", "kcalc", Kind::Executable}, {"b", "kcalc", Kind::Executable}},
     {"kcalc"},
     "b:a",
     "b/kcalc"},
    {"EarlierCandidateWinsOverEarlierDirectory",
     {{"a", "xcalc", Kind::Executable}, {"b", "gnome-calculator", Kind::Executable}},
     {"gnome-calculator", "xcalc"},
     "a:b",
     "b/gnome-calculator"},
    {"NonExecutableFileSkipped",
     {{"a", "kcalc", Kind::NotExecutable}, {"b", "kcalc", Kind::Executable}},
     {"kcalc"},
     "a:b",
     "b/kcalc"},
    {"DirectoryWithTheNameSkipped",
     {{"a", "kcalc", Kind::Directory}, {"b", "kcalc", Kind::Executable}},
     {"kcalc"},
     "a:b",
     "b/kcalc"},
    {"EmptyEntriesIgnored", {{"b", "kcalc", Kind::Executable}}, {"kcalc"}, "::b:", "b/kcalc"},
    {"OnlyNonExecutableGivesNone", {{"a", "kcalc", Kind::NotExecutable}}, {"kcalc"}, "a:b", ""},
    {"NoneFound", {{"a", "other", Kind::Executable}}, {"kcalc", "xcalc"}, "a:b", ""},
    {"EmptyPathGivesNone", {{"a", "kcalc", Kind::Executable}}, {"kcalc"}, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Lookups, FindFirstOnPathTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                             // The name becomes part of the test name, so it must be unique in the
                             // table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A lone ":" is two empty entries, which a shell reads as the current directory. The program
// really lies there, so an empty result shows that the entries were skipped.
TEST(FindFirstOnPath, EmptyEntryNeverMeansTheCurrentDirectory) {
    std::string pattern = (fs::temp_directory_path() / "velquor-cwd-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path program = dir / "xcalc";
    std::ofstream(program) << "#!/bin/sh\n";
    chmod(program.c_str(), 0755);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    const std::string found = FindFirstOnPath({"xcalc"}, ":");
    // Go back before the directory is removed, or the process would be left standing in a deleted
    // one.
    fs::current_path(before);
    fs::remove_all(dir);
    EXPECT_EQ(found, "");
}

TEST(KnownTools, ListsStartWithTheDesktopsOwnTools) {
    // Only the two ends are fixed, as earlier candidates win; the middle of the list may change
    // freely.
    EXPECT_EQ(KnownCalculators().front(), "gnome-calculator");
    EXPECT_EQ(KnownCalculators().back(), "xcalc");
}

} // namespace
} // namespace velquor
