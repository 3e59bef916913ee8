/*
 * Checks the hidden template file and the calculation files copied from it. CreateTemplate builds
 * the template, EnsureTemplate replaces one that is damaged or holds records,
 * CreateMissingTemplate only fills a gap, and the CreateCalcFile functions copy it without
 * replacing an existing file. Helpers read the columns and list the directory, so the tests can
 * also tell whether a step left stray files behind. A last test covers AddField, which puts
 * together the table definitions.
 */
#include "base/AppError.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/FormulasTable.h"
#include "calcfile/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <thread>

#include <sys/stat.h>

namespace velquor {
namespace {

using testing::ReadBytes;
using testing::TempDir;

struct Column {
    std::string name;
    std::string type;
};

// Asks SQLite for the columns as they stand in the file, in declared order. A file without the
// Formulas table gives an empty list, not an error.
std::vector<Column> columnsOf(const std::string& path) {
    sqlite::Connection db(path, sqlite::OpenMode::ReadOnly);
    sqlite::Statement info(db, "SELECT name, type FROM pragma_table_info('Formulas') ORDER BY cid");
    std::vector<Column> columns;
    while (info.step())
        columns.push_back({*info.text(0), *info.text(1)});
    return columns;
}

// Spelled out here without using FormulasFields(), so a mistake in that definition is not compared
// with itself. Each slot's four fields stand together: Variable0, Value0, Meas0, Description0,
// then Variable1. In all 3 + 12 * 4 + 1 = 52 names.
std::vector<std::string> expectedNames() {
    std::vector<std::string> names = {"Equation", "EquationDescription", "EquationSize"};
    for (int i = 0; i <= 11; ++i)
        for (const char* field : {"Variable", "Value", "Meas", "Description"})
            names.push_back(field + std::to_string(i));
    names.push_back("Comments");
    return names;
}

// Lists dotfiles too, so the template itself is counted. The order of a directory listing is
// unspecified; compare the result only by size or when at most one name is expected.
std::vector<std::string> entriesOf(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    return names;
}

// Only the path is set up; each test decides whether, and with what content, the template exists.
class Template : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file(kTemplateFileName);
};

TEST_F(Template, HoldsTheFiftyTwoFieldsInOrderAndNoRecords) {
    CreateTemplate(path);
    const auto columns = columnsOf(path);
    const auto names = expectedNames();
    // An assertion that ends the test, because the loop uses the index of a column for `names` as
    // well.
    ASSERT_EQ(columns.size(), 52u);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].name, names[i]) << "column " << i;
        EXPECT_EQ(columns[i].type, i == 0 ? "BLOB" : "TEXT") << names[i];
    }
    EXPECT_EQ(CountCalcRecords(path), 0);
    sqlite::Connection db(path, sqlite::OpenMode::ReadOnly);
    // The schema table has a row for each table, index, view and trigger, so a count of 1 leaves
    // room for the Formulas table alone.
    sqlite::Statement tables(db, "SELECT count(*) FROM sqlite_schema");
    tables.step();
    EXPECT_EQ(tables.integer(0), 1) << "one table, no index";
}

TEST_F(Template, IsHiddenMarkedAsOursAndLeavesNothingElse) {
    CreateTemplate(path);
    // Anything left over from building, such as a journal or a file under a temporary name, would
    // appear in this list.
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{kTemplateFileName});
    EXPECT_EQ(std::string(kTemplateFileName).front(), '.');
    sqlite::Connection db(path, sqlite::OpenMode::ReadOnly);
    sqlite::Statement id(db, "PRAGMA application_id");
    id.step();
    EXPECT_EQ(id.integer(0), kCalcFileApplicationId);
}

TEST_F(Template, APresentTemplateIsNotRebuilt) {
    CreateTemplate(path);
    struct stat before {};
    ::stat(path.c_str(), &before);
    EnsureTemplate(path);
    struct stat after {};
    ::stat(path.c_str(), &after);
    // An unchanged inode number shows that the path still leads to the same file and that no new
    // one was put in its place.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

// A template that is no longer one is built again before the next copy.
struct Damage {
    const char* name;
    // Gets the path of a good template and spoils it in place.
    std::function<void(const std::string& path)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedTemplate : public ::testing::TestWithParam<Damage> {};

// Each damage is applied to a good template. Afterwards the template must have its fields and no
// records again, and a copy made from it must open.
TEST_P(DamagedTemplate, IsRebuiltAndTheNewFileOpens) {
    TempDir dir;
    const std::string path = dir.file(kTemplateFileName);
    CreateTemplate(path);
    GetParam().apply(path);
    EnsureTemplate(path);
    EXPECT_EQ(columnsOf(path).size(), 52u);
    EXPECT_EQ(CountCalcRecords(path), 0);
    CreateCalcFile(dir.file("case.vqx"), path);
    EXPECT_EQ(CountCalcRecords(dir.file("case.vqx")), 0);
}

// The last case is a valid database, but every new calculation file would start with its record,
// so a template that holds one must be rebuilt too.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedTemplate,
    ::testing::Values(
        Damage{"TruncatedToNothing", [](const std::string& p) { testing::WriteBytes(p, ""); }},
        Damage{"TruncatedHeader",
               [](const std::string& p) { testing::WriteBytes(p, ReadBytes(p).substr(0, 100)); }},
        Damage{"OverwrittenWithText",
               [](const std::string& p) { testing::WriteBytes(p, std::string(4096, 'x')); }},
        Damage{"HoldsARecord", [](const std::string& p) { AppendCalcRecord(p, CalcRecord{}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Template, ACopyThatDoesNotOpenIsRemoved) {
    testing::WriteBytes(path, ""); // used as it stands, without EnsureTemplate
    // The exception alone is not enough: a bad copy left at the target would block the next
    // attempt, since an existing file is never replaced.
    EXPECT_THROW(CreateCalcFile(dir.file("case.vqx"), path), AppError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("case.vqx")));
}

TEST_F(Template, AMissingTemplateIsCreated) {
    EnsureTemplate(path);
    EXPECT_EQ(columnsOf(path).size(), 52u);
}

// The start only makes a missing template; whatever file is there is left
// for EnsureTemplate to judge when a new calculation file is made from it.
TEST_F(Template, TheStartMakesAMissingTemplateAndLeavesAPresentFileAlone) {
    CreateMissingTemplate(path);
    EXPECT_EQ(columnsOf(path).size(), 52u);
    // The text is no database, so if CreateMissingTemplate judged the content, it would be
    // replaced. Only EnsureTemplate further down may do that.
    testing::WriteBytes(path, "not a template");
    CreateMissingTemplate(path);
    EXPECT_EQ(ReadBytes(path), "not a template");
    EnsureTemplate(path); // New/Open
    EXPECT_EQ(columnsOf(path).size(), 52u);
}

TEST_F(Template, AFailedBuildLeavesNoFileBehind) {
    // The directory "missing" does not exist, so the build cannot create its file there.
    const std::string inMissingDir = dir.file("missing/") + kTemplateFileName;
    EXPECT_THROW(CreateTemplate(inMissingDir), AppError);
    EXPECT_TRUE(entriesOf(dir).empty());
}

TEST_F(Template, NewFilesAreByteCopies) {
    CreateTemplate(path);
    CreateCalcFile(dir.file("case.vqx"), path);
    EXPECT_EQ(ReadBytes(dir.file("case.vqx")), ReadBytes(path));
}

TEST_F(Template, ANewFileNeverReplacesAnExistingOne) {
    CreateTemplate(path);
    testing::WriteBytes(dir.file("case.vqx"), "evidence");
    // The two functions answer differently to an existing target: CreateCalcFile throws, while
    // CreateCalcFileIfAbsent returns false. Neither touches the file.
    EXPECT_THROW(CreateCalcFile(dir.file("case.vqx"), path), AppError);
    EXPECT_EQ(ReadBytes(dir.file("case.vqx")), "evidence");
    // Made by another program meanwhile: left as it is, and said so.
    EXPECT_FALSE(CreateCalcFileIfAbsent(dir.file("case.vqx"), path));
    EXPECT_EQ(ReadBytes(dir.file("case.vqx")), "evidence");
    EXPECT_TRUE(CreateCalcFileIfAbsent(dir.file("other.vqx"), path));
    EXPECT_EQ(ReadBytes(dir.file("other.vqx")), ReadBytes(path));
    // No copy under another name stays behind.
    EXPECT_EQ(entriesOf(dir).size(), 3u);
}

// Threads making the same new file at once: exactly one makes it.
TEST_F(Template, OfWritersMakingTheSameFileAtOnceExactlyOneMakesIt) {
    CreateTemplate(path);
    for (int round = 0; round < 10; ++round) {
        const std::string target = dir.file("case" + std::to_string(round) + ".vqx");
        // Four threads add to this counter, so it has to be atomic. Each round takes a new target
        // name; otherwise only the first round would have a file to make.
        std::atomic<int> made{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w)
            writers.emplace_back([&] { made += CreateCalcFileIfAbsent(target, path) ? 1 : 0; });
        // The threads hold references to `target` and `made`, so they must be joined before the
        // checks and before the round ends.
        for (std::thread& writer : writers)
            writer.join();
        EXPECT_EQ(made, 1);
        EXPECT_EQ(ReadBytes(target), ReadBytes(path));
    }
    // Ten calculation files and the template; a losing thread that left its own copy behind would
    // raise the number.
    EXPECT_EQ(entriesOf(dir).size(), 11u);
}

TEST(AddField, AMalformedTableFailsLoudlyInsteadOfLosingAColumn) {
    TableDefinition table{"T", {}};
    AddField(table, {"A", FieldType::Text, 5});
    AddField(table, {"C", FieldType::Memo, 0});
    EXPECT_THROW(AddField(table, {"A", FieldType::Text, 5}), std::logic_error); // twice
    EXPECT_THROW(AddField(table, {"", FieldType::Text, 5}), std::logic_error);
    // Text needs a size above zero, whereas Memo is accepted with size 0 and refused with 8.
    EXPECT_THROW(AddField(table, {"B", FieldType::Text, 0}), std::logic_error);
    EXPECT_THROW(AddField(table, {"D", FieldType::Memo, 8}), std::logic_error);
    // The refused calls must leave the table as it was: "A" and "C" in the order added, and no
    // third field.
    ASSERT_EQ(table.fields.size(), 2u);
    EXPECT_EQ(table.fields[1].name, "C");
    EXPECT_EQ(table.fields[1].type, FieldType::Memo);
}

} // namespace
} // namespace velquor
