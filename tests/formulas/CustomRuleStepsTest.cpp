// A custom rule's steps are what the range engine and the working read, so
// they must say exactly what its action does. Both run here on the same
// panel, over the inputs of the catalogue sweeps and texts a box may hold,
// in both systems and speed modes: they must write the same texts, tell the
// same values to the last bit, show the same messages and end the same way.
// The same for every preparation that changes a value.
#include "base/AppError.h"
#include "base/LocaleFreeNumber.h"
#include "formulas/Catalogue.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>

namespace velquor::testing {
namespace {

std::uint64_t Bits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// A panel that also keeps the values told before rounding.
struct TellingPanel : FakePanel {
    using FakePanel::FakePanel;
    void resultComputed(int slot, double value) override { told.emplace_back(slot, Bits(value)); }
    std::vector<std::pair<int, std::uint64_t>> told;
};

// What one run left behind.
struct Outcome {
    std::vector<std::string> texts;
    std::vector<int> writes;
    std::vector<std::pair<int, std::uint64_t>> told;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<std::uint64_t> values; // the slots after the preparations
    std::optional<RuleEnd> end;
    int error = 0; // the AppError number that ended it, 0 for none
};

void ExpectSame(const Outcome& action, const Outcome& steps) {
    EXPECT_EQ(steps.texts, action.texts);
    EXPECT_EQ(steps.writes, action.writes);
    EXPECT_EQ(steps.told, action.told);
    EXPECT_EQ(steps.messages, action.messages);
    EXPECT_EQ(steps.values, action.values);
    EXPECT_EQ(steps.end, action.end);
    EXPECT_EQ(steps.error, action.error);
}

struct Case {
    const FormulaDefinition* formula;
    Units units;
    SpeedMode mode;
    std::string surfaces;
    std::vector<std::string> texts;
};

// Runs the preparations and then the rule (none: the preparations alone),
// each by its action or by its steps.
Outcome RunCase(const Case& c, const Rule* rule, bool bySteps) {
    TellingPanel panel(c.texts);
    const EquationBlock& block = c.formula->block;
    CalculationRequest request{c.formula->key, c.units, c.mode, c.surfaces,
                               static_cast<int>(c.texts.size()) - 1};
    Calculation calc(request, panel, block);
    Outcome out;
    try {
        for (const Preparation& step : block.prepare) {
            if (bySteps && step.valueChange)
                RunSteps({*step.valueChange}, calc);
            else
                step(calc);
        }
        for (int i = 0; i < static_cast<int>(c.texts.size()); ++i)
            out.values.push_back(Bits(calc.slot(i)));
        if (rule)
            out.end = bySteps ? RunSteps(StepsOf(*rule, calc), calc) : rule->action(calc);
    } catch (const AppError& error) {
        out.error = error.number();
    }
    out.texts = panel.texts;
    out.writes = panel.writes;
    out.told = panel.told;
    out.messages = panel.messages;
    return out;
}

// The values the catalogue sweeps type (box by box), values far from them,
// and texts a box may hold while it is typed in or as a stored row keeps it.
std::vector<std::vector<std::string>> InputSets(const FormulaDefinition& formula, int slots) {
    const std::vector<std::string> texts = {" 4 ", "3kg", "-.", "", "&H1F", "1E3", "2,5"};
    std::vector<std::vector<std::string>> sets(6, std::vector<std::string>(slots));
    for (int i = 0; i < slots; ++i) {
        const bool angle =
            i < static_cast<int>(formula.panel.size()) && formula.panel[i].unit.angle;
        sets[0][i] = FormatNumber(2 + 1.5 * i, 'f', 6).substr(0, 4);
        sets[1][i] = FormatNumber(angle ? 10 + 7 * i : 2 + 1.5 * i, 'g', 6);
        sets[2][i] = FormatNumber(12345.6 * (i + 1), 'g', 6);
        sets[3][i] = i % 2 ? "-" + std::to_string(i + 1) : "0.0" + std::to_string(i + 1);
        sets[4][i] = i % 3 == 0 ? "0" : std::to_string(90 * i);
        sets[5][i] = texts[static_cast<std::size_t>(i) % texts.size()];
    }
    return sets;
}

bool ChangesValues(const EquationBlock& block) {
    for (const Preparation& step : block.prepare)
        if (step.valueChange)
            return true;
    return false;
}

std::vector<Case> CasesOf(const FormulaDefinition& formula) {
    const int slots = formula.asksSurfaces ? 4 : static_cast<int>(formula.panel.size());
    const std::vector<std::string> surfaces = formula.asksSurfaces
                                                  ? std::vector<std::string>{"3", "2.5", "1", "x"}
                                                  : std::vector<std::string>{""};
    std::vector<Case> cases;
    for (Units units : {Units::Metric, Units::English})
        for (SpeedMode mode : {SpeedMode::MphKph, SpeedMode::FtsMs})
            for (const std::string& answer : surfaces)
                for (const auto& texts : InputSets(formula, slots))
                    cases.push_back({&formula, units, mode, answer, texts});
    return cases;
}

std::string Describe(const Case& c) {
    std::string text = c.formula->key + " " + unitsName(c.units) +
                       (c.mode == SpeedMode::MphKph ? " MPH-KPH" : " ft/s-m/s") + " surfaces '" +
                       c.surfaces + "' boxes";
    for (const std::string& box : c.texts)
        text += " '" + box + "'";
    return text;
}

TEST(CustomRuleSteps, SayWhatTheActionDoesOverTheSweepsInputs) {
    int rulesChecked = 0, writingRuns = 0;
    for (const FormulaDefinition& formula : AllFormulas()) {
        for (const Rule& rule : formula.block.rules) {
            if (rule.kind != RuleKind::Custom || (rule.steps.empty() && !rule.panelSteps))
                continue;
            ++rulesChecked;
            for (Case c : CasesOf(formula)) {
                if (rule.slot >= 0)
                    c.texts.at(static_cast<std::size_t>(rule.slot)).clear();
                SCOPED_TRACE(Describe(c) + ": " + rule.text);
                const Outcome action = RunCase(c, &rule, false);
                ExpectSame(action, RunCase(c, &rule, true));
                writingRuns += action.writes.empty() ? 0 : 1;
            }
        }
        if (ChangesValues(formula.block))
            for (const Case& c : CasesOf(formula)) {
                SCOPED_TRACE(Describe(c) + ": the preparations");
                ExpectSame(RunCase(c, nullptr, false), RunCase(c, nullptr, true));
            }
    }
    std::cout << rulesChecked << " rules, " << writingRuns << " runs that wrote\n";
    EXPECT_GE(rulesChecked, 16);
    EXPECT_GT(writingRuns, 300);
}

} // namespace
} // namespace velquor::testing
