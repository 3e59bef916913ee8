// The calculation frame: reading the boxes, choosing the rule, writing the
// result, the solver's messages and what "Calculate" looks like afterwards.
#include "base/AppNames.h"
#include "base/NumberText.h"
#include "support/FakePanel.h"
#include "support/SolveHarness.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

TEST(CalculationFrame, SolvesTheFirstEmptySlotTheBlockTests) {
    // Box 0 is left empty and is solved as 9.81 × 0.7 = 6.867; in English units it is 32.2 × 0.7 =
    // 22.54. With box 0 filled instead, the same key solves box 1.
    auto h = Solve("ac1", Units::Metric, {{1, "0.7"}});
    EXPECT_EQ(h->box(0), "6.867");
    EXPECT_TRUE(h->ui.messages.empty());
    // A finished calculation turns "Calculate" off, while the stopped ones below leave it on so
    // that the user can correct a value and try again.
    EXPECT_FALSE(h->controller.calculateEnabled());
    EXPECT_EQ(h->ui.panelScrollResets > 0, true);

    EXPECT_EQ(Solve("ac1", Units::English, {{1, "0.7"}})->box(0), "22.54");
    EXPECT_EQ(Solve("ac1", Units::Metric, {{0, "6.867"}})->box(1), "0.7");
}

TEST(CalculationFrame, DivisionByZeroAndZeroOverZeroStopTheCalculation) {
    // The rule divides [1] − [2] by [3]: 6 / 0 is reported as a division by zero, whereas 4 − 4
    // over 0 is 0 / 0 and gives the overflow message. In both cases box 0 stays empty.
    auto h = Solve("ac2", Units::Metric, {{1, "10"}, {2, "4"}, {3, "0"}});
    EXPECT_EQ(h->lastMessage(), "Cannot divide a number by 0");
    EXPECT_EQ(h->ui.messages.back().title, "Velquor");
    EXPECT_EQ(h->box(0), "");
    EXPECT_TRUE(h->controller.calculateEnabled());

    h = Solve("ac2", Units::Metric, {{1, "4"}, {2, "4"}, {3, "0"}});
    EXPECT_EQ(h->lastMessage(), "6 : Overflow");
    EXPECT_EQ(h->box(0), "");
    EXPECT_TRUE(h->controller.calculateEnabled());
}

TEST(CalculationFrame, EveryBoxFilledChangesNothing) {
    // With no empty box no rule applies, and that ends as Finished, without a message, rather than
    // as an error.
    FakePanel panel({"1", "2", "3", "4"});
    EXPECT_EQ(panel.solve("ac2"), CalculationEnd::Finished);
    EXPECT_TRUE(panel.writes.empty());
    EXPECT_TRUE(panel.messages.empty());
}

TEST(CalculationFrame, AccelerationEdgeCases) {
    EXPECT_EQ(Solve("ac3", Units::Metric, {{0, "2"}, {1, "1"}, {2, "10"}})->lastMessage(),
              "You cannot calculate for 't'");
    // 10 × 3 + 2 × 3² / 2 = 30 + 9 = 39.
    EXPECT_EQ(Solve("ac3", Units::Metric, {{0, "2"}, {2, "10"}, {3, "3"}})->box(1), "39");
    // (10² − 20²) / (2 × 5) = −300 / 10 = −30; a negative result is allowed.
    EXPECT_EQ(Solve("ac4", Units::Metric, {{1, "10"}, {2, "20"}, {3, "5"}})->box(0), "-30");

    // Solving box 2 needs the root of 10² − 2 × 5 × 100 = −900, so the calculation stops before
    // anything is written.
    auto h = Solve("ac4", Units::Metric, {{0, "5"}, {1, "10"}, {3, "100"}});
    EXPECT_EQ(h->lastMessage(), "Cannot take the Sqare root of a negative number");
    EXPECT_EQ(h->box(2), "");
    EXPECT_TRUE(h->controller.calculateEnabled());
}

TEST(CalculationFrame, DragFactorFromSpeedsUsesItsOwnConstant) {
    FakePanel metric({"", "50", "0", "10"});
    metric.solve("df13");
    EXPECT_EQ(metric.texts[0], "0.9889");
    FakePanel english({"", "50", "0", "10"});
    english.solve("df14", Units::English);
    // Here 50² − 0² = 2500 is divided by 300. The expected value goes through ResultText so that
    // it is rounded as the box is.
    EXPECT_EQ(english.texts[0], ResultText(2500.0 / 300));
}

TEST(CalculationFrame, LettersInABoxReadAsTheirLeadingNumber) {
    // "abc" counts as filled and reads as 0; "7kg" reads as 7.
    FakePanel panel({"", "abc", "7kg", "2"});
    panel.solve("ac2");
    // (0 − 7) / 2 = −3.5.
    EXPECT_EQ(panel.texts[0], "-3.5");
}

TEST(CalculationFrame, AKeyWithoutABlockSaysSo) {
    FakePanel panel({"", "1"});
    // A key without a block has an end of its own, apart from Stopped, which is for a rule that
    // began and failed.
    EXPECT_EQ(panel.solve("zz1"), CalculationEnd::NoBlock);
    EXPECT_EQ(panel.lastMessage(), "This formula has not yet been completed");
}

TEST(CalculationFrame, GravityFollowsTheMeasurementSystem) {
    FakePanel panel({"", "1"});
    panel.solve("ac1", Units::English);
    EXPECT_EQ(panel.texts[0], "32.2");
    // The box must be emptied first, or the second run would find both boxes filled and solve
    // nothing.
    panel.texts[0] = "";
    panel.solve("ac1", Units::Metric);
    EXPECT_EQ(panel.texts[0], "9.81");
}

// A custom rule's steps as "Calculate" runs them, on boxes [1] = 1 and
// [2] = 3 with box 0 to solve: what each box shows afterwards, which value
// of each result a stored calculation keeps, and what is said.
struct StepsCase {
    const char* name;
    std::vector<RuleStep> steps;
    Units units;
    std::vector<std::string> texts;                   // boxes 0..2 afterwards
    // Compared exactly, so an expected value has to be computed as the rule computes it, such as
    // 1.0 / 3, not typed as a rounded decimal.
    std::vector<std::pair<int, double>> kept;         // slot, value
    std::pair<std::string, std::string> message = {}; // title, text; empty for none
    CalculationEnd end = CalculationEnd::Finished;
    // GoogleTest finds this through the argument's type and prints the case's name on a failure
    // instead of the bytes of the struct.
    friend void PrintTo(const StepsCase& c, std::ostream* os) { *os << c.name; }
};

using Written = RuleStep::Written;

// The first three cases write 1 / 3 in three ways: shown as 0.3333 and kept in full, kept as the
// 0.3333 shown, or shown and kept as 0.3333333. Reading the box back gives 0.3333, so three times
// that is 0.9999, not 1, and it replaces the 3 in box 2. The step for metric turns 2 into 200. The
// ratio 1 / 3 gives 19.4712 degrees, while 3 / 1 stops with nothing written or kept.
const StepsCase kStepsCases[] = {
    {"AResultIsKeptInFull",
     {steps::write(0, "[1] / [2]")},
     Units::Metric,
     {"0.3333", "1", "3"},
     {{0, 1.0 / 3}}},
    {"AResultWrittenAsShownIsKeptAsItsText",
     {steps::write(0, "[1] / [2]", Written::AsShown)},
     Units::Metric,
     {"0.3333", "1", "3"},
     {{0, 0.3333}}},
    {"ADoubleTextKeepsFifteenDigitsCutToTheBox",
     {steps::write(0, "[1] / [2]", Written::DoubleAsShown)},
     Units::Metric,
     {"0.3333333", "1", "3"},
     {{0, 0.3333333}}},
    {"ALaterStepReadsABoxAsWritten",
     {steps::let("q", "[1] / [2]"), steps::write(0, "q"), steps::readBack("q", 0),
      steps::write(2, "q × 3")},
     Units::Metric,
     {"0.3333", "1", "0.9999"},
     {{0, 1.0 / 3}, {2, 0.3333 * 3}}},
    {"AStepForMetricOnlyIsTakenInMetric",
     {steps::let("k", "2"), steps::onlyIn(Units::Metric, steps::let("k", "k × 100")),
      steps::write(0, "k × [1]")},
     Units::Metric,
     {"200", "1", "3"},
     {{0, 200}}},
    {"AStepForMetricOnlyIsPassedOverInEnglish",
     {steps::let("k", "2"), steps::onlyIn(Units::Metric, steps::let("k", "k × 100")),
      steps::write(0, "k × [1]")},
     Units::English,
     {"2", "1", "3"},
     {{0, 2}}},
    {"ARatioWithinOneGivesItsAngle",
     {steps::let("r", "[1] / [2]"), steps::requireUnitRatio("r", "Impossible input values"),
      steps::writeArcSinDeg(0, "r", Written::AsShown)},
     Units::Metric,
     {"19.4712", "1", "3"},
     {{0, 19.4712}}},
    {"ARatioBeyondOneStopsTheCalculation",
     {steps::let("r", "[2] / [1]"), steps::requireUnitRatio("r", "Impossible input values"),
      steps::writeArcSinDeg(0, "r", Written::AsShown)},
     Units::Metric,
     {"", "1", "3"},
     {},
     {kErrorTitle, "Impossible input values"},
     CalculationEnd::Stopped},
};

class RuleSteps : public ::testing::TestWithParam<StepsCase> {};

TEST_P(RuleSteps, RunAsWritten) {
    const StepsCase& c = GetParam();
    // A block with one rule, which applies while box 0 is empty, as it is in the panel below.
    const EquationBlock block{{}, {}, {rules::custom(0, When::Empty, c.steps)}};
    FakePanel panel({"", "1", "3"});
    const CalculationRequest request{"test", c.units, SpeedMode::MphKph, "", 2};
    EXPECT_EQ(Calculate(request, &block, panel), c.end);
    EXPECT_EQ(panel.texts, c.texts);
    // Reduced to pairs of slot and value so that order, count and values are compared in one step;
    // a stopped case must keep nothing.
    std::vector<std::pair<int, double>> kept;
    for (const ComputedResult& result : panel.kept.results())
        kept.emplace_back(result.slot, result.value);
    EXPECT_EQ(kept, c.kept);
    if (c.message.second.empty())
        EXPECT_TRUE(panel.messages.empty()) << panel.lastMessage();
    else
        EXPECT_EQ(panel.messages, (std::vector<std::pair<std::string, std::string>>{c.message}));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a new case must be named accordingly.
INSTANTIATE_TEST_SUITE_P(Cases, RuleSteps, ::testing::ValuesIn(kStepsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A zero guard refuses the values before the rule computes, as a division
// by 0, whatever the rule's own expression would give.
TEST(CalculationFrame, AZeroGuardRefusesTheValuesBeforeTheRuleComputes) {
    Rule guarded = rules::solve(0, When::Empty, "[1] + [2]");
    // The guard is an expression and a tolerance: it refuses when [1] − 1 is within 1e-12 of zero.
    // The sum itself has no division, so the refusal can come from nothing else.
    guarded.zeroGuards.push_back({"[1] − 1", 1e-12});
    const EquationBlock block{{}, {}, {guarded}};
    const CalculationRequest request{"test", Units::Metric, SpeedMode::MphKph, "", 2};

    // With [1] = 1 the guard gives 0, so the sum 1 + 3 = 4 is never written.
    FakePanel refused({"", "1", "3"});
    EXPECT_EQ(Calculate(request, &block, refused), CalculationEnd::Stopped);
    EXPECT_EQ(refused.texts[0], "");
    EXPECT_EQ(refused.lastMessage(), "Cannot divide a number by 0");

    // With [1] = 2 the guard gives 1 and lets the rule go on to 2 + 3 = 5.
    FakePanel solved({"", "2", "3"});
    EXPECT_EQ(Calculate(request, &block, solved), CalculationEnd::Finished);
    EXPECT_EQ(solved.texts[0], "5");
}

} // namespace
} // namespace velquor::testing
