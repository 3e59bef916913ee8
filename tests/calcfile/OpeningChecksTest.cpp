#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "calcfile/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace velquor {
namespace {

using testing::TempDir;

void sqliteFile(const std::string& path, const std::string& sql) {
    sqlite::Connection db(path, sqlite::OpenMode::Create);
    db.execute(sql);
}

struct BadFile {
    const char* name;
    std::function<void(const std::string& path, const std::string& templatePath)> make;
    int number;
};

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
         sqliteFile(p, "CREATE TABLE Formulas (Equation BLOB)");
     },
     engine::NotADatabase},
    {"OurFileWithoutFormulas",
     [](const std::string& p, const std::string& t) {
         CreateCalcFile(p, t);
         sqliteFile(p, "DROP TABLE Formulas");
     },
     engine::TableMissing},
    {"TruncatedCopy",
     [](const std::string& p, const std::string& t) {
         testing::WriteBytes(p, testing::ReadBytes(t).substr(0, 100));
     },
     engine::NotADatabase},
};

class OpeningCheck : public ::testing::TestWithParam<BadFile> {};

TEST_P(OpeningCheck, RefusesTheFileUnderItsNumberAndLeavesItAlone) {
    TempDir dir;
    const std::string templatePath = dir.file(kTemplateFileName);
    CreateTemplate(templatePath);
    const std::string path = dir.file("bad.vqx");
    GetParam().make(path, templatePath);
    const std::string before = testing::ReadBytes(path);
    for (auto read : {+[](const std::string& p) { CountCalcRecords(p); },
                      +[](const std::string& p) { ReadCalcRecords(p); },
                      +[](const std::string& p) { AppendCalcRecord(p, CalcRecord{}); }}) {
        try {
            read(path);
            ADD_FAILURE() << "accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), GetParam().number) << e.report();
        }
    }
    EXPECT_EQ(testing::ReadBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, OpeningCheck, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velquor
