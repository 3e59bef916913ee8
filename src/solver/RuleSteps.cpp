// The steps of custom rules and value-changing preparations: how they are
// written in the formula tables, and how "Calculate" runs them.
#include "base/AppNames.h"
#include "base/NumberText.h"
#include "solver/Angles.h"
#include "solver/Calculation.h"

#include <utility>

namespace velquor {

namespace {

using Kind = RuleStep::Kind;
using Written = RuleStep::Written;

// The values a rule's steps give names to, over the calculation's own names
// (K, g, π and the block's definitions). A later step that names a value
// again hides the earlier one.
class StepScope : public ExpressionScope {
public:
    explicit StepScope(const Calculation& calc) : calc_(calc) {}

    double slot(int index) const override { return calc_.slot(index); }
    double named(std::string_view name) const override {
        // set() appends without replacing, hence the search from the newest: after v = 2 and v =
        // 3, v is 3. A name no step has set goes to the calculation.
        for (auto value = values_.rbegin(); value != values_.rend(); ++value)
            if (value->first == name)
                return value->second;
        return calc_.named(name);
    }
    void set(const std::string& name, double value) { values_.emplace_back(name, value); }
    // Parses the source on each call, so bad syntax in a step throws only when that step is
    // reached, after earlier steps have taken effect.
    double evaluate(const std::string& source) const { return Expression(source).evaluate(*this); }

private:
    const Calculation& calc_;
    std::vector<std::pair<std::string, double>> values_;
};

// InFull hands over the number itself; the other two hand over only its text, so digits lost in
// the text do not go along.
void writeAs(Calculation& calc, int slot, double value, Written written) {
    if (written == Written::InFull)
        calc.writeResult(slot, value);
    else
        calc.write(slot, WrittenText(value, written));
}

std::string slotText(int slot) {
    return "[" + std::to_string(slot) + "]";
}

std::string writtenSuffix(Written written) {
    switch (written) {
    case Written::InFull:
        break;
    case Written::AsShown:
        return " (its text kept)";
    case Written::DoubleAsShown:
        return " (15 digits, its text kept)";
    }
    return "";
}

std::string stepText(const RuleStep& step) {
    switch (step.kind) {
    case Kind::AssignSlot:
        return slotText(step.slot) + " = " + step.source;
    case Kind::Let:
        return step.name + " = " + step.source;
    case Kind::Write:
        return slotText(step.slot) + " = " + step.source + writtenSuffix(step.written);
    case Kind::ReadBack:
        return step.name + " = box " + std::to_string(step.slot);
    case Kind::RequireUnitRatio:
        // Shows the condition that stops the calculation, the reverse of the one the step
        // requires.
        return "|" + step.name + "| > 1: " + step.source;
    case Kind::WriteArcSinDeg:
        return slotText(step.slot) + " = arcsin(" + step.name + ") in degrees" +
               writtenSuffix(step.written);
    }
    return "";
}

} // namespace

std::string WrittenText(double value, RuleStep::Written written) {
    return written == Written::DoubleAsShown ? DoubleText(value) : ResultText(value);
}

bool StepAppliesIn(const RuleStep& step, Units units) {
    return !step.onlyIn || *step.onlyIn == units;
}

// panelSteps wins over steps when both are set, and it is called anew each time, so the result
// follows the panel's present state.
std::vector<RuleStep> StepsOf(const Rule& rule, const Calculation& calc) {
    return rule.panelSteps ? rule.panelSteps(calc) : rule.steps;
}

std::string MessageOf(const Rule& rule, const Calculation& calc) {
    return rule.panelMessage ? rule.panelMessage(calc) : rule.text;
}

// Each constructor fills one of the two members, and valueChange decides which is used. The
// RuleEnd is dropped here, so a step that can stop the calculation would not stop it from a
// preparation; an assignment has no such outcome.
void Preparation::operator()(Calculation& calc) const {
    if (valueChange)
        RunSteps({*valueChange}, calc);
    else
        setConstant(calc);
}

// A metric-only let of v from [1], then a DoubleAsShown write of v × 2 to slot 0, gives "metric: v
// = [1]; [0] = v × 2 (15 digits, its text kept)".
std::string StepsText(const std::vector<RuleStep>& steps) {
    std::string text;
    for (const RuleStep& step : steps) {
        if (!text.empty())
            text += "; ";
        if (step.onlyIn)
            text += std::string(unitsName(*step.onlyIn)) + ": ";
        text += stepText(step);
    }
    return text;
}

// Runs the steps in order over one StepScope, so a name has to be set before a step uses it,
// unless the calculation knows it. Names end with the call, but changes to the calculation remain,
// even when a later step stops it.
RuleEnd RunSteps(const std::vector<RuleStep>& steps, Calculation& calc) {
    StepScope scope(calc);
    for (const RuleStep& step : steps) {
        // A skipped step sets no name. Two let steps for the same name, one for each system,
        // therefore leave just the fitting value.
        if (!StepAppliesIn(step, calc.units()))
            continue;
        switch (step.kind) {
        case Kind::AssignSlot:
            // Changes the slot's value without writing a result to its box.
            calc.value(step.slot) = scope.evaluate(step.source);
            break;
        case Kind::Let:
            scope.set(step.name, scope.evaluate(step.source));
            break;
        case Kind::Write:
            writeAs(calc, step.slot, scope.evaluate(step.source), step.written);
            break;
        case Kind::ReadBack:
            // Later steps then compute with the shown digits: if 1 / 3 stands in the box as 0.33,
            // three times the name is 0.99, not 1. The write to that box has to come first.
            scope.set(step.name, TextValue(calc.boxText(step.slot)));
            break;
        case Kind::RequireUnitRatio: {
            // ArcSinDeg would quietly turn a ratio below −1 into 0 degrees.
            const double ratio = scope.named(step.name);
            // Exactly 1 and −1 pass, being the sines of 90 and −90 degrees; 1.2 or −1.2 shows the
            // message held in source.
            if (ratio > 1 || ratio < -1) {
                calc.message(step.source, kErrorTitle);
                return RuleEnd::StopCalculation;
            }
            break;
        }
        case Kind::WriteArcSinDeg:
            writeAs(calc, step.slot, ArcSinDeg(scope.named(step.name)), step.written);
            break;
        }
    }
    return RuleEnd::EndBlock;
}

namespace steps {

namespace {

// Common maker for the functions below. A slot of −1 or an empty string marks a field the kind
// does not use, and onlyIn stays unset, so the step runs in both systems.
RuleStep step(Kind kind, int slot, std::string name, std::string source,
              Written written = Written::InFull) {
    RuleStep made;
    made.kind = kind;
    made.slot = slot;
    made.name = std::move(name);
    made.source = std::move(source);
    made.written = written;
    return made;
}

} // namespace

RuleStep let(std::string name, std::string source) {
    return step(Kind::Let, -1, std::move(name), std::move(source));
}
RuleStep write(int slot, std::string source, Written written) {
    return step(Kind::Write, slot, "", std::move(source), written);
}
RuleStep assign(int slot, std::string source) {
    return step(Kind::AssignSlot, slot, "", std::move(source));
}
RuleStep readBack(std::string name, int slot) {
    return step(Kind::ReadBack, slot, std::move(name), "");
}
RuleStep requireUnitRatio(std::string name, std::string message) {
    return step(Kind::RequireUnitRatio, -1, std::move(name), std::move(message));
}
RuleStep writeArcSinDeg(int slot, std::string name, Written written) {
    return step(Kind::WriteArcSinDeg, slot, std::move(name), "", written);
}
// Works on its own copy of the step. Wrapping a step twice keeps the outer system, not both.
RuleStep onlyIn(Units units, RuleStep step) {
    step.onlyIn = units;
    return step;
}

} // namespace steps

} // namespace velquor
