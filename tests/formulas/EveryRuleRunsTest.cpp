// Names inside a rule's expression are looked up only when the rule runs, so
// a misspelt definition or constant would show only on the one input that
// reaches it. Every rule of every formula runs here once, in both systems and
// speed modes.
#include "base/AppError.h"
#include "formulas/Catalogue.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

void runEveryRule(const FormulaDefinition& formula, Units units, SpeedMode mode) {
    const int slots = formula.asksSurfaces ? 4 : static_cast<int>(formula.panel.size());
    for (const Rule& rule : formula.block.rules) {
        std::vector<std::string> texts(slots, "2");
        if (rule.slot >= 0 && rule.slot < slots)
            texts[rule.slot] = "";
        FakePanel panel(texts);
        CalculationRequest request{formula.key, units, mode, "3", slots - 1};
        Calculation calc(request, panel, formula.block);
        SCOPED_TRACE(formula.key + " " + unitsName(units) + ": " + rule.text);
        try {
            for (const Preparation& step : formula.block.prepare)
                step(calc);
            RunRule(rule, calc);
        } catch (const AppError&) {
            // A domain error of these inputs (a root of a negative, 0/0) is an
            // answer; an unknown name or slot is not.
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(EveryRule, RunsWithEveryNameResolvedInBothSystemsAndSpeedModes) {
    ASSERT_FALSE(AllFormulas().empty());
    for (const FormulaDefinition& formula : AllFormulas())
        for (Units units : {Units::Metric, Units::English})
            for (SpeedMode mode : {SpeedMode::MphKph, SpeedMode::FtsMs})
                runEveryRule(formula, units, mode);
}

// The tables' expressions are parsed at their first use; here every one is.
TEST(EveryRule, EveryExpressionInTheTablesParses) {
    for (const FormulaDefinition& formula : AllFormulas()) {
        for (const Rule& rule : formula.block.rules) {
            if (rule.expression) {
                EXPECT_NO_THROW(rule.expression->root()) << formula.key << ": " << rule.text;
            }
        }
        for (const auto& [name, definition] : formula.block.definitions)
            EXPECT_NO_THROW(definition.root()) << formula.key << ": " << name;
        std::vector<RuleStep> steps;
        for (const Rule& rule : formula.block.rules)
            steps.insert(steps.end(), rule.steps.begin(), rule.steps.end());
        for (const Preparation& preparation : formula.block.prepare)
            if (preparation.valueChange)
                steps.push_back(*preparation.valueChange);
        for (const RuleStep& step : steps)
            if (step.kind != RuleStep::Kind::ReadBack &&
                step.kind != RuleStep::Kind::RequireUnitRatio &&
                step.kind != RuleStep::Kind::WriteArcSinDeg) {
                EXPECT_NO_THROW(Expression{step.source}) << formula.key << ": " << step.source;
            }
    }
}

TEST(EveryRule, AMisspeltNameIsCaught) {
    EquationBlock block{{}, {}, {rules::solve(0, When::Empty, "[1] × Kx")}};
    FakePanel panel({"", "2"});
    CalculationRequest request{"test", Units::Metric, SpeedMode::MphKph, "", 1};
    Calculation calc(request, panel, block);
    EXPECT_THROW(RunRule(block.rules[0], calc), std::out_of_range);
}

} // namespace
} // namespace velquor::testing
