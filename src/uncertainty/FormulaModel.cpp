// The uncertainty engine's one door into the solver: which rule "Calculate"
// chooses for a panel, the block's constants and preparations, and the rule's
// expressions. Everything else in the engine works on the compiled Program.
#include "uncertainty/FormulaModel.h"

#include "base/LocaleFreeNumber.h"
#include "base/NumberText.h"
#include "formulas/Catalogue.h"
#include "solver/Calculation.h"

#include <algorithm>
#include <cmath>

namespace velquor::uncertainty {

namespace {

// The panel as the solver sees it; records what a calculation writes and shows.
class PanelHost : public CalculationHost {
public:
    // Copies the box texts, so whatever a calculation writes stays in this host and the caller's
    // state keeps its own texts. Slots without a row keep an empty text.
    explicit PanelHost(const FormulaState& state) : state_(state) {
        for (std::size_t i = 0; i < state.boxes.size() && i < kSlots; ++i)
            texts_[i] = state.boxes[i].text;
    }
    void setText(int slot, std::string text) { texts_[slot] = std::move(text); }

    std::string boxText(int slot) const override { return exists(slot) ? texts_[slot] : ""; }
    bool boxEnabled(int slot) const override {
        return exists(slot) && !state_.boxes[slot].resultBox;
    }
    std::string symbol(int slot) const override {
        return exists(slot) ? state_.boxes[slot].symbol : "";
    }
    // A later boxText of the same slot returns this text, so a calculation can read back what it
    // has just written.
    void writeBox(int slot, const std::string& text) override { texts_[slot] = text; }
    void showMessage(const std::string& text, const std::string&) override {
        messages.push_back(text);
    }

    std::vector<std::string> messages;

private:
    bool exists(int slot) const {
        return slot >= 0 && slot < static_cast<int>(state_.boxes.size());
    }
    // Held by reference: the state must outlive the host.
    const FormulaState& state_;
    std::array<std::string, kSlots> texts_;
};

CalculationRequest requestFor(const FormulaState& state) {
    // The last field is the index of the last shown row, not the row count: five boxes give 4.
    return {state.key, state.units, state.speedMode, state.surfaces,
            static_cast<int>(state.boxes.size()) - 1};
}

bool exists(const FormulaState& state, int slot) {
    return slot >= 0 && slot < static_cast<int>(state.boxes.size());
}

// The same test as "Calculate": empty, or empty or a result box, or always.
bool conditionHolds(const Rule& rule, const FormulaState& state) {
    if (rule.when == When::Always)
        return true;
    // A slot with no shown row counts as empty. With rows 0..3, a rule on slot 5 that waits for an
    // empty box therefore holds.
    bool empty = !exists(state, rule.slot) || state.boxes[rule.slot].text.empty();
    if (rule.when == When::Empty)
        return empty;
    return empty || (exists(state, rule.slot) && state.boxes[rule.slot].resultBox);
}

// A custom rule's steps as the engine models them: in full precision, so a
// value read back from its rounded box is taken unrounded (the rule's note
// says where that differs from the boxes).
void addCustomSteps(ProgramBuilder& builder, const std::vector<RuleStep>& steps, Units units) {
    // Steps go to the builder in the order of the list, leaving out those that do not apply in the
    // panel's units.
    for (const RuleStep& step : steps) {
        if (!StepAppliesIn(step, units))
            continue;
        switch (step.kind) {
        case RuleStep::Kind::AssignSlot:
            builder.assignSlot(step.slot, Expression(step.source));
            break;
        case RuleStep::Kind::Let:
            builder.let(step.name, Expression(step.source));
            break;
        case RuleStep::Kind::Write:
            builder.write(step.slot, Expression(step.source));
            break;
        // Adds nothing to the program: the value written earlier simply stays in use at full
        // precision.
        case RuleStep::Kind::ReadBack:
            break;
        case RuleStep::Kind::RequireUnitRatio:
            builder.requireUnitRatio(step.name, step.source);
            break;
        case RuleStep::Kind::WriteArcSinDeg:
            builder.writeArcSinDeg(step.slot, step.name);
            break;
        }
    }
}

// Seventeen significant digits are enough for a double to survive the trip to text and back
// unchanged.
std::string fullPrecisionText(double x) {
    return FormatNumber(x, 'g', 17);
}

} // namespace

// Runs the real calculation on a private copy of the panel and returns what it would have shown.
// Only the entries of values named in changedSlots are used; the other boxes keep the text in the
// state.
std::vector<std::string> SolverMessagesAt(const FormulaState& state,
                                          const std::array<double, kSlots>& values,
                                          const std::vector<int>& changedSlots) {
    PanelHost host(state);
    for (int slot : changedSlots)
        host.setText(slot, fullPrecisionText(values[slot]));
    Calculate(requestFor(state), FindEquationBlock(state.key), host);
    return host.messages;
}

// The first rule whose condition holds wins, so the order of block->rules is their priority. The
// pointer refers to a rule inside the block and is not the caller's to delete.
const Rule* ChosenRule(const FormulaState& state) {
    const EquationBlock* block = FindEquationBlock(state.key);
    if (!block)
        return nullptr;
    for (const Rule& rule : block->rules)
        if (conditionHolds(rule, state))
            return &rule;
    return nullptr;
}

std::optional<int> ChosenRuleSlot(const FormulaState& state) {
    const Rule* rule = ChosenRule(state);
    return rule ? std::optional<int>(rule->slot) : std::nullopt;
}

// Runs the block's preparations once on a probe, rebuilds their value changes as program steps,
// checks that both agree, and then adds the chosen rule. When no rule applies or the rule is only
// a message, it returns early and model.program stays as default-constructed, so callers must look
// at solvesNothing and message first.
FormulaModel BuildFormulaModel(const FormulaState& state) {
    const EquationBlock* block = FindEquationBlock(state.key);
    if (!block)
        throw ModelError("\"" + state.key + "\" has no equation block");
    FormulaModel model;
    // These are the values before any preparation. The program repeats the changes itself, so
    // storing prepared values here would apply them twice.
    for (int i = 0; i < kSlots; ++i)
        model.values[i] = exists(state, i) ? TextValue(state.boxes[i].text) : 0.0;

    // K, g and the changed values, from the block's own preparations.
    PanelHost host(state);
    CalculationRequest request = requestFor(state);
    Calculation probe(request, host, *block);
    // The probe must have gone through all the preparations before its constants, slots, message
    // or steps are read below.
    for (const Preparation& step : block->prepare)
        step(probe);

    ProgramBuilder builder;
    builder.constant("K", probe.constantK());
    builder.constant("g", probe.gravity());
    for (const auto& [name, expression] : block->definitions)
        builder.define(name, expression);
    std::vector<RuleStep> preparations;
    // A preparation without a valueChange adds no step here; if it alters a slot all the same, the
    // comparison further down finds it.
    for (const Preparation& step : block->prepare)
        if (step.valueChange)
            preparations.push_back(*step.valueChange);
    for (const RuleStep& step : preparations)
        builder.assignSlot(step.slot, Expression(step.source));

    // A preparation that changes a value the model does not know would make
    // every range wrong: refuse rather than answer.
    {
        // A separate builder keeps this trial to the preparation steps alone, leaving the real
        // program unfinished until its rule is added.
        ProgramBuilder check;
        for (const RuleStep& step : preparations)
            check.assignSlot(step.slot, Expression(step.source));
        Program prepared = check.finish();
        // The evaluator changes the array it is given, so it works on a copy and model.values
        // keeps the box readings.
        std::array<double, kSlots> values = model.values;
        PointEvaluator(prepared).run(values);
        // The comparison is exact, with no tolerance. NaN is unequal to itself, so two NaNs need
        // their own test to count as agreement.
        for (int i = 0; i < kSlots; ++i)
            if (!(values[i] == probe.slot(i)) &&
                !(std::isnan(values[i]) && std::isnan(probe.slot(i))))
                throw ModelError("the preparations of \"" + state.key + "\" change slot " +
                                 std::to_string(i) +
                                 " in a way the uncertainty engine does not model");
    }

    // Makes the same first-match choice as ChosenRule, from the state's original texts and not
    // from the prepared values.
    auto chosen = std::find_if(block->rules.begin(), block->rules.end(),
                               [&](const Rule& rule) { return conditionHolds(rule, state); });
    // A panel with nothing left to solve is a normal result, reported by a flag and not by
    // ModelError.
    if (chosen == block->rules.end()) {
        model.solvesNothing = true;
        return model;
    }
    model.ruleSlot = chosen->slot;
    // The guards join the builder after the preparations and ahead of the rule's own steps.
    for (const ZeroGuard& guard : chosen->zeroGuards)
        builder.refuseNearZero(Expression(guard.source), guard.limit);
    switch (chosen->kind) {
    case RuleKind::Solve:
        builder.write(chosen->slot, *chosen->expression);
        break;
    case RuleKind::Tell:
    case RuleKind::Stop:
        // The message is made from the probe, so it sees the prepared values. ruleSlot is already
        // set, but the builder is dropped unfinished.
        model.message = MessageOf(*chosen, probe);
        return model;
    case RuleKind::Custom:
        addCustomSteps(builder, StepsOf(*chosen, probe), state.units);
        if (!chosen->stepsNote.empty())
            model.notes.push_back(chosen->stepsNote);
        break;
    }
    model.program = builder.finish();
    return model;
}

} // namespace velquor::uncertainty
