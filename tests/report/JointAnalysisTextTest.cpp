// A joint analysis kept in the file is printed from its stored figures, read
// back from the JSON the case library writes.
#include "report/render/JointAnalysisText.h"

#include "case/JointRender.h"

#include <gtest/gtest.h>

namespace velquor::worked {
namespace {

// Builds one result with two records: record 5 has answers and is the chosen one, record 6 has
// none, so the printed lines show both forms.
cases::JointResult skidAnalysis() {
    cases::JointResult result;
    result.samples = 20000;
    result.seed = 7;
    cases::ChainInput f;
    f.name = "surface_f";
    f.value = 0.7;
    result.inputs = {f};
    cases::RecordOutcome outcome;
    outcome.record = 5;
    outcome.key = "sp5";
    outcome.symbol = "Sc";
    outcome.unit = "KPH";
    outcome.nominal = 73.0921;
    outcome.monteCarlo.percentiles = {{2.5, 70.5678}, {50, 73.0967}, {97.5, 75.5314}};
    outcome.monteCarlo.mean = 73.0821;
    outcome.monteCarlo.sd = 1.5059;
    outcome.monteCarlo.withoutAnswer = 2;
    outcome.monteCarlo.threshold = uncertainty::ThresholdResult{{true, 75}, 0.1298, 0.1277, 0.1319};
    cases::RecordOutcome none = outcome;
    none.record = 6;
    none.nominal.reset();
    // Clearing comes first, since it also wipes the copied count of 2. The count is then set to
    // 20000, equal to the samples, which prints as no sample having an answer.
    none.monteCarlo = {};
    none.monteCarlo.withoutAnswer = 20000;
    result.outcomes = {outcome, none};
    cases::ChosenOutcome chosen;
    chosen.record = 5;
    chosen.range.hasAnswer = true;
    chosen.range.low = {70.4333, {0.65}, true, 70.4333, false, false};
    // The 75.7 differs from the 75.6575 found and must not show up: the expected lines print
    // 75.6575 and mark it not proven.
    chosen.range.high = {75.6575, {0.75}, false, 75.7, false, true};
    // An index into result.inputs: 0 is surface_f, which gives 0.65 and 0.75 their name in the
    // printed lines.
    chosen.rangeInputs = {0};
    // With a single variable its share is the whole, 1.0, printed as 100.00%.
    chosen.sensitivity = {{0, 70.4333, 75.6575, 1.0, 70.4333, 75.6575}};
    result.chosen = chosen;
    return result;
}

TEST(StoredJointAnalysis, PrintsTheStoredFiguresOfEveryRecordAndTheChosenResult) {
    cases::StoredAnalysis stored;
    stored.samples = 20000;
    stored.seed = 7;
    stored.storedAtUtc = "2026-12-18T08:44:27Z";
    stored.json = cases::JointResultJson(skidAnalysis());
    EXPECT_EQ(
        StoredJointLines(stored),
        (std::vector<std::string>{
            "Stored 2026-12-18T08:44:27Z: 20000 samples, seed 7",
            "Record 5 sp5, Sc (KPH): nominal 73.0921",
            "  median 73.0967, 95% band 70.5678 .. 75.5314, mean 73.0821, SD 1.5059, "
            "samples without an answer 2",
            "  P(Sc >= 75) = 0.1298 (95% interval 0.1277 .. 0.1319)",
            "Record 6 sp5, Sc (KPH): nominal (no answer)",
            "  no sample has an answer (20000 without)",
            "Result of record 5, Sc (KPH) over the case's variables:",
            "  range: 70.4333 .. 75.6575", "  low 70.4333 (proven) at surface_f = 0.65",
            "  high 75.6575 (not proven) at surface_f = 0.75",
            "  sensitivity (each variable alone, the others at their values):",
            "    surface_f: at its low end 70.4333, at its high end 75.6575, share 100.00%"}));
}

// The JSON breaks off inside its array. Two lines are still expected, the second a plain sentence
// in place of the figures, so a damaged text neither throws nor prints half a result.
TEST(StoredJointAnalysis, ATextThatDoesNotReadShowsNoFigures) {
    cases::StoredAnalysis stored;
    stored.samples = 100;
    stored.json = "{\"records\":[";
    const auto lines = StoredJointLines(stored);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "The stored joint analysis cannot be read: its figures are not shown.");
}

} // namespace
} // namespace velquor::worked
