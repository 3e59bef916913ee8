// The working of typical calculations, line by line, as a reader checks it.
#include "worked/WorkedCalculation.h"
#include "base/NumberText.h"
#include "catalogue/Categories.h"
#include "uncertainty/FormulaPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velquor::worked {
namespace {

using uncertainty::testing::FormulaPanel;
using Line = WorkedLine::Kind;

// Builds a panel for the formula key, units and typed texts, keyed by slot number, and works its
// state. A slot missing from typed is left for the formula to solve. Without a category the key's
// home category is dereferenced, so the key must have one.
WorkedCalculation work(const std::string& key, Units units, const std::map<int, std::string>& typed,
                       const Category* category = nullptr) {
    FormulaPanel panel(key, units, category ? *category : *HomeCategory(key), typed);
    return WorkCalculation(panel.state());
}

// Keeps the order of worked.lines, so comparing the whole vector fixes the number and order of
// lines of that kind as well as their text.
std::vector<std::string> linesOf(const WorkedCalculation& worked, Line kind) {
    std::vector<std::string> texts;
    for (const WorkedLine& line : worked.lines)
        if (line.kind == kind)
            texts.push_back(line.text);
    return texts;
}

// compare clamps the length to what text holds, so a text shorter than start compares unequal
// instead of throwing.
bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(WorkedSkid, SubstitutesTheCaseAndWorksInnermostFirstDownToTheResult) {
    // Slot 0 is left out and is therefore the one solved: 22 × 0.7 = 15.4, its root is 3.92428,
    // and times 15.95 that gives 62.5923.
    const WorkedCalculation worked = work("sp1", Units::Metric, {{1, "22"}, {2, "0.7"}});
    EXPECT_EQ(linesOf(worked, Line::Equation), std::vector<std::string>{"s = K × √(d × f)"});
    EXPECT_EQ(linesOf(worked, Line::Substitution),
              std::vector<std::string>{
                  "s = 15.95 × √(22 m × 0.7) = 15.95 × √15.4 = 15.95 × 3.92428 = 62.5923 KPH"});
    ASSERT_EQ(worked.results.size(), 1u);
    EXPECT_EQ(worked.results[0].slot, 0);
    EXPECT_EQ(worked.results[0].shown, "62.5923");
    EXPECT_EQ(worked.results[0].threeFigures, "62.6");
    EXPECT_EQ(worked.results[0].unit, "KPH");
    // Stops the test before constants[0] is read from an empty vector.
    ASSERT_FALSE(worked.constants.empty());
    EXPECT_TRUE(startsWith(worked.constants[0], "K = 15.95")) << worked.constants[0];
}

TEST(WorkedSkid, TheConstantFollowsSystemAndSpeedMode) {
    // The category is passed explicitly here to override the key's home one. English units bring
    // the constant 8.02 and feet into the line, and the speed mode brings ft/s.
    const WorkedCalculation feet =
        work("sp32", Units::English, {{1, "50"}, {2, "0.7"}}, &Category::SpeedFtsMs);
    ASSERT_EQ(linesOf(feet, Line::Substitution).size(), 1u);
    EXPECT_TRUE(startsWith(linesOf(feet, Line::Substitution)[0], "s = 8.02 × √(50 ft × 0.7)"))
        << linesOf(feet, Line::Substitution)[0];
    EXPECT_EQ(feet.results.at(0).unit, "ft/s");
}

TEST(WorkedSkid, ARearrangedRuleIsWrittenAsSolvedForItsBox) {
    // The first skid test run backwards: its result goes into slot 0 and slot 1 is left out.
    // 62.5923 / 15.95 = 3.92428, squared 15.4, divided by 0.7 gives back the 22 m.
    const WorkedCalculation worked = work("sp1", Units::Metric, {{0, "62.5923"}, {2, "0.7"}});
    EXPECT_EQ(linesOf(worked, Line::Equation), std::vector<std::string>{"d = (s / K)² / f"});
    EXPECT_EQ(linesOf(worked, Line::Substitution),
              std::vector<std::string>{"d = (62.5923 KPH / 15.95)² / 0.7 = 3.92428² / 0.7 = "
                                       "15.4 / 0.7 = 22 m"});
}

TEST(WorkedYaw, WorksOutTheNamedPartBeforeTheRuleThatUsesIt) {
    const WorkedCalculation worked = work("sp2", Units::Metric, {{1, "30"}, {2, "0.7"}, {3, "2"}});
    // The typed 2 is a percentage, so q = (0.7 + 0.02) / (1 − 0.014) = 0.72 / 0.986 = 0.730223,
    // the number the substitution line then uses in place of q.
    const auto definitions = linesOf(worked, Line::Definition);
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_TRUE(startsWith(definitions[0], "q = (f + e / 100) / (1 − f × e / 100) = "
                                           "(0.7 + 2 % / 100) / (1 − 0.7 × 2 % / 100) = "))
        << definitions[0];
    const auto substitution = linesOf(worked, Line::Substitution);
    ASSERT_EQ(substitution.size(), 1u);
    EXPECT_TRUE(startsWith(substitution[0], "s = 3.6 × √(30 m × 9.81 × 0.730223)"))
        << substitution[0];
    // The expected speed is computed from 0.72 / 0.986 at full precision, not from the six figures
    // printed in the line, and ResultText gives it the same form as the shown result.
    EXPECT_EQ(worked.results.at(0).shown, ResultText(3.6 * std::sqrt(30 * 9.81 * 0.72 / 0.986)));
}

TEST(WorkedGrade, ShowsTheValueTheFormulaWorksWithAndWhyTheBoxDiffers) {
    // The program writes the fraction into the box, rounded to four places,
    // and reads it back before it turns it into percent.
    const WorkedCalculation worked = work("fa4", Units::Metric, {{0, "1"}, {2, "3"}});
    EXPECT_EQ(linesOf(worked, Line::Definition),
              std::vector<std::string>{
                  "fraction = Rise / (K × Run) = 1 m / (1 × 3 m) = 1 m / 3 = 0.333333"});
    const auto notes = linesOf(worked, Line::Note);
    // Guards the two indexes below. Further notes may follow, but these two must come first and in
    // this order: written, then read back.
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0], "fraction is written into the box of m first, as 0.3333");
    EXPECT_EQ(notes[1], "fraction is read back from the box of m as written: 0.3333");
    // The effect of the round trip through the box: 0.3333 × 100 gives 33.33, where the unrounded
    // 1 / 3 would give 33.3333.
    EXPECT_EQ(linesOf(worked, Line::Substitution),
              std::vector<std::string>{"m = 0.3333 × 100 = 33.33 %"});
    EXPECT_EQ(worked.results.at(0).shown, "33.33");

    // The same formula solved for slot 0. The typed 5 % must become the fraction 0.05 before the
    // rule can use it, which gets a Prepared line of its own: 0.05 × 1 × 40 m = 2 m.
    const WorkedCalculation rise = work("fa4", Units::Metric, {{1, "5"}, {2, "40"}});
    EXPECT_EQ(linesOf(rise, Line::Prepared),
              std::vector<std::string>{
                  "m = m / 100 = 5 % / 100 = 0.05 (m as the formula works with it)"});
    EXPECT_EQ(linesOf(rise, Line::Substitution),
              std::vector<std::string>{"Rise = 0.05 × 1 × 40 m = 0.05 × 40 m = 2 m"});
}

// B's constant is a hundred times A's in metric (one more length in cm), the
// same in English.
TEST(WorkedStiffness, ScalesKForBInMetricOnly) {
    // Slots 0 and 1 are left out, and the rule yields two answers, A and B, hence two substitution
    // lines. Both unit systems get the same typed texts.
    const std::map<int, std::string> crashTest = {
        {2, "1500"}, {3, "8"}, {4, "50"}, {5, "150"}, {6, "30"}};
    const WorkedCalculation metric = work("da1", Units::Metric, crashTest);
    EXPECT_EQ(linesOf(metric, Line::Definition),
              std::vector<std::string>{"K = 0.7716 × 100 = 77.16"});
    const auto substitution = linesOf(metric, Line::Substitution);
    ASSERT_EQ(substitution.size(), 2u);
    EXPECT_TRUE(startsWith(substitution[0], "A = 0.7716 × (")) << substitution[0];
    EXPECT_TRUE(startsWith(substitution[1], "B = 77.16 × (")) << substitution[1];

    const WorkedCalculation english = work("da3", Units::English, crashTest);
    // With nothing to scale there is no step to show, so a Definition line here would mean that
    // the metric factor had leaked into the English rule.
    EXPECT_TRUE(linesOf(english, Line::Definition).empty());
    const auto englishSubstitution = linesOf(english, Line::Substitution);
    ASSERT_EQ(englishSubstitution.size(), 2u);
    EXPECT_TRUE(startsWith(englishSubstitution[1], "B = 0.802 × (")) << englishSubstitution[1];
}

// Downhill the grade is negated: a step that already reads as the value is
// the value, written once with its unit.
TEST(WorkedGrade, ANegatedValueIsWrittenOnce) {
    const WorkedCalculation speed = work("fa3", Units::Metric, {{1, "20"}, {2, "2"}, {3, "5"}});
    // The chain ends at −5, because a further "= −5" for the value itself would repeat the last
    // step.
    EXPECT_EQ(linesOf(speed, Line::Prepared),
              std::vector<std::string>{
                  "m = −abs(m) = −abs(5 %) = −5 (m as the formula works with it)"});
    const WorkedCalculation grade = work("fa3", Units::Metric, {{0, "60"}, {1, "20"}, {2, "2"}});
    const auto substitution = linesOf(grade, Line::Substitution);
    ASSERT_EQ(substitution.size(), 1u);
    // The leading minus stays outside the brackets until the last step, and a typed number keeps
    // its unit until a step uses it up. 7.97 × 20 = 159.4, / 60 = 2.65667, squared 7.05788, − 2 =
    // 5.05788, × 100 = 505.788, / 20 = 25.2894, then negated.
    EXPECT_EQ(substitution[0],
              "m = −(100 × ((7.97 × 20 m / 60 KPH)² − 2 m) / 20 m) = −(100 × ((159.4 / 60 KPH)² "
              "− 2 m) / 20 m) = −(100 × (2.65667² − 2 m) / 20 m) = −(100 × (7.05788 − 2 m) / "
              "20 m) = −(100 × 5.05788 / 20 m) = −(505.788 / 20 m) = −25.2894 %");
}

TEST(WorkedPrincipalDirection, ChecksTheRatioAndTakesItsArcSine) {
    // sin(30°) is 0.5, so r = 20 × 0.5 / 40 = 0.25. The substitution starts from that number, and
    // 180 / π turns the arc sine from radians into degrees.
    const WorkedCalculation worked = work("mo10", Units::Metric, {{1, "20"}, {2, "40"}, {3, "30"}});
    const auto definitions = linesOf(worked, Line::Definition);
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_TRUE(
        startsWith(definitions[0], "r = V3 × sin(D1°) / /\\V1 = 20 KPH × sin(30°) / 40 KPH"))
        << definitions[0];
    EXPECT_EQ(linesOf(worked, Line::Substitution),
              std::vector<std::string>{"PDOF1 = arcsin(0.25) × 180 / π = 14.4775 degrees"});
    EXPECT_EQ(worked.results.at(0).threeFigures, "14.5");
}

// One parameter set for WorkedMessages. name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct MessageCase {
    const char* name;
    const char* key;
    std::map<int, std::string> typed;
    const char* message;
    const char* workedLineEnd; // the end of the substitution line, or "" for none
};

// The first case has a rule, d = (s / K)² / f, that fails at f = 0, so its line is still written
// and ends in the error. The second leaves slot 2 empty, where the rule gives only a message and
// there is no arithmetic to write.
const MessageCase kMessages[] = {
    {"DivisionByZero",
     "sp1",
     {{0, "60"}, {2, "0"}},
     "Cannot divide a number by 0",
     "no answer (11 Division by zero)"},
    {"ARuleThatOnlyTells",
     "sp2",
     {{0, "50"}, {1, "30"}, {3, "2"}},
     "Cannot calculate for 'f' or 'e'",
     ""},
};

class WorkedMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WorkedMessages, AreShownInsteadOfAResult) {
    const MessageCase& c = GetParam();
    const WorkedCalculation worked = work(c.key, Units::Metric, c.typed);
    EXPECT_TRUE(worked.results.empty());
    // Comparing the whole vector also requires that the message appears exactly once.
    EXPECT_EQ(linesOf(worked, Line::Message), std::vector<std::string>{c.message});
    const auto substitution = linesOf(worked, Line::Substitution);
    if (*c.workedLineEnd == '\0') {
        EXPECT_TRUE(substitution.empty());
    } else {
        ASSERT_EQ(substitution.size(), 1u);
        const std::string end = c.workedLineEnd;
        // Compares only the tail, leaving the start of the line open. The min keeps the unsigned
        // subtraction from wrapping when the line is shorter than the expected end, so the test
        // fails with a readable mismatch instead of substr throwing.
        EXPECT_EQ(substitution[0].substr(substitution[0].size() -
                                         std::min(end.size(), substitution[0].size())),
                  end)
            << substitution[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Worked, WorkedMessages, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkedRow, IsWorkedFromItsStoredBoxesWithTheSolvedBoxEmpty) {
    // A stored row has every box filled, the solved one included, and solvedSlots tells which box
    // held the answer.
    CalculationRow row;
    row.formulaKey = "sp1";
    row.category = Category::SpeedMphKph.caption;
    row.units = Units::Metric;
    row.boxes[0] = {"62.5923", 62.5923};
    row.boxes[1] = {"22", 22};
    row.boxes[2] = {"0.7", 0.7};
    row.solvedSlots = {0};
    row.results = {62.592338};
    const auto state = StateOfRow(row);
    ASSERT_TRUE(state);
    ASSERT_EQ(state->boxes.size(), 3u);
    // Box 0 loses its stored 62.5923 because slot 0 is listed as solved. The result checked below
    // is thus worked again from 22 and 0.7.
    EXPECT_EQ(state->boxes[0].text, "");
    // The row was given only text and number for this box, so the unit is filled in when the state
    // is made.
    EXPECT_EQ(state->boxes[1].unit, "m");
    const WorkedCalculation worked = WorkCalculation(*state);
    ASSERT_EQ(worked.results.size(), 1u);
    EXPECT_EQ(worked.results[0].shown, "62.5923");

    // A key without a formula yields an empty state rather than an exception, so callers must test
    // the state before using it.
    row.formulaKey = "zz9";
    EXPECT_FALSE(StateOfRow(row));
}

TEST(WorkedRow, AContinuousSkidHasTheSurfacesOfItsStoredAnswer) {
    // row.results stays empty and the units keep their default: the working needs only the boxes,
    // the surfaces and the solved slot. 30² + 40² = 2500, whose root is 50.
    CalculationRow row;
    row.formulaKey = "sp6";
    row.surfaces = "2";
    row.category = Category::SpeedMphKph.caption;
    row.boxes[0] = {"50", 50};
    row.boxes[1] = {"30", 30};
    row.boxes[2] = {"40", 40};
    row.solvedSlots = {0};
    const auto state = StateOfRow(row);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->surfaces, "2");
    const WorkedCalculation worked = WorkCalculation(*state);
    EXPECT_EQ(
        linesOf(worked, Line::Substitution),
        std::vector<std::string>{"Sc = √((30 KPH)² + (40 KPH)²) = √(900 + 1600) = √2500 = 50 KPH"});
}

} // namespace
} // namespace velquor::worked
