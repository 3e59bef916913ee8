// The table "Calculations": rows written with their record, read back in
// chain order, and a canonical encoding in which every field counts.
#include "calcfile/CalculationTable.h"
#include "base/AppError.h"
#include "base/Sha256.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/FormulasTable.h"
#include "calcfile/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <thread>

#include <cmath>
#include <filesystem>
#include <functional>

namespace velquor {
namespace {

// ac1 as a user leaves it: a solved, f typed, g a result box never used.
CalculationRow ac1Row(const std::string& drag, double result) {
    CalculationRow row;
    row.formulaKey = "ac1";
    row.caption = "Acceleration from drag factor";
    row.category = "Acceleration";
    row.programVersion = "1.2.0";
    row.storedAtUtc = "2026-12-15T20:41:07Z";
    row.boxes[0] = {"4.905", 4.905, "a", "m/s²", "Acceleration", false};
    row.boxes[1] = {drag, std::stod(drag), "f", "", "Drag factor", false};
    row.solvedSlots = {0};
    row.results = {result};
    row.comment = "line one\nline two";
    return row;
}

class CalculationTable : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
    }
    bool hasTable() {
        sqlite::Connection db(path, sqlite::OpenMode::ReadOnly);
        sqlite::Statement s(db, "SELECT 1 FROM sqlite_schema WHERE name = 'Calculations'");
        return s.step();
    }
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
};

TEST_F(CalculationTable, RowsComeBackChainedToTheirRecords) {
    const CalcRecord old = FormulasRecordFor(ac1Row("0.1", 0.981), "BMold");
    AppendCalcRecord(path, old); // a record of an earlier version: no row
    EXPECT_FALSE(hasTable());
    EXPECT_TRUE(ReadCalculationRows(path).empty());

    std::vector<CalculationRow> written;
    std::vector<std::string> bitmaps;
    for (const char* drag : {"0.5", "0.7", "0.123456"}) {
        CalculationRow row = ac1Row(drag, std::stod(drag) * 9.81);
        row.uncertainty = std::string(R"({"varied":[]})");
        bitmaps.push_back(std::string("BM\0\xff", 4) + drag);
        written.push_back(AppendCalculation(path, row, bitmaps.back()));
    }
    EXPECT_TRUE(hasTable());

    const std::vector<CalculationRow> rows = ReadCalculationRows(path);
    const std::vector<CalcRecord> records = ReadCalcRecords(path);
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CalculationRow& row = rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.formulasRowId, records[i + 1].rowId);
        EXPECT_EQ(row.previousHash, i ? rows[i - 1].hash : "");
        EXPECT_EQ(row.hash, CalculationHash(row));
        EXPECT_EQ(row.hash, written[i].hash);
        // The picture is stored as handed over, with the blank every stored
        // picture ends with; its size and digest cover the blank too.
        EXPECT_EQ(records[i + 1].equation, bitmaps[i] + ' ');
        EXPECT_EQ(records[i + 1].equationSize, std::to_string(bitmaps[i].size() + 1));
        EXPECT_EQ(row.pictureSha256, Sha256Hex(records[i + 1].equation));
        // full precision survives the file, bit for bit
        EXPECT_EQ(row.results, written[i].results);
        EXPECT_EQ(row.boxes[1].number, written[i].boxes[1].number);
        EXPECT_EQ(row.comment, "line one\nline two");
        EXPECT_EQ(row.uncertainty, written[i].uncertainty);
        EXPECT_FALSE(row.boxes[2].symbol.has_value());
        // the record is the one the row implies
        const CalcRecord expected = FormulasRecordFor(row, records[i + 1].equation);
        EXPECT_EQ(records[i + 1].storedSlots[1].value, expected.storedSlots[1].value);
        EXPECT_EQ(records[i + 1].storedSlots[1].meas, std::optional<std::string>(" "));
        EXPECT_FALSE(records[i + 1].storedSlots[2].variable.has_value());
    }
    EXPECT_EQ(rows[2].results[0], 0.123456 * 9.81);
    // The file now says it holds a chain, so that losing it shows.
    sqlite::Connection db(path, sqlite::OpenMode::ReadOnly);
    sqlite::Statement version(db, "PRAGMA user_version");
    ASSERT_TRUE(version.step());
    EXPECT_EQ(version.integer(0), kCalcFileChainedVersion);
    const ChainHead head = ReadChainHead(path);
    EXPECT_EQ(head.hash, rows[2].hash);
    EXPECT_EQ(head.records, 4);
}

// A writer that waits for another's lock stamps its row once it holds the
// lock: its time is never earlier than that of the row it chains to, which
// verify would call out of order.
TEST_F(CalculationTable, AWaitingWriterStampsItsRowAfterTheRowBeforeIt) {
    auto holder = OpenCalcFileForAppend(path, BusyTimeout());
    auto lock = std::make_unique<sqlite::Transaction>(*holder);
    std::thread waiting([this] {
        CalculationRow row = ac1Row("0.5", 4.905);
        row.storedAtUtc = kStampedWhenStored;
        AppendCalculation(path, row, "BM", std::chrono::seconds(30));
    });
    // Over a second, so that a time taken before waiting would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    CalculationRow first = ac1Row("0.7", 6.867);
    first.storedAtUtc = UtcTimestamp();
    AppendCalculation(*holder, first, "BM");
    lock->commit();
    lock.reset();
    waiting.join();

    const std::vector<CalculationRow> rows = ReadCalculationRows(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].boxes[1].text, "0.7");
    EXPECT_FALSE(rows[1].storedAtUtc.empty());
    EXPECT_GE(rows[1].storedAtUtc, rows[0].storedAtUtc); // ISO 8601 sorts as time
}

// A fault in the second write, the row, after the record went in: the file is
// left byte for byte as it was (no record, no row, no mark of a chain).
TEST_F(CalculationTable, AFaultInTheRowLeavesTheFileAsItWas) {
    const std::pair<const char*, std::function<void(const std::string&)>> faults[] = {
        // the row's INSERT names columns the table does not have
        {"a table of that name that cannot take a row",
         [](const std::string& file) {
             sqlite::Connection db(file, sqlite::OpenMode::ReadWrite);
             db.execute("CREATE TABLE \"Calculations\" (\"Unrelated\" TEXT)");
         }},
        // the row's link to its new record is taken already: links are unique
        {"a chain whose row links to the next record",
         [](const std::string& file) {
             AppendCalculation(file, ac1Row("0.7", 6.867), "BM");
             sqlite::Connection db(file, sqlite::OpenMode::ReadWrite);
             db.execute("UPDATE \"Calculations\" SET \"FormulasRowId\" = "
                        "(SELECT max(rowid) + 1 FROM \"Formulas\")");
         }},
    };
    for (const auto& [name, plant] : faults) {
        SCOPED_TRACE(name);
        const std::string file = dir.file(std::string(name) + ".vqx");
        CreateCalcFile(file, dir.file(kTemplateFileName));
        plant(file);
        const std::string before = testing::ReadBytes(file);
        const long long records = CountCalcRecords(file);

        EXPECT_THROW(AppendCalculation(file, ac1Row("0.5", 4.905), "BM"), AppError);
        EXPECT_TRUE(testing::ReadBytes(file) == before) << "the file changed";
        EXPECT_EQ(CountCalcRecords(file), records);
        EXPECT_FALSE(std::filesystem::exists(file + "-journal"));
    }
}

TEST(CanonicalEncoding, IsTheDocumentedLayout) {
    CalculationRow row;
    row.formulaKey = "ac1";
    row.boxes[1] = {"0.5", 0.5, "f", "", "Drag factor", false};
    row.boxes[0] = {"", std::nullopt, "a", "m/s", "Acceleration", true};
    row.solvedSlots = {0};
    row.results = {4.905};
    row.formulasRowId = 17;
    // Encoding 1, as the released program wrote it: the link left out.
    const std::string first = CanonicalEncoding(row, 1);
    EXPECT_EQ(first.rfind("velquor-calculation 1\nFormulaKey:T3:ac1\nCaption:T0:\n", 0), 0u);
    EXPECT_EQ(first.find("FormulasRowId"), std::string::npos);
    // Encoding 2, written now: the link first, then the same lines.
    const std::string encoding = CanonicalEncoding(row);
    EXPECT_EQ(encoding, "velquor-calculation 2\nFormulasRowId:I17\n" +
                            first.substr(std::string("velquor-calculation 1\n").size()));
    for (const char* line :
         {"\nSystem:T6:metric\n", "\nSpeedMode:T7:mph-kph\n", "\nText0:T0:\nNumber0:N\n",
          "\nResultBox0:I1\n", "\nNumber1:D0.5\nUnit1:T0:\n", "\nSymbol2:N\nText2:N\n",
          "\nSolvedSlots:T1:0\nResults:T5:4.905\nUncertainty:N\n", "\nPreviousHash:T0:\n"})
        EXPECT_NE(encoding.find(line), std::string::npos) << line;
    EXPECT_EQ(encoding.back(), '\n');
}

TEST(CanonicalEncoding, EveryFieldChangesTheHash) {
    const CalculationRow base = ac1Row("0.5", 4.905);
    const std::pair<const char*, std::function<void(CalculationRow&)>> changes[] = {
        {"key", [](CalculationRow& r) { r.formulaKey = "ac2"; }},
        {"caption", [](CalculationRow& r) { r.caption += " "; }},
        {"category", [](CalculationRow& r) { r.category = "Speed"; }},
        {"system", [](CalculationRow& r) { r.units = Units::English; }},
        {"speed mode", [](CalculationRow& r) { r.speedMode = SpeedMode::FtsMs; }},
        {"surfaces", [](CalculationRow& r) { r.surfaces = "1"; }},
        {"version", [](CalculationRow& r) { r.programVersion = "1.2.1"; }},
        {"time", [](CalculationRow& r) { r.storedAtUtc = "2026-12-15T20:41:08Z"; }},
        {"picture", [](CalculationRow& r) { r.pictureSha256 = "00"; }},
        {"box text", [](CalculationRow& r) { r.boxes[1].text = "0.50"; }},
        {"box number in the last bit",
         [](CalculationRow& r) { r.boxes[1].number = std::nextafter(0.5, 1.0); }},
        {"box emptied", [](CalculationRow& r) { r.boxes[1].number.reset(); }},
        {"unit", [](CalculationRow& r) { r.boxes[0].unit = "m/s2"; }},
        {"result box", [](CalculationRow& r) { r.boxes[0].resultBox = true; }},
        {"unused slot used", [](CalculationRow& r) { r.boxes[5].symbol = ""; }},
        {"solved slot", [](CalculationRow& r) { r.solvedSlots = {1}; }},
        {"result in the last bit",
         [](CalculationRow& r) { r.results = {std::nextafter(4.905, 5.0)}; }},
        {"uncertainty empty, not none", [](CalculationRow& r) { r.uncertainty = ""; }},
        {"comment", [](CalculationRow& r) { r.comment.clear(); }},
        {"previous hash", [](CalculationRow& r) { r.previousHash = "ab"; }},
        // a byte moved from one field to the next must not give the same bytes
        {"text moved between fields",
         [](CalculationRow& r) {
             r.boxes[0].unit = "m/s";
             r.boxes[0].description = "²Acceleration";
         }},
    };
    const std::string hash = CalculationHash(base);
    for (const auto& [name, change] : changes) {
        CalculationRow changed = base;
        change(changed);
        EXPECT_NE(CalculationHash(changed), hash) << name;
    }
    CalculationRow linked = base;
    linked.hash = "stale"; // the hash is not over itself
    EXPECT_EQ(CalculationHash(linked), hash);
    // The link to the record is in encoding 2's hash, not in encoding 1's.
    linked.formulasRowId = 7;
    EXPECT_NE(CalculationHash(linked), hash);
    EXPECT_EQ(CalculationHash(linked, 1), CalculationHash(base, 1));
    linked.hash = CalculationHash(linked, 1);
    EXPECT_EQ(EncodingOfStoredHash(linked), 1);
    linked.hash = CalculationHash(linked);
    EXPECT_EQ(EncodingOfStoredHash(linked), 2);
    linked.hash = hash;
    EXPECT_EQ(EncodingOfStoredHash(linked), 0);
}

} // namespace
} // namespace velquor
