// Checking stored calculations by running them again: real calculations made
// through the main window's logic, stored as "Add to File" stores them.
#include "verify/Verify.h"
#include "app/CalcFileActions.h"
#include "base/LocaleFreeNumber.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "catalogue/Categories.h"
#include "support/SolveHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

using testing::Harness;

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
        return MakeCalculationRow(h.controller, "2026-12-15T20:41:07Z");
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

TEST_F(Verify, OldRecordsAreNotVerifiableAndDoNotFailTheFile) {
    const CalculationRow row = calculated("ac1", Units::Metric, {{1, "0.5"}});
    AppendCalcRecord(path, FormulasRecordFor(row, "BM")); // as an earlier version wrote it
    AppendCalculation(path, row, "BM");
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0].record, 1);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::NotVerifiable);
    EXPECT_TRUE(verdicts[0].hash.empty());
    EXPECT_EQ(verdicts[1].status, VerdictStatus::Ok);
    EXPECT_TRUE(AllVerified(verdicts));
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
        for (int category = kFirstCategory; category <= kLastCategory; ++category) {
            Harness lister;
            lister.controller.selectCategory(category);
            lister.controller.selectMeasurement(units == Units::Metric ? 1 : 0);
            for (const FormulaListItem& item : lister.controller.formulaList()) {
                const int slots = Harness().setUp(item.key, units, category).controller.numVars();
                for (int empty = 0; empty <= slots; ++empty) {
                    Harness h;
                    h.setUp(item.key, units, category, {"3"});
                    for (int i = 0; i <= slots; ++i)
                        if (i != empty && h.controller.rows()[i].enabled)
                            h.controller.changeBoxText(
                                i, FormatNumber(2 + 1.5 * i, 'f', 6).substr(0, 4));
                    if (!h.controller.calculateEnabled())
                        continue; // no user can press "Calculate" for this empty box
                    h.calculate();
                    if (h.controller.lastResults().empty())
                        continue; // refused with a message: nothing would be stored
                    AppendCalculation(path, MakeCalculationRow(h.controller, "t"), "BM");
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

} // namespace
} // namespace velquor
