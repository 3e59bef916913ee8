#include "worked/WorkedCalculation.h"

#include "base/AppError.h"
#include "base/NumberText.h"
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
        std::vector<RuleStep> steps = StepsOf(rule, probe_);
        steps.erase(std::remove_if(
                        steps.begin(), steps.end(),
                        [&](const RuleStep& step) { return !StepAppliesIn(step, state_.units); }),
                    steps.end());
        for (auto step = steps.begin(); step != steps.end(); ++step)
            workStep(*step, writtenAgain(*step, step + 1, steps.end()));
        if (!rule.stepsNote.empty())
            note("Note: " + rule.stepsNote + ".");
    }

    // Whether a later step writes the same box again: the earlier text is
    // then only a stage of the calculation, not a result.
    static bool writtenAgain(const RuleStep& step, std::vector<RuleStep>::const_iterator later,
                             std::vector<RuleStep>::const_iterator end) {
        const auto writes = [&](const RuleStep& other) {
            return (other.kind == RuleStep::Kind::Write ||
                    other.kind == RuleStep::Kind::WriteArcSinDeg) &&
                   other.slot == step.slot;
        };
        return writes(step) && std::any_of(later, end, writes);
    }

    void workStep(const RuleStep& step, bool stage) {
        using K = RuleStep::Kind;
        switch (step.kind) {
        case K::Let:
            workLet(step.name, Expression(step.source));
            return;
        case K::Write:
            if (stage)
                workStage(step);
            else
                workWrite(step.slot, Expression(step.source), step.written);
            return;
        case K::ReadBack:
            workReadBack(step.name, step.slot);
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
            workArcSine(step.slot, step.name, step.written);
            return;
        }
    }

    // A value named again (K for a result in other units) is shown with its
    // numbers only: "K = 0.7716 × 100 = 77.16".
    void workLet(const std::string& name, const Expression& expression) {
        defineNamesOf(expression);
        SubstitutionChain chain = WorkExpression(expression.root(), values_);
        if (values_.knows(name) && !chain.forms.empty()) {
            chain.symbolic = chain.forms.front();
            chain.forms.erase(chain.forms.begin());
        }
        add(Line::Definition, name + " = " + chainText(chain));
        values_.set(name, chain.value);
    }

    void workWrite(int slot, const Expression& expression, RuleStep::Written written) {
        workSolve(slot, expression);
        if (fullValues_.count(slot))
            keepShownText(slot, fullValues_[slot], written);
    }

    // A value written into a box that a later step writes again: "fraction
    // is written into the box of m first, as 0.3333".
    void workStage(const RuleStep& step) {
        const Expression expression(step.source);
        defineNamesOf(expression);
        const SubstitutionChain chain = WorkExpression(expression.root(), values_);
        const std::string box = "the box of " + values_.slot(step.slot).symbol;
        if (chain.failure) {
            note(chainText(chain) + ", for " + box);
            return;
        }
        keepShownText(step.slot, chain.value, step.written);
        const auto shown = shownTexts_.find(step.slot);
        if (shown != shownTexts_.end())
            note(chain.symbolic + " is written into " + box + " first, as " + shown->second);
    }

    void keepShownText(int slot, double value, RuleStep::Written written) {
        try {
            shownTexts_[slot] = WrittenText(value, written);
        } catch (const AppError&) {
            shownTexts_.erase(slot); // Calculate stops there with its message
        }
    }

    // A value written into a box is read back from it as written, and a
    // later step uses that reading (V1 from V2 as its box shows it).
    void workReadBack(const std::string& name, int slot) {
        const auto text = shownTexts_.find(slot);
        if (text == shownTexts_.end())
            return;
        const double shown = TextValue(text->second);
        if (shown != values_.value(name)) {
            note(name + " is read back from the box of " + values_.slot(slot).symbol +
                 " as written: " + InputNumber(shown));
            values_.set(name, shown);
        }
    }

    void workArcSine(int slot, const std::string& ratioName, RuleStep::Written written) {
        const Leaf target = this->target(slot);
        const double ratio = values_.value(ratioName);
        const double angle = ArcSinDeg(ratio);
        add(Line::Equation, target.symbol + " = arcsin(" + ratioName + ") × 180 / π", slot);
        add(Line::Substitution,
            target.symbol + " = arcsin(" + StepNumber(ratio) +
                ") × 180 / π = " + StepNumber(angle) + unitSuffix(target.unit),
            slot);
        fullValues_[slot] = angle;
        keepShownText(slot, angle, written);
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
    std::map<int, std::string> shownTexts_; // what the steps wrote into each box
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
    // The row keeps the category's caption, and with it whether the speed
    // unit was m/s or ft/s.
    const bool ftsMsChecked = row.category == Category::SpeedFtsMs.caption;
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
