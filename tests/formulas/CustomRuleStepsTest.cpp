// A custom rule is its steps: "Calculate" runs them, the range engine compiles
// them and the working prints them. Here every custom rule of the catalogue,
// over the inputs of the catalogue sweeps in both systems and speed modes, is
// calculated through the window's logic and compared with its steps run on a
// bare panel holding the same texts: the same texts written, the same values
// kept to the last bit, the same messages. The range engine's value of each
// result that no read-back box stands between must be the same to the bit.
#include "app/logic/PanelState.h"
#include "base/AppError.h"
#include "base/LocaleFreeNumber.h"
#include "catalogue/Categories.h"
#include "formulas/Catalogue.h"
#include "support/FakePanel.h"
#include "support/SolveHarness.h"
#include "uncertainty/FormulaModel.h"
#include "uncertainty/InputKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace velquor::testing {
namespace {

using uncertainty::FormulaState;

std::uint64_t Bits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

std::vector<std::pair<int, std::uint64_t>> Kept(const std::vector<ComputedResult>& results) {
    std::vector<std::pair<int, std::uint64_t>> kept;
    for (const ComputedResult& result : results)
        kept.emplace_back(result.slot, Bits(result.value));
    return kept;
}

// What the steps left behind.
struct Outcome {
    std::vector<RuleStep> steps; // as written out for the panel
    std::vector<std::string> texts;
    std::vector<std::pair<int, std::uint64_t>> kept;
    std::vector<std::string> messages;
    int error = 0; // the AppError that ended them, whose message Calculate shows
};

// The rule's steps on a bare panel: the preparations, then the steps.
Outcome RunStepsAlone(const Rule& rule, const FormulaState& state) {
    std::vector<std::string> texts;
    for (const auto& box : state.boxes)
        texts.push_back(box.text);
    FakePanel panel(texts);
    const EquationBlock& block = *FindEquationBlock(state.key);
    const CalculationRequest request{state.key, state.units, state.speedMode, state.surfaces,
                                     static_cast<int>(texts.size()) - 1};
    Calculation calc(request, panel, block);
    Outcome out;
    try {
        for (const Preparation& step : block.prepare)
            step(calc);
        out.steps = StepsOf(rule, calc);
        RunSteps(out.steps, calc);
    } catch (const AppError& error) {
        out.error = error.number();
    }
    out.texts = panel.texts;
    out.kept = Kept(panel.kept.results());
    for (const auto& [title, text] : panel.messages)
        out.messages.push_back(text);
    return out;
}

// The boxes whose last write comes before any box is read back, with that
// write: the range engine, which reads no box back, gives these values as
// they are.
std::map<int, const RuleStep*> WritesBeforeAnyReadBack(const std::vector<RuleStep>& steps) {
    std::map<int, const RuleStep*> writes;
    bool readBack = false;
    for (const RuleStep& step : steps) {
        readBack = readBack || step.kind == RuleStep::Kind::ReadBack;
        if (step.kind != RuleStep::Kind::Write && step.kind != RuleStep::Kind::WriteArcSinDeg)
            continue;
        if (readBack)
            writes.erase(step.slot);
        else
            writes[step.slot] = &step;
    }
    return writes;
}

// The value the range engine gives for `slot` at the panel's own values.
std::optional<double> EngineValue(const FormulaState& state, int slot) {
    const uncertainty::FormulaModel model = uncertainty::BuildFormulaModel(state);
    const auto& outputs = model.program.outputSlots;
    const auto output = std::find(outputs.begin(), outputs.end(), slot);
    if (output == outputs.end())
        return std::nullopt;
    uncertainty::PointEvaluator point(model.program);
    std::array<double, uncertainty::kSlots> values = model.values;
    if (!point.run(values).ok())
        return std::nullopt;
    return point.output(static_cast<int>(output - outputs.begin()));
}

// The values the catalogue sweeps type, box by box, and values far from them.
std::string Typed(int set, const FormulaState& blank, int i) {
    switch (set) {
    case 0: // the verify sweep's
        return FormatNumber(2 + 1.5 * i, 'f', 6).substr(0, 4);
    case 1: // the uncertainty sweep's
        return FormatNumber(uncertainty::IsAngleInput(blank, i) ? 10 + 7 * i : 2 + 1.5 * i, 'g', 6);
    case 2:
        return FormatNumber(12345.6 * (i + 1), 'g', 6);
    case 3:
        return i % 2 ? "-" + std::to_string(i + 1) : "0.0" + std::to_string(i + 1);
    default:
        return i % 3 == 0 ? "0" : std::to_string(90 * i);
    }
}
constexpr int kInputSets = 5;

struct Place {
    std::string key;
    const Category* category;
    Units units;
    SpeedMode mode;
};

void Open(Harness& h, const Place& place) {
    h.ui.answers.push_back("3"); // the number of surfaces, where it is asked
    h.controller.selectCategory(place.mode == SpeedMode::MphKph ? Category::SpeedMphKph
                                                                : Category::SpeedFtsMs);
    h.controller.selectCategory(*place.category);
    h.controller.selectMeasurement(place.units);
    h.controller.chooseFormula(place.key);
}

bool HasCustomRule(const std::string& key) {
    const EquationBlock* block = FindEquationBlock(key);
    return block && std::any_of(block->rules.begin(), block->rules.end(),
                                [](const Rule& rule) { return rule.kind == RuleKind::Custom; });
}

// Every list entry of a formula with a custom rule, in each system and speed
// mode, and the hidden category's keys.
std::vector<Place> PlacesOfCustomRules() {
    std::vector<Place> places;
    for (Units units : {Units::Metric, Units::English})
        for (SpeedMode mode : {SpeedMode::MphKph, SpeedMode::FtsMs}) {
            for (const Category& category : kCategories) {
                Harness lister;
                Open(lister, {"", &category, units, mode});
                for (const FormulaListItem& item : lister.controller.formulaList())
                    if (HasCustomRule(item.key))
                        places.push_back({item.key, &category, units, mode});
            }
            for (const char* hidden : {"ph1", "ph2"})
                places.push_back({hidden, HomeCategory(hidden), units, mode});
        }
    return places;
}

TEST(CustomRuleSteps, TheWindowCalculatesWhatTheStepsSay) {
    int compared = 0, engineCompared = 0;
    for (const Place& place : PlacesOfCustomRules()) {
        Harness probe;
        Open(probe, place);
        const FormulaState blank = PanelState(probe.controller);
        for (int set = 0; set < kInputSets; ++set)
            for (int empty = -1; empty < static_cast<int>(blank.boxes.size()); ++empty) {
                Harness h;
                Open(h, place);
                for (int i = 0; i < static_cast<int>(blank.boxes.size()); ++i)
                    if (!blank.boxes[i].resultBox && i != empty)
                        h.controller.changeBoxText(i, Typed(set, blank, i));
                if (!h.controller.calculateEnabled())
                    continue;
                const FormulaState state = PanelState(h.controller);
                const Rule* rule = uncertainty::ChosenRule(state);
                if (!rule || rule->kind != RuleKind::Custom)
                    continue;
                SCOPED_TRACE(place.key + " " + unitsName(place.units) + " category " +
                             std::to_string(place.category->number) + " inputs " + std::to_string(set) +
                             " box " + std::to_string(empty) + " empty: " + rule->text);

                const Outcome steps = RunStepsAlone(*rule, state);
                h.calculate();
                std::vector<std::string> shown;
                for (const PanelRow& row : h.controller.rows())
                    if (shown.size() < state.boxes.size())
                        shown.push_back(row.text);
                EXPECT_EQ(shown, steps.texts);
                EXPECT_EQ(Kept(h.controller.lastResults()), steps.kept);
                if (steps.error)
                    EXPECT_EQ(h.ui.messages.size(), 1u) << "error " << steps.error;
                else
                    EXPECT_EQ(h.messageTexts(), steps.messages);
                ++compared;

                for (const auto& [slot, write] : WritesBeforeAnyReadBack(steps.steps)) {
                    const std::optional<double> engine = EngineValue(state, slot);
                    if (steps.error || !engine)
                        continue;
                    if (write->written == RuleStep::Written::InFull) {
                        const auto kept = std::find_if(
                            steps.kept.begin(), steps.kept.end(),
                            [slot = slot](const auto& result) { return result.first == slot; });
                        ASSERT_NE(kept, steps.kept.end()) << "box " << slot;
                        EXPECT_EQ(Bits(*engine), kept->second) << "box " << slot;
                    } else {
                        EXPECT_EQ(WrittenText(*engine, write->written), steps.texts.at(slot))
                            << "box " << slot;
                    }
                    ++engineCompared;
                }
            }
    }
    EXPECT_GT(compared, 500);
    EXPECT_GT(engineCompared, 500);
}

} // namespace
} // namespace velquor::testing
