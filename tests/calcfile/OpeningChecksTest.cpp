/*
 * Makes broken, foreign and altered database files and checks that the calculation-file functions
 * refuse them under the expected engine number. A table pairs each way of making a bad file with
 * its number; one parameterized test counts, reads and appends on the file, then compares its
 * bytes with those from before. The other tests cover the wording of a refusal, the number given
 * to SQLite's "full" result, a file with an additional table that must still open, and what a bare
 * connection refuses without the opening checks.
 */
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "calcfile/FormulasTable.h"
#include "calcfile/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <ostream>

namespace velquor {
namespace {

using testing::TempDir;

// Runs every statement of `sql`, as the sqlite3 shell would.
void sqliteFile(const std::string& path, const std::string& sql) {
    sqlite::Connection db(path, sqlite::OpenMode::Create);
    char* error = nullptr;
    // sqlite3_exec runs the statements in turn and stops at the first that fails. The message it
    // hands back belongs to the caller and must go to sqlite3_free. ADD_FAILURE does not throw, so
    // the calling test goes on after a failed statement.
    if (sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
}

// A copy of the template changed by `sql` (run on a connection of its own).
void alteredCopy(const std::string& path, const std::string& templatePath, const std::string& sql) {
    CreateCalcFile(path, templatePath);
    sqliteFile(path, sql);
}

// Our table with one field declared as another type.
std::string formulasWithField(const std::string& field, const std::string& type) {
    std::string sql = CreateTableSql({kFormulasTable, FormulasFields()});
    const std::string declared = "\"" + field + "\" TEXT";
    // The closing quote in the searched text keeps "Value1" from matching "Value10". For Value0
    // and INTEGER, "Value0" TEXT becomes "Value0" INTEGER. If CreateTableSql wrote the column in
    // another way, find would return npos and replace would throw std::out_of_range, so the case
    // cannot run on an unchanged table unnoticed.
    sql.replace(sql.find(declared), declared.size(), "\"" + field + "\" " + type);
    // The old table has to go first, because the CREATE TABLE that follows uses the same name.
    return "DROP TABLE Formulas; " + sql;
}

// `make` writes the bad file at `path`; the template at `templatePath` already exists by then, and
// a maker may ignore it. `name` ends up in the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct BadFile {
    const char* name;
    std::function<void(const std::string& path, const std::string& templatePath)> make;
    int number;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

const BadFile kBadFiles[] = {
    {"TextFileNamedVqx",
     [](const std::string& p, const std::string&) {
         testing::WriteBytes(p, "Speed 59.6794 KPH\nnot a database, but long enough to look at\n");
     },
     engine::NotADatabase},
    {"EmptyFile", [](const std::string& p, const std::string&) { testing::WriteBytes(p, ""); },
     engine::NotADatabase},
    {"AnotherProgramsDatabase",
     [](const std::string& p, const std::string&) {
         // SQLite itself opens this file, and it even has a table called Formulas, but it was not
         // copied from our template. It must get the same number as a file that is no database at
         // all.
         sqliteFile(p, "CREATE TABLE Formulas (Equation BLOB)");
     },
     engine::NotADatabase},
    {"OurFileWithoutFormulas",
     [](const std::string& p, const std::string& t) {
         // Copying the template first makes the file ours, so the number expected is the one for a
         // missing table and not NotADatabase.
         CreateCalcFile(p, t);
         sqliteFile(p, "DROP TABLE Formulas");
     },
     engine::TableMissing},
    {"TruncatedCopy",
     [](const std::string& p, const std::string& t) {
         // An SQLite file starts with a 100-byte header, so this copy keeps the whole header and
         // loses the schema and everything else behind it.
         testing::WriteBytes(p, testing::ReadBytes(t).substr(0, 100));
     },
     engine::NotADatabase},
    // Files made to act when we write to them: refused by what they hold.
    {"TriggerOnAppend",
     [](const std::string& p, const std::string& t) {
         alteredCopy(p, t,
                     "CREATE TRIGGER t AFTER INSERT ON Formulas BEGIN "
                     "DELETE FROM Formulas WHERE Comments = 'mine'; END");
     },
     engine::CannotOpen},
    {"View",
     [](const std::string& p, const std::string& t) {
         alteredCopy(p, t, "CREATE VIEW v AS SELECT Comments FROM Formulas");
     },
     engine::CannotOpen},
    {"GeneratedField",
     [](const std::string& p, const std::string& t) {
         // A virtual column stores nothing and is computed when it is read, so each row would
         // yield a 1000-byte blob that the file does not contain.
         alteredCopy(p, t,
                     "ALTER TABLE Formulas ADD COLUMN Big BLOB "
                     "GENERATED ALWAYS AS (zeroblob(1000)) VIRTUAL");
     },
     engine::InvalidFieldType},
    // Our table with a field dropped, retyped or added.
    {"DroppedField",
     [](const std::string& p, const std::string& t) {
         alteredCopy(p, t, "ALTER TABLE Formulas DROP COLUMN Value0");
     },
     engine::NoSuchField},
    {"FieldOfAnotherType",
     [](const std::string& p, const std::string& t) {
         alteredCopy(p, t, formulasWithField("Value0", "INTEGER"));
     },
     engine::InvalidFieldType},
    {"ExtraField",
     [](const std::string& p, const std::string& t) {
         alteredCopy(p, t, "ALTER TABLE Formulas ADD COLUMN Extra TEXT");
     },
     engine::InvalidFieldType},
};

class OpeningCheck : public ::testing::TestWithParam<BadFile> {};

// The three functions run on the same file one after another, and the bytes are compared once at
// the end, so a write by any of them shows.
TEST_P(OpeningCheck, RefusesTheFileUnderItsNumberAndLeavesItAlone) {
    TempDir dir;
    const std::string templatePath = dir.file(kTemplateFileName);
    CreateTemplate(templatePath);
    const std::string path = dir.file("bad.vqx");
    GetParam().make(path, templatePath);
    // Taken after `make`, so that only changes by the functions under test count.
    const std::string before = testing::ReadBytes(path);
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have three different closure types and the braced list could not be deduced.
    for (auto read : {+[](const std::string& p) { CountCalcRecords(p); },
                      +[](const std::string& p) { ReadCalcRecords(p); },
                      +[](const std::string& p) { AppendCalcRecord(p, CalcRecord{}); }}) {
        try {
            read(path);
            // Reached only when nothing was thrown. An exception of a type other than AppError is
            // not caught here and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), GetParam().number) << e.report();
        }
    }
    EXPECT_EQ(testing::ReadBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, OpeningCheck, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalText {
    const char* sql;
    const char* text; // after the file's path
};

// A plain TEST can share the name OpeningCheck with the fixture, because the parameterized tests
// run under the suite name BadFiles/OpeningCheck.
TEST(OpeningCheck, SaysWhyAndNamesWhatItRefuses) {
    TempDir dir;
    const std::string templatePath = dir.file(kTemplateFileName);
    CreateTemplate(templatePath);
    const RefusalText cases[] = {
        {"CREATE TRIGGER wipe AFTER INSERT ON Formulas BEGIN DELETE FROM Formulas; END",
         " contains a trigger; Velquor does not open files that run their own commands "
         "(trigger 'wipe')."},
        {"ALTER TABLE Formulas DROP COLUMN Value0", " has no field 'Value0'."},
    };
    for (const RefusalText& c : cases) {
        const std::string path = dir.file("refused.vqx");
        // Both cases use the same path, and CreateCalcFile throws when its target exists, so the
        // file of the previous case is removed first. For the first case there is nothing to
        // remove, which is no error.
        std::filesystem::remove(path);
        alteredCopy(path, templatePath, c.sql);
        try {
            CountCalcRecords(path);
            ADD_FAILURE() << c.sql;
        } catch (const AppError& e) {
            EXPECT_NE(e.description().find(path), std::string::npos) << e.report();
            EXPECT_NE(e.description().find(c.text), std::string::npos) << e.report();
        }
    }
}

// SQLite says "full" for a header that claims the most pages a file may hold;
// with room on the disk that is a damaged file, not a full disk.
TEST(EngineErrors, FullWithRoomOnTheDiskIsADamagedFile) {
    TempDir dir;
    // The file a.vqx is never made; its path only tells fromSqlite which disk to look at. The
    // result depends on the temporary directory's disk having room.
    EXPECT_EQ(
        engine::fromSqlite(SQLITE_FULL, "database or disk is full", dir.file("a.vqx")).number(),
        engine::NotADatabase);
}

// Tables of our own beside "Formulas" (such as the one holding each stored
// calculation's row) are data, not commands: the file opens.
TEST(OpeningCheck, AcceptsOtherTables) {
    TempDir dir;
    const std::string templatePath = dir.file(kTemplateFileName);
    CreateTemplate(templatePath);
    const std::string path = dir.file("two.vqx");
    alteredCopy(path, templatePath, "CREATE TABLE Calculations (Id INTEGER PRIMARY KEY, Key TEXT)");
    // The opening checks apply to appending as well as counting, so both must accept the
    // additional table. The template holds no records, hence the count of 1.
    AppendCalcRecord(path, CalcRecord{});
    EXPECT_EQ(CountCalcRecords(path), 1);
}

// Even a connection that skips the opening checks runs no trigger and reads
// a double-quoted unknown name as an error, not as the name's own text.
TEST(Connection, RunsNoTriggerAndTakesNoQuotedNameForText) {
    TempDir dir;
    const std::string path = dir.file("raw.db");
    sqliteFile(path,
               "CREATE TABLE t (a TEXT); CREATE TABLE log (a TEXT); "
               "CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES ('ran'); END");
    sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
    // This insert would fire `tr` on an ordinary connection and leave one row in `log`; the count
    // of 0 below shows that the trigger did not run.
    db.execute("INSERT INTO t VALUES ('x')");
    sqlite::Statement count(db, "SELECT count(*) FROM log");
    count.step();
    EXPECT_EQ(count.integer(0), 0);
    try {
        // SQLite by default can read a double-quoted name that matches no column as a string,
        // which would make this statement valid. Here preparing it has to fail.
        sqlite::Statement literal(db, "SELECT \"nothing\" FROM t");
        ADD_FAILURE() << "a double-quoted unknown name was taken for a text";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), engine::NoSuchField) << e.report();
    }
    db.execute("PRAGMA writable_schema = ON");
    EXPECT_THROW(db.execute("DELETE FROM sqlite_schema WHERE name = 'log'"), AppError);
}

} // namespace
} // namespace velquor
