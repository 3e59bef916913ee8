#include "worked/WorkedCalculation.h"

#include "base/AppError.h"
#include "base/NumberText.h"
#include "catalogue/Categories.h"
#include "catalogue/FormulaSetup.h"
#include "formulas/Catalogue.h"
#include "solver/Angles.h"
#include "solver/Calculation.h"
#include "uncertainty/FormulaModel.h"
#include "worked/SubstitutionChain.h"
#include "worked/WorkedNumbers.h"

#include <algorithm>
#include <map>
#include <set>

namespace velquor::worked {

namespace {

using uncertainty::FormulaState;
using Line = WorkedLine::Kind;

// The panel as "Calculate" sees it; keeps what it writes and shows.
class RecordingPanel : public CalculationHost {
public:
    explicit RecordingPanel(const FormulaState& state) : state_(state) {
        for (const auto& slot : state.boxes)
            texts_.push_back(slot.text);
    }
    std::string boxText(int slot) const override { return exists(slot) ? texts_[slot] : ""; }
    bool boxEnabled(int slot) const override {
        return exists(slot) && !state_.boxes[slot].resultBox;
    }
    std::string symbol(int slot) const override {
        return exists(slot) ? state_.boxes[slot].symbol : "";
    }
    void writeBox(int slot, const std::string& text) override {
        if (!exists(slot))
            return;
        texts_[slot] = text;
        if (std::find(written.begin(), written.end(), slot) == written.end())
            written.push_back(slot);
    }
    void showMessage(const std::string& text, const std::string&) override {
        messages.push_back(text);
    }

    std::vector<int> written; // in the order of the first write
    std::vector<std::string> messages;

private:
    bool exists(int slot) const {
        return slot >= 0 && slot < static_cast<int>(state_.boxes.size());
    }
    const FormulaState& state_;
    std::vector<std::string> texts_;
};

CalculationRequest requestFor(const FormulaState& state) {
    return {state.key, state.units, state.speedMode, state.surfaces,
            static_cast<int>(state.boxes.size()) - 1};
}

// The numbers of one calculation: the slots as the preparations left them,
// K and g, and the named values worked out so far.
class CaseValues : public LeafSource {
public:
    CaseValues(const FormulaState& state, const std::array<double, kMaxSlots>& slots, double K,
               double g)
        : state_(state), slots_(slots) {
        values_["K"] = K;
        values_["g"] = g;
        values_["π"] = kPi;
        values_["pi"] = kPi;
    }

    Leaf slot(int index) const override {
        const bool exists = index >= 0 && index < static_cast<int>(state_.boxes.size());
        // A value the formula changed before it started (a percentage made
        // a fraction, a speed squared) no longer carries the box's unit.
        const bool keepsUnit = exists && !prepared_.count(index);
        return {slots_.at(static_cast<std::size_t>(index)),
                exists ? state_.boxes[index].symbol : "[" + std::to_string(index) + "]",
                keepsUnit ? state_.boxes[index].unit : ""};
    }
    Leaf named(const std::string& name) const override {
        auto found = values_.find(name);
        if (found == values_.end())
            throw std::out_of_range("no value for '" + name + "' in " + state_.key);
        return {found->second, name, ""};
    }

    bool knows(const std::string& name) const { return values_.count(name) > 0; }
    void set(const std::string& name, double value) { values_[name] = value; }
    void prepareSlot(int index, double value) {
        slots_.at(static_cast<std::size_t>(index)) = value;
        prepared_.insert(index);
    }
    double value(const std::string& name) const { return values_.at(name); }

private:
    const FormulaState& state_;
    std::array<double, kMaxSlots> slots_;
    std::map<std::string, double> values_;
    std::set<int> prepared_;
};

void collectNames(const Expression::Node& node, std::vector<std::string>& names) {
    if (node.kind == Expression::Node::Kind::Name &&
        std::find(names.begin(), names.end(), node.name) == names.end())
        names.push_back(node.name);
    for (const auto& operand : {node.left, node.right})
        if (operand)
            collectNames(*operand, names);
}

std::vector<std::string> namesIn(const Expression& expression) {
    std::vector<std::string> names;
    collectNames(expression.root(), names);
    return names;
}

const Expression* definitionOf(const EquationBlock& block, const std::string& name) {
    for (const auto& [defined, expression] : block.definitions)
        if (defined == name)
            return &expression;
    return nullptr;
}

std::string unitSuffix(const std::string& unit) {
    return unit.empty() ? "" : " " + unit;
}

// Builds the lines of one calculation.
class Worker {
public:
    Worker(const FormulaState& state, const FormulaDefinition& formula, WorkedCalculation& out)
        : state_(state), formula_(formula), out_(out), panel_(state), request_(requestFor(state)),
          probe_(request_, panel_, formula.block),
          values_(state, readSlots(), Gravity(state.units), Gravity(state.units)) {}

    void run() {
        out_.relation = formula_.notes.relation;
        out_.assumptions = formula_.notes.assumptions;
        out_.related = RelatedLines(formula_.notes, state_.units);
        prepare();
        const Rule* rule = uncertainty::ChosenRule(state_);
        if (rule)
            workRule(*rule);
        else
            note("Every box this formula can solve is filled; nothing was calculated.");
        runCalculate();
        writeConstants();
    }

private:
    std::array<double, kMaxSlots> readSlots() const {
        std::array<double, kMaxSlots> slots{};
        for (int i = 0; i < kMaxSlots; ++i)
            slots[i] = probe_.boxExists(i) ? TextValue(probe_.boxText(i)) : 0.0;
        return slots;
    }

    void add(Line kind, std::string text, int slot = -1) {
        out_.lines.push_back({kind, std::move(text), slot});
    }
    void note(std::string text) { add(Line::Note, std::move(text)); }

    // K, g and the values the formula changes before its rules run, from the
    // formula's own preparations.
    void prepare() {
        for (const Preparation& step : formula_.block.prepare)
            step(probe_);
        values_.set("K", probe_.constantK());
        values_.set("g", probe_.gravity());
        for (const Preparation& preparation : formula_.block.prepare) {
            if (!preparation.valueChange)
                continue;
            const RuleStep& step = *preparation.valueChange;
            const Expression expression(step.source);
            const SubstitutionChain chain = WorkExpression(expression.root(), values_);
            const std::string symbol = values_.slot(step.slot).symbol;
            add(Line::Prepared, symbol + " = " + chainText(chain) + " (" + symbol +
                                    " as the formula works with it)");
            values_.prepareSlot(step.slot, probe_.slot(step.slot));
        }
    }

    std::string chainText(const SubstitutionChain& chain, const std::string& unit = "") const {
        std::string text = chain.symbolic;
        std::string lastStep = text;
        for (const std::string& form : chain.forms)
            if (form != text) {
                text += " = " + form;
                lastStep = form;
            }
        if (chain.failure)
            return text + ": no answer (" + *chain.failure + ")";
        // A last step that already reads as the value (the negation of a
        // worked-out number, "−5") gives way to the value with its unit
        // instead of being followed by it: "= −5 = −5" says one thing twice.
        const std::string value = StepNumber(chain.value);
        if (lastStep == value && text != lastStep)
            text.resize(text.size() - (" = " + value).size());
        const std::string last = value + unitSuffix(unit);
        return text == last ? text : text + " = " + last;
    }

    // The named parts of the formula an expression uses, each worked out
    // before the expression that needs it.
    void defineNamesOf(const Expression& expression) {
        for (const std::string& name : namesIn(expression)) {
            used_.insert(name);
            const Expression* definition = definitionOf(formula_.block, name);
            if (!definition || values_.knows(name))
                continue;
            defineNamesOf(*definition);
            const SubstitutionChain chain = WorkExpression(definition->root(), values_);
            add(Line::Definition, name + " = " + chainText(chain));
            values_.set(name, chain.value);
        }
    }

    // The box a rule writes, with the unit the box shows whatever the
    // formula did to its value before.
    Leaf target(int slot) const {
        Leaf leaf = values_.slot(slot);
        if (slot >= 0 && slot < static_cast<int>(state_.boxes.size()))
            leaf.unit = state_.boxes[slot].unit;
        return leaf;
    }

    void workSolve(int slot, const Expression& expression) {
        defineNamesOf(expression);
        const Leaf target = this->target(slot);
        const SubstitutionChain chain = WorkExpression(expression.root(), values_);
        add(Line::Equation, target.symbol + " = " + chain.symbolic, slot);
        SubstitutionChain numbers = chain;
        numbers.symbolic = numbers.forms.front();
        numbers.forms.erase(numbers.forms.begin());
        add(Line::Substitution, target.symbol + " = " + chainText(numbers, target.unit), slot);
        if (!chain.failure)
            fullValues_[slot] = chain.value;
    }

    void workRule(const Rule& rule) {
        switch (rule.kind) {
        case RuleKind::Solve:
            workSolve(rule.slot, *rule.expression);
            return;
        case RuleKind::Tell:
        case RuleKind::Stop:
            return; // its message is what Calculate shows
        case RuleKind::Custom:
            workCustom(rule);
            return;
        }
    }

    void workCustom(const Rule& rule) {
        if (rule.steps.empty()) {
            if (rule.slot >= 0)
                note("Computed by the formula's own rule: " + rule.text);
            return;
        }
        for (const RuleStep& step : rule.steps)
            workStep(step);
        if (!rule.stepsNote.empty())
            note("Note: " + rule.stepsNote + ".");
    }

    void workStep(const RuleStep& step) {
        using K = RuleStep::Kind;
        switch (step.kind) {
        case K::Let: {
            const Expression expression(step.source);
            defineNamesOf(expression);
            const SubstitutionChain chain = WorkExpression(expression.root(), values_);
            add(Line::Definition, step.name + " = " + chainText(chain));
            values_.set(step.name, chain.value);
            return;
        }
        case K::Write:
            workWrite(step.slot, Expression(step.source));
            return;
        case K::WriteSurfaceSum:
            workWrite(step.slot, Expression(uncertainty::SurfaceSumSource(state_)));
            return;
        case K::AssignSlot:
            return; // worked out with the preparations
        case K::RequireUnitRatio: {
            const double ratio = values_.value(step.name);
            note(ratio > 1 || ratio < -1
                     ? step.name + " = " + StepNumber(ratio) + " lies outside −1..1: " + step.source
                     : step.name + " = " + StepNumber(ratio) +
                           " lies within −1..1, so its angle exists");
            return;
        }
        case K::WriteArcSinDeg:
            workArcSine(step.slot, step.name);
            return;
        case K::MetricKTimes100:
            if (state_.units == Units::Metric) {
                const double K = values_.value("K");
                add(Line::Definition, "K = " + StepNumber(K) + " × 100 = " + StepNumber(K * 100) +
                                          ", for the result in centimetres");
                values_.set("K", K * 100);
            }
            return;
        }
    }

    void workWrite(int slot, const Expression& expression) {
        workSolve(slot, expression);
        // A value written into a box is read back from it as written, and a
        // later step uses that reading (V1 from V2 as its box shows it).
        const Expression::Node& root = expression.root();
        if (root.kind != Expression::Node::Kind::Name || !fullValues_.count(slot))
            return;
        double shown = fullValues_[slot];
        try {
            shown = TextValue(ResultText(shown));
        } catch (const AppError&) {
            return;
        }
        if (shown != values_.value(root.name)) {
            note(root.name + " is read back from the box of " + values_.slot(slot).symbol +
                 " as written: " + InputNumber(shown));
            values_.set(root.name, shown);
        }
    }

    void workArcSine(int slot, const std::string& ratioName) {
        const Leaf target = this->target(slot);
        const double ratio = values_.value(ratioName);
        const double angle = ArcSinDeg(ratio);
        add(Line::Equation, target.symbol + " = arcsin(" + ratioName + ") × 180 / π", slot);
        add(Line::Substitution,
            target.symbol + " = arcsin(" + StepNumber(ratio) +
                ") × 180 / π = " + StepNumber(angle) + unitSuffix(target.unit),
            slot);
        fullValues_[slot] = angle;
    }

    // One press of "Calculate" on the same panel: what the program writes
    // and shows is the result, whatever the lines above say.
    void runCalculate() {
        RecordingPanel panel(state_);
        Calculate(request_, &formula_.block, panel);
        for (const std::string& message : panel.messages)
            add(Line::Message, message);
        for (int slot : panel.written) {
            const Leaf leaf = target(slot);
            const std::string shown = panel.boxText(slot);
            const double full = fullValues_.count(slot) ? fullValues_[slot] : TextValue(shown);
            out_.results.push_back(
                {slot, leaf.symbol, leaf.unit, shown, SignificantFigures(full, 3)});
        }
    }

    // The formula's notes on its constants, and the value of every constant
    // the working used that the notes leave out.
    void writeConstants() {
        std::set<std::string> described;
        for (const ConstantNote& constant : formula_.notes.constants)
            described.insert(constant.symbol);
        out_.constants = ConstantLines(formula_.notes, state_.units, state_.speedMode);
        for (const char* name : {"K", "g"})
            if (used_.count(name) && !described.count(name))
                out_.constants.push_back(
                    std::string(name) + " = " +
                    InputNumber(name == std::string("K") ? probe_.constantK() : probe_.gravity()));
    }

    const FormulaState& state_;
    const FormulaDefinition& formula_;
    WorkedCalculation& out_;
    RecordingPanel panel_;
    CalculationRequest request_;
    Calculation probe_;
    CaseValues values_;
    std::set<std::string> used_;
    std::map<int, double> fullValues_;
};

} // namespace

WorkedCalculation WorkCalculation(const FormulaState& state) {
    WorkedCalculation worked;
    const FormulaDefinition* formula = FindFormula(state.key);
    if (!formula) {
        worked.lines.push_back({Line::Message, "This formula has not yet been completed", -1});
        return worked;
    }
    Worker(state, *formula, worked).run();
    return worked;
}

std::vector<std::string> WorkingLines(const WorkedCalculation& worked) {
    std::vector<std::string> lines;
    for (const WorkedLine& line : worked.lines)
        lines.push_back(line.kind == WorkedLine::Kind::Message
                            ? "Velquor shows: \"" + line.text + "\""
                            : line.text);
    return lines;
}

std::vector<std::string> ResultLines(const WorkedCalculation& worked) {
    std::vector<std::string> lines;
    for (const WorkedResult& result : worked.results) {
        const std::string unit = result.unit.empty() ? "" : " " + result.unit;
        lines.push_back(result.symbol + " = " + result.shown + unit + "   (" + result.threeFigures +
                        unit + " to three significant figures)");
    }
    return lines;
}

std::optional<FormulaState> StateOfRow(const CalculationRow& row) {
    const FormulaDefinition* formula = FindFormula(row.formulaKey);
    if (!formula)
        return std::nullopt;
    const Category* ftsMs = FindCategory(kSpeedFtsMsCategory);
    const bool ftsMsChecked = ftsMs && row.category == ftsMs->caption;
    FormulaState state{row.formulaKey, row.units, row.speedMode, "", {}};
    std::optional<FormulaLayout> layout;
    if (formula->asksSurfaces) {
        // One row per surface after the combined speed, as the answer stored
        // with the row counted them.
        state.surfaces = row.surfaces;
        const SurfacesAnswer answer = CheckSurfacesAnswer(row.surfaces);
        const int surfaces = answer.kind == SurfacesAnswer::Kind::Accepted ? answer.surfaces : 0;
        layout = ContinuousSkidLayout(surfaces, row.units, ftsMsChecked);
    } else {
        layout = LayoutForKey(row.formulaKey, row.units, ftsMsChecked);
    }
    if (!layout)
        return std::nullopt;
    for (int i = 0; i < static_cast<int>(layout->slots.size()) && i < kMaxSlots; ++i) {
        const SlotCaptions& captions = layout->slots[i];
        const bool solved =
            std::find(row.solvedSlots.begin(), row.solvedSlots.end(), i) != row.solvedSlots.end();
        std::string text = row.boxes[i].text.value_or("");
        if (solved && !captions.resultBox)
            text.clear(); // the box "Calculate" filled was empty when it was pressed
        state.boxes.push_back({captions.symbol, captions.unit, text, captions.resultBox});
    }
    return state;
}

} // namespace velquor::worked
