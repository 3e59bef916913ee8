// The file habits of the main window without the window: the name New/Open
// opens, and what Copy puts on the clipboard.
#include "app/logic/CalcFileActions.h"
#include "app/logic/ResultCopy.h"
#include "support/SolveHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace velquor::testing {
namespace {

// chosen is the path the user picked, opened the path CalcFileToOpen has to return for it.
struct NameCase {
    const char* name;
    const char* chosen;
    const char* opened;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

// "/cases/old.mdb" and "/cases/notes" are there; nothing else is.
bool existsInCases(const std::string& path) {
    // This stands in for the disk: it is passed as the second argument of CalcFileToOpen, so the
    // table needs no real files.
    static const std::set<std::string> there = {"/cases/old.mdb", "/cases/notes"};
    return there.count(path) > 0;
}

class CalcFileToOpenTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CalcFileToOpenTest, NewNameGetsTheExtension) {
    // An existing path comes back unchanged, and so does an empty one. A new name gets .vqx unless
    // it already ends so in any case of letters: smith.2024 becomes smith.2024.vqx, and a bare
    // .vqx counts as a name without extension.
    EXPECT_EQ(CalcFileToOpen(GetParam().chosen, existsInCases), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CalcFileToOpenTest,
    ::testing::Values(NameCase{"BareName", "/cases/smith", "/cases/smith.vqx"},
                      NameCase{"AlreadyThere", "/cases/smith.vqx", "/cases/smith.vqx"},
                      NameCase{"AnyCase", "/cases/SMITH.VQX", "/cases/SMITH.VQX"},
                      NameCase{"OtherExtensionOfANewName", "/cases/smith.2024",
                               "/cases/smith.2024.vqx"},
                      NameCase{"DotInTheFolderOnly", "/cases.d/smith", "/cases.d/smith.vqx"},
                      NameCase{"JustTheExtensionIsNoName", "/cases/.vqx", "/cases/.vqx.vqx"},
                      NameCase{"ExistingFileAsItIs", "/cases/old.mdb", "/cases/old.mdb"},
                      NameCase{"ExistingWithoutExtension", "/cases/notes", "/cases/notes"},
                      NameCase{"Nothing", "", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Without the second argument the real disk is asked: kept has just been written and stays as it
// is, fresh does not exist and gets the extension.
TEST(CalcFileToOpen, AsksTheFileSystem) {
    QTemporaryDir dir;
    const std::string kept = dir.filePath("kept").toStdString();
    std::ofstream(kept) << "x";
    EXPECT_EQ(CalcFileToOpen(kept), kept);
    const std::string fresh = dir.filePath("fresh").toStdString();
    EXPECT_EQ(CalcFileToOpen(fresh), fresh + ".vqx");
}

// sp1: s from d and f; 22 m at 0.7 gives 63.0129 KPH.
std::unique_ptr<Harness> calculatedSp1() {
    auto h = std::make_unique<Harness>();
    // Box 0 stays empty, which makes s the value to solve for.
    h->setUp("sp1", Units::Metric).type({{1, "22"}, {2, "0.7"}}).calculate();
    return h;
}

TEST(ResultCopy, ResultWithItsSymbolAndUnit) {
    auto h = calculatedSp1();
    const std::string text = ResultClipboardText(h->controller);
    EXPECT_EQ(text, "s = " + h->controller.rows()[0].text + " KPH\n");
    // The comparison above takes its number from the row itself and would hold for an empty box
    // too. rfind from position 0 is a prefix test and pins the first digit of 63.0129.
    EXPECT_EQ(text.rfind("s = 6", 0), 0u) << text;
}

TEST(ResultCopy, NothingBeforeACalculationOrAfterABoxChanged) {
    Harness fresh;
    // Both inputs are typed, but without calculate() there is no result to copy.
    fresh.setUp("sp1", Units::Metric).type({{1, "22"}, {2, "0.7"}});
    EXPECT_EQ(ResultClipboardText(fresh.controller), "");
    auto h = calculatedSp1();
    h->controller.changeBoxText(2, "0.8"); // the result no longer belongs to the boxes
    EXPECT_EQ(ResultClipboardText(h->controller), "");
}

TEST(ResultCopy, BothResultsOfATwoResultFormula) {
    Harness h;
    h.setUp("mo1", Units::Metric);
    // Slots 0 and 1 are the results and stay empty. Each input gets its slot number plus one, so
    // slot 2 holds 3 and slot 3 holds 4, and no two inputs are equal.
    for (int slot = 2; slot <= h.controller.lastSlot(); ++slot)
        h.type({{slot, std::to_string(slot + 1)}});
    h.calculate();
    std::string expected;
    // The expected text is built from the slots the controller reports, one line for each result
    // in the reported order, so no computed numbers are fixed here.
    for (const ComputedResult& result : h.controller.lastResults()) {
        const PanelRow& row = h.controller.rows()[result.slot];
        expected += row.symbol + " = " + row.text + " " + row.unit + "\n";
    }
    // Without any results both texts would be empty and the comparison below would pass without
    // showing anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ResultClipboardText(h.controller), expected);
}

TEST(ResultCopy, WithRangesTheAnalysisFollowsAsLines) {
    auto h = calculatedSp1();
    CopiedAnalysis analysis;
    analysis.seed = "7";
    OutputView output;
    // The range text carries no symbol, so the copied line has to add the s of this slot, as in
    // "Range s:". The Monte Carlo text already begins with its symbol, and the probability line is
    // copied unchanged.
    output.slot = 0;
    output.range = "57.5085 – 67.6701 KPH";
    output.monteCarlo = "s: median 62.7 KPH, 95% 58.4 – 66.9 KPH";
    output.probability = "P(s ≥ 65 KPH) = 23.45% (95% confidence 23.19% – 23.71%, 100000 samples)";
    // The order in the copy is the result, the lines of the outputs, the seed, then the warnings,
    // each on its own line.
    analysis.view.outputs.push_back(output);
    analysis.view.warnings.push_back("Ill-conditioned inputs");
    EXPECT_EQ(ResultClipboardText(h->controller, analysis),
              "s = " + h->controller.rows()[0].text + " KPH\n" +
                  "Range s: 57.5085 – 67.6701 KPH\n"
                  "Monte Carlo s: median 62.7 KPH, 95% 58.4 – 66.9 KPH\n"
                  "P(s ≥ 65 KPH) = 23.45% (95% confidence 23.19% – 23.71%, 100000 samples)\n"
                  "Seed 7\n"
                  "Ill-conditioned inputs\n");
    // Ranges on without an answer yet: the result alone.
    EXPECT_EQ(ResultClipboardText(h->controller, CopiedAnalysis{{}, "1"}),
              "s = " + h->controller.rows()[0].text + " KPH\n");
}

} // namespace
} // namespace velquor::testing
