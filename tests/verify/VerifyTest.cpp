// Checking stored calculations by running them again: real calculations made
// through the main window's logic, stored as "Add to File" stores them.
#include "verify/Verify.h"
#include "app/logic/CalcFileActions.h"
#include "base/AppError.h"
#include "base/LocaleFreeNumber.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"
#include "formulas/Category.h"
#include "support/SolveHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace velquor {
namespace {

using testing::Harness;

constexpr char kStoredAt[] = "2026-12-15T20:41:07Z";

class Verify : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
    }
    // The row "Add to File" would store for what the harness calculated.
    CalculationRow calculated(const std::string& key, Units units,
                              const std::vector<std::pair<int, std::string>>& entries) {
        Harness h;
        h.setUp(key, units).type(entries).calculate();
        return MakeCalculationRow(h.controller, kStoredAt);
    }
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
};

TEST_F(Verify, StoresTheResultBeforeRoundingAndFindsItAgain) {
    const CalculationRow row = calculated("ac1", Units::Metric, {{1, "0.123456"}});
    EXPECT_EQ(row.boxes[0].text, std::optional<std::string>("1.2111"));
    ASSERT_EQ(row.solvedSlots, std::vector<int>{0});
    EXPECT_EQ(row.results, std::vector<double>{9.81 * 0.123456});
    EXPECT_EQ(row.boxes[1].number, std::optional<double>(0.123456));
    EXPECT_FALSE(row.boxes[0].number == row.results[0]); // the box holds the rounded text
    AppendCalculation(path, row, "BM");
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::Ok);
    EXPECT_TRUE(verdicts[0].findings.empty());
    EXPECT_EQ(verdicts[0].hash, ReadCalculationRows(path)[0].hash);
}

// Each system and speed mode is run again as it was stored: a verdict of ok
// means the same constants were chosen.
TEST_F(Verify, RecomputesInTheStoredSystem) {
    const struct {
        const char* key;
        Units units;
        std::vector<std::pair<int, std::string>> entries;
    } cases[] = {
        {"ac1", Units::Metric, {{1, "0.7"}}},
        {"ac1", Units::English, {{0, "12.3"}}},
        {"sp1", Units::Metric, {{1, "22"}, {2, "0.7"}}},
        {"sp8", Units::English, {{1, "72"}, {2, "0.65"}}},
    };
    for (const auto& c : cases)
        AppendCalculation(path, calculated(c.key, c.units, c.entries), "BM");
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), std::size(cases));
    for (const RecordVerdict& v : verdicts) {
        EXPECT_EQ(v.status, VerdictStatus::Ok) << v.record;
        for (const VerdictFinding& f : v.findings)
            ADD_FAILURE() << v.record << " " << f.field << ": " << f.stored << " / " << f.expected;
    }
    EXPECT_TRUE(AllVerified(verdicts));
}

// A row whose chain is whole but whose result is not what the formula gives
// (a changed formula, or a row forged together with its hashes).
TEST_F(Verify, NamesAResultThatTheFormulaDoesNotGive) {
    CalculationRow row = calculated("ac1", Units::Metric, {{1, "0.5"}});
    row.results = {4.9};
    AppendCalculation(path, row, "BM");
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::ResultDiffers);
    ASSERT_EQ(verdicts[0].findings.size(), 1u);
    const VerdictFinding& f = verdicts[0].findings[0];
    EXPECT_EQ(f.field, "Result0");
    EXPECT_EQ(f.stored, "4.9");
    EXPECT_EQ(f.expected, "4.905");
    EXPECT_FALSE(AllVerified(verdicts));
}

// A record stored before the chain began proves nothing: it fails the file
// unless the examiner allows it, and is counted apart.
TEST_F(Verify, OldRecordsAreNotVerifiableAndFailUnlessAllowed) {
    const CalculationRow row = calculated("ac1", Units::Metric, {{1, "0.5"}});
    AppendCalcRecord(path, FormulasRecordFor(row, "BM")); // as an earlier version wrote it
    AppendCalculation(path, row, "BM");
    const VerifiedFile strict = VerifyWholeFile(path);
    const auto& verdicts = strict.records;
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0].record, 1);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::NotVerifiable);
    EXPECT_TRUE(verdicts[0].hash.empty());
    EXPECT_EQ(verdicts[1].status, VerdictStatus::Ok);
    EXPECT_FALSE(AllVerified(verdicts));
    EXPECT_TRUE(AllVerified(verdicts, true));
    EXPECT_FALSE(strict.file.verified);
    EXPECT_EQ(strict.file.summary.notVerifiable, 1u);
    EXPECT_EQ(strict.file.summary.failed, 0u);
    EXPECT_TRUE(VerifyWholeFile(path, {true, {}, {}}).file.verified);
}

// After the chain has begun, a record without its row was not added by
// "Add to File": it is reported, not passed over as an old one.
TEST_F(Verify, ARecordSlippedInWithoutARowBreaksTheChain) {
    const CalculationRow row = calculated("ac1", Units::Metric, {{1, "0.5"}});
    AppendCalculation(path, row, "BM");
    AppendCalcRecord(path, FormulasRecordFor(row, "BM"));
    AppendCalculation(path, row, "BM");
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 3u);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::Ok);
    EXPECT_EQ(verdicts[1].status, VerdictStatus::ChainBroken);
    ASSERT_EQ(verdicts[1].findings.size(), 1u);
    EXPECT_EQ(verdicts[1].findings[0].field, "Calculations");
    EXPECT_EQ(verdicts[2].status, VerdictStatus::Ok);
    EXPECT_FALSE(AllVerified(verdicts));
}

// Every formula of the catalogue in both systems and both speed categories,
// each entry box solved in turn, stored and run again: whatever rule, constant,
// preparation or prompt answer a calculation used, verify must find the same
// result. Rules that write a text of their own are among them.
TEST_F(Verify, EveryFormulaOfTheCatalogueIsFoundAgain) {
    int stored = 0;
    for (Units units : {Units::Metric, Units::English}) {
        for (const Category& category : kCategories) {
            Harness lister;
            lister.controller.selectCategory(category);
            lister.controller.selectMeasurement(units);
            for (const FormulaListItem& item : lister.controller.formulaList()) {
                const int lastSlot =
                    Harness().setUp(item.key, units, category).controller.lastSlot();
                for (int empty = 0; empty <= lastSlot; ++empty) {
                    Harness h;
                    h.setUp(item.key, units, category, {"3"});
                    for (int i = 0; i <= lastSlot; ++i)
                        if (i != empty && h.controller.rows()[i].enabled)
                            h.controller.changeBoxText(
                                i, FormatNumber(2 + 1.5 * i, 'f', 6).substr(0, 4));
                    if (!h.controller.calculateEnabled())
                        continue; // no user can press "Calculate" for this empty box
                    h.calculate();
                    if (h.controller.lastResults().empty())
                        continue; // refused with a message: nothing would be stored
                    AppendCalculation(path, MakeCalculationRow(h.controller, kStoredAt), "BM");
                    ++stored;
                }
            }
        }
    }
    EXPECT_GT(stored, 300);
    for (const RecordVerdict& v : VerifyFile(path))
        for (const VerdictFinding& f : v.findings)
            ADD_FAILURE() << "record " << v.record << " ("
                          << ReadCalculationRows(path)[v.record - 1].formulaKey
                          << "): " << StatusText(f.kind) << " " << f.field << " " << f.stored
                          << " / " << f.expected;
}

// ------------------------------------------------------- tampering

// SQL run on the file, as anyone with an SQLite tool can.
void runSql(const std::string& path, const std::vector<std::string>& statements) {
    sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
    for (const std::string& sql : statements)
        db.execute(sql);
}

// What a forger who knows the documented encoding does after an edit: every
// row's PreviousHash and Hash computed again, in chain order.
void reseal(const std::string& path, int encoding = kCalculationEncoding) {
    std::vector<CalculationRow> rows = ReadCalculationRows(path);
    sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
    std::string previous;
    for (CalculationRow& row : rows) {
        row.previousHash = previous;
        row.hash = CalculationHash(row, encoding);
        sqlite::Statement update(db, "UPDATE Calculations SET PreviousHash = ?1, Hash = ?2 "
                                     "WHERE FormulasRowId = ?3");
        update.bindText(1, row.previousHash);
        update.bindText(2, row.hash);
        update.bindInteger(3, row.formulasRowId);
        update.step();
        previous = row.hash;
    }
}

// Records 2 and 3 trade places in both tables, each row keeping its record:
// the chain's rows stay where they are, their links are exchanged.
const std::vector<std::string> kSwapTwoAndThree = {
    "UPDATE Formulas SET rowid = -3 WHERE rowid = 3",
    "UPDATE Formulas SET rowid = 3 WHERE rowid = 2",
    "UPDATE Formulas SET rowid = 2 WHERE rowid = -3",
    "UPDATE Calculations SET FormulasRowId = -3 WHERE FormulasRowId = 3",
    "UPDATE Calculations SET FormulasRowId = 3 WHERE FormulasRowId = 2",
    "UPDATE Calculations SET FormulasRowId = 2 WHERE FormulasRowId = -3",
};
const std::vector<std::string> kRenumber = {
    "UPDATE Formulas SET rowid = rowid + 10",
    "UPDATE Calculations SET FormulasRowId = FormulasRowId + 10",
};

struct TamperCase {
    const char* name;
    std::function<void(const std::string& path)> tamper;
    VerdictStatus kind; // the finding that names it
    const char* field;
};

class VerifyTampering : public Verify {
protected:
    // Three sound sp1 calculations, a second apart.
    void storeThree() {
        const char* distances[] = {"20", "22", "24"};
        for (int i = 0; i < 3; ++i) {
            CalculationRow row = calculated("sp1", Units::Metric, {{1, distances[i]}, {2, "0.7"}});
            row.storedAtUtc = "2026-12-15T20:41:0" + std::to_string(7 + i) + "Z";
            AppendCalculation(path, row, "BM" + std::string(1, char('a' + i)));
        }
    }
    // A row stored after every other of these files.
    static CalculationRow later(CalculationRow row) {
        row.storedAtUtc = "2027-01-04T09:00:00Z";
        return row;
    }
    // Whether the check names the finding on a record or on the file.
    static bool names(const VerifiedFile& checked, VerdictStatus kind, const std::string& field) {
        auto matches = [&](const VerdictFinding& f) { return f.kind == kind && f.field == field; };
        for (const RecordVerdict& v : checked.records)
            if (std::any_of(v.findings.begin(), v.findings.end(), matches))
                return true;
        return std::any_of(checked.file.findings.begin(), checked.file.findings.end(), matches);
    }
    static std::string described(const VerifiedFile& checked) {
        std::string text;
        for (const RecordVerdict& v : checked.records)
            for (const VerdictFinding& f : v.findings)
                text += "record " + std::to_string(v.record) + ": " + FindingText(f) + "\n";
        for (const VerdictFinding& f : checked.file.findings)
            text += "file: " + FindingText(f) + "\n";
        return text;
    }
};

// Every way of changing a sound file that the chain alone let pass: each
// fails with its own named finding; the untouched file passes, with its head.
TEST_F(VerifyTampering, EachChangeFailsWithItsNamedFinding) {
    storeThree();
    const ChainHead sound = ReadChainHead(path);
    {
        const VerifiedFile checked = VerifyWholeFile(path, {false, sound.hash, 3});
        EXPECT_TRUE(checked.file.verified) << described(checked);
        EXPECT_EQ(checked.file.head.hash, sound.hash);
        EXPECT_EQ(checked.file.head.records, 3);
        EXPECT_EQ(sound.hash.size(), 64u);
        EXPECT_EQ(sound.records, 3);
        ASSERT_TRUE(checked.file.anchor.has_value());
        EXPECT_EQ(checked.file.anchor->record, 3);
        EXPECT_EQ(checked.file.anchor->recordsAfter, 0);
    }
    const std::string original = dir.file("sound.vqx");
    std::filesystem::copy_file(path, original);
    const std::string head = sound.hash;

    const TamperCase cases[] = {
        {"table dropped", [](const std::string& p) { runSql(p, {"DROP TABLE Calculations"}); },
         VerdictStatus::ChainRemoved, "Calculations"},
        {"table emptied", [](const std::string& p) { runSql(p, {"DELETE FROM Calculations"}); },
         VerdictStatus::ChainRemoved, "Calculations"},
        {"two records swapped in both tables",
         [](const std::string& p) { runSql(p, kSwapTwoAndThree); }, VerdictStatus::OutOfOrder,
         "FormulasRowId"},
        {"swapped and re-sealed",
         [](const std::string& p) {
             runSql(p, kSwapTwoAndThree);
             reseal(p);
         },
         VerdictStatus::OutOfOrder, "FormulasRowId"},
        {"every record renumbered", [](const std::string& p) { runSql(p, kRenumber); },
         VerdictStatus::OutOfOrder, "record number"},
        {"renumbered and re-sealed",
         [](const std::string& p) {
             runSql(p, kRenumber);
             reseal(p);
         },
         VerdictStatus::OutOfOrder, "record number"},
        {"a comment changed in both tables, the chain computed again",
         [](const std::string& p) {
             runSql(p, {"UPDATE Formulas SET Comments = 'edited' WHERE rowid = 2",
                        "UPDATE Calculations SET Comment = 'edited' WHERE FormulasRowId = 2"});
             reseal(p);
         },
         VerdictStatus::HeadNotFound, "head"},
        {"SolvedSlots and Results emptied, the result box set to 99",
         [](const std::string& p) {
             runSql(p, {"UPDATE Formulas SET Value0 = '99' WHERE rowid = 2",
                        "UPDATE Calculations SET SolvedSlots = '', Results = '', Text0 = '99', "
                        "Number0 = 99 WHERE FormulasRowId = 2"});
             reseal(p);
         },
         VerdictStatus::ResultDiffers, "SolvedSlots"},
        {"a surplus result",
         [](const std::string& p) {
             runSql(p, {"UPDATE Calculations SET Results = Results || ',99' "
                        "WHERE FormulasRowId = 2"});
             reseal(p);
         },
         VerdictStatus::ResultDiffers, "Results"},
        {"an unreadable analysis with figures beside it",
         [](const std::string& p) {
             runSql(p, {"UPDATE Calculations SET Uncertainty = "
                        "'{\"range\":{\"low\":{\"value\":60,\"proven\":true},"
                        "\"high\":{\"value\":61,\"proven\":true}}}' WHERE FormulasRowId = 2"});
             reseal(p);
         },
         VerdictStatus::AnalysisUnreadable, "uncertainty"},
        {"a back-dated time",
         [](const std::string& p) {
             runSql(p, {"UPDATE Calculations SET StoredAtUtc = '2026-12-15T20:40:00Z' "
                        "WHERE FormulasRowId = 3"});
             reseal(p);
         },
         VerdictStatus::OutOfOrder, "StoredAtUtc"},
    };
    for (const TamperCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        std::filesystem::copy_file(original, path);
        c.tamper(path);
        const VerifiedFile checked = VerifyWholeFile(path, {false, head, 3});
        EXPECT_FALSE(checked.file.verified) << described(checked);
        EXPECT_FALSE(AllVerified(checked.records) && checked.file.findings.empty());
        EXPECT_TRUE(names(checked, c.kind, c.field)) << StatusText(c.kind) << " " << c.field << "\n"
                                                     << described(checked);
    }
}

// The head printed with a report proves the file still begins with the
// records it covered: records added later pass and are counted; a file
// rewritten with a chain of its own has another head.
TEST_F(VerifyTampering, TheExpectedHeadCoversTheRecordsItNamed) {
    storeThree();
    const ChainHead printed = ReadChainHead(path);
    AppendCalculation(path, later(calculated("sp1", Units::Metric, {{1, "30"}, {2, "0.7"}})),
                      "BMd");
    VerifiedFile grown = VerifyWholeFile(path, {false, printed.hash, printed.records});
    EXPECT_TRUE(grown.file.verified) << described(grown);
    ASSERT_TRUE(grown.file.anchor.has_value());
    EXPECT_EQ(grown.file.anchor->recordsUpTo, 3);
    EXPECT_EQ(grown.file.anchor->recordsAfter, 1);
    EXPECT_NE(grown.file.head.hash, printed.hash);

    grown = VerifyWholeFile(path, {false, printed.hash, 2});
    EXPECT_FALSE(grown.file.verified);
    EXPECT_TRUE(names(grown, VerdictStatus::RecordCountDiffers, "records")) << described(grown);

    // Upper case digits name the same head.
    std::string upper = printed.hash;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(VerifyWholeFile(path, {false, upper, 3}).file.verified);

    // A hash column set to the head without the row to match is no anchor.
    runSql(path, {"UPDATE Calculations SET Hash = '" + printed.hash + "' WHERE FormulasRowId = 4"});
    runSql(path, {"UPDATE Calculations SET Hash = 'x' WHERE FormulasRowId = 3"});
    const VerifiedFile forged = VerifyWholeFile(path, {false, printed.hash, 3});
    EXPECT_FALSE(forged.file.verified);
    EXPECT_TRUE(names(forged, VerdictStatus::HeadNotFound, "head")) << described(forged);
}

// Rows written by the released program (encoding 1, the record's number not
// hashed) keep verifying; their order is held by the record's place and the
// links going up, so swapping or renumbering them still fails.
TEST_F(VerifyTampering, FilesOfTheReleasedEncodingVerifyAndKeepTheirOrder) {
    const std::string released = VELQUOR_SOURCE_DIR "/tests/verify/data/released-encoding1.vqx";
    std::filesystem::remove(path);
    std::filesystem::copy_file(released, path);
    for (const CalculationRow& row : ReadCalculationRows(path))
        ASSERT_EQ(EncodingOfStoredHash(row), 1) << row.formulasRowId;
    const VerifiedFile checked = VerifyWholeFile(path);
    EXPECT_TRUE(checked.file.verified) << described(checked);
    EXPECT_EQ(checked.records.size(), 3u);
    EXPECT_EQ(checked.file.head.hash, ReadChainHead(path).hash);

    // A new calculation appended to it chains in the new encoding.
    AppendCalculation(path, later(calculated("sp1", Units::Metric, {{1, "30"}, {2, "0.7"}})), "BM");
    EXPECT_TRUE(VerifyWholeFile(path).file.verified);
    EXPECT_EQ(EncodingOfStoredHash(ReadCalculationRows(path).back()), 2);

    const TamperCase cases[] = {
        {"swapped", [](const std::string& p) { runSql(p, kSwapTwoAndThree); },
         VerdictStatus::OutOfOrder, "FormulasRowId"},
        {"renumbered", [](const std::string& p) { runSql(p, kRenumber); },
         VerdictStatus::OutOfOrder, "record number"},
    };
    for (const TamperCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        std::filesystem::copy_file(released, path);
        c.tamper(path);
        const VerifiedFile after = VerifyWholeFile(path);
        EXPECT_FALSE(after.file.verified) << described(after);
        EXPECT_TRUE(names(after, c.kind, c.field)) << described(after);
    }
    // That version marked no file as holding a chain: with its table
    // dropped the file is one of before the chain, which fails unless
    // allowed. Only a head kept outside the file tells the difference.
    std::filesystem::remove(path);
    std::filesystem::copy_file(released, path);
    const std::string head = ReadChainHead(path).hash;
    runSql(path, {"DROP TABLE Calculations"});
    const VerifiedFile dropped = VerifyWholeFile(path);
    EXPECT_FALSE(dropped.file.verified);
    EXPECT_EQ(dropped.file.summary.notVerifiable, 3u);
    EXPECT_TRUE(VerifyWholeFile(path, {true, {}, {}}).file.verified);
    EXPECT_TRUE(
        names(VerifyWholeFile(path, {true, head, {}}), VerdictStatus::HeadNotFound, "head"));
}

// dump and verify give each record the same number, also after a record
// before it was removed.
TEST_F(VerifyTampering, RecordsKeepTheirNumbersAfterARemoval) {
    storeThree();
    runSql(path, {"DELETE FROM Formulas WHERE rowid = 2",
                  "DELETE FROM Calculations WHERE FormulasRowId = 2"});
    std::vector<std::int64_t> numbers;
    LinkedRecordReader reader(path, false);
    LinkedRecord linked;
    while (reader.next(linked))
        numbers.push_back(linked.number);
    const VerifiedFile checked = VerifyWholeFile(path);
    ASSERT_EQ(checked.records.size(), 2u);
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(checked.records[1].record, 3);
    EXPECT_TRUE(names(checked, VerdictStatus::OutOfOrder, "record number"));
    EXPECT_TRUE(names(checked, VerdictStatus::ChainBroken, "PreviousHash"));
}

// Each record's row is found by its link; a table rebuilt by hand without a
// unique link would make every lookup a scan of the whole table: the file is
// refused as damaged rather than checked in hours.
TEST_F(VerifyTampering, AChainTableWithoutItsUniqueLinkIsRefused) {
    storeThree();
    runSql(path, {"CREATE TABLE Copy AS SELECT * FROM Calculations", "DROP TABLE Calculations",
                  "ALTER TABLE Copy RENAME TO Calculations"});
    EXPECT_THROW(VerifyWholeFile(path), AppError);
}

} // namespace
} // namespace velquor
