/*
 * Carries out one calculation: the boxes are read into a Calculation, the block's preparations
 * adjust its constants, and the first rule whose condition holds writes results or shows a message
 * through the host. Later rules are not tried, so their order in a block decides which one
 * answers. The functions at the end build the rules and preparations that the equation blocks are
 * made of. ResultRecorder stands apart, for hosts that keep the unrounded results.
 */
#include "solver/Calculation.h"

#include "base/AppError.h"
#include "base/NumberText.h"
#include "solver/Angles.h"

#include <cmath>
#include <stdexcept>

namespace velquor {

namespace {

bool conditionHolds(const Rule& rule, const Calculation& calc, const CalculationHost& host) {
    if (rule.when == When::Always)
        return true;
    // A slot beyond the panel has an empty text, so it counts as empty here.
    bool empty = calc.boxText(rule.slot).empty();
    if (rule.when == When::Empty)
        return empty;
    // The remaining condition also accepts a filled box that is disabled. The host is asked only
    // about boxes that exist.
    return empty || (calc.boxExists(rule.slot) && !host.boxEnabled(rule.slot));
}

// The solver's reaction to a failure, by its number.
std::string failureMessage(const AppError& error) {
    switch (error.number()) {
    case errors::InvalidArgument:
        return "Cannot take the Sqare root of a negative number"; // spelled as users know it
    case errors::Overflow:
        return std::to_string(error.number()) + " : " + error.description();
    case errors::DivisionByZero:
        return "Cannot divide a number by 0";
    default:
        return error.report();
    }
}

} // namespace

void ResultRecorder::told(int slot, double value) {
    told_ = ComputedResult{slot, value};
}

void ResultRecorder::written(int slot, const std::string& text) {
    // A told value counts only for the slot it was told for. After told(2, 12.3456), written(2,
    // "12.35") records 12.3456, while written(3, "7") records the value of the text.
    const double value = told_ && told_->slot == slot ? told_->value : TextValue(text);
    // Dropped even when the slot did not match, so that an old value cannot attach itself to a
    // later write.
    told_.reset();
    for (ComputedResult& known : results_)
        if (known.slot == slot) {
            known.value = value;
            return;
        }
    results_.push_back({slot, value});
}

Calculation::Calculation(const CalculationRequest& request, CalculationHost& host,
                         const EquationBlock& block)
    : request_(request), host_(host), block_(block), g_(Gravity(request.units)) {
    // The values are a snapshot: writing a box later does not change them, and slots without a box
    // are 0.
    for (int i = 0; i < kMaxSlots; ++i)
        values_[i] = boxExists(i) ? TextValue(host.boxText(i)) : 0.0;
}

std::string Calculation::boxText(int slot) const {
    return boxExists(slot) ? host_.boxText(slot) : std::string();
}

std::string Calculation::symbol(int slot) const {
    return boxExists(slot) ? host_.symbol(slot) : std::string();
}

void Calculation::write(int slot, const std::string& text) {
    if (boxExists(slot))
        host_.writeBox(slot, text);
}

void Calculation::writeResult(int slot, double value) {
    const std::string text = ResultText(value); // may fail (overflow): then nothing is told
    // Told before the write, so that a recorder can pair the value with the text that follows. For
    // a slot without a box neither call is made.
    if (boxExists(slot))
        host_.resultComputed(slot, value);
    write(slot, text);
}

void Calculation::message(const std::string& text, const std::string& title) {
    host_.showMessage(text, title);
}

double Calculation::named(std::string_view name) const {
    if (name == "K")
        return k_;
    if (name == "g")
        return g_;
    if (name == "π" || name == "pi")
        return kPi;
    // A definition is evaluated anew at each use, so it follows changes to the values, K and g.
    // The built-in names are tested first and win over a definition of the same name.
    for (const auto& [definedName, expression] : block_.definitions)
        if (definedName == name)
            return expression.evaluate(*this);
    // Not an AppError, so Calculate does not turn it into a message; it reaches the caller as a
    // mistake in the block.
    throw std::out_of_range("unknown name '" + std::string(name) + "' in the block of " +
                            request_.key);
}

RuleEnd RunRule(const Rule& rule, Calculation& calc) {
    for (const ZeroGuard& guard : rule.zeroGuards)
        if (std::fabs(calc.evaluate(Expression(guard.source))) < guard.limit)
            throw errors::divisionByZero();
    switch (rule.kind) {
    case RuleKind::Solve:
        calc.writeResult(rule.slot, calc.evaluate(*rule.expression));
        return RuleEnd::EndBlock;
    case RuleKind::Tell:
        calc.message(MessageOf(rule, calc));
        return RuleEnd::EndBlock;
    case RuleKind::Stop:
        calc.message(MessageOf(rule, calc));
        return RuleEnd::StopCalculation;
    case RuleKind::Custom:
        break;
    }
    return RunSteps(StepsOf(rule, calc), calc);
}

CalculationEnd Calculate(const CalculationRequest& request, const EquationBlock* block,
                         CalculationHost& host) {
    if (!block) {
        host.showMessage("This formula has not yet been completed", kAppTitle);
        return CalculationEnd::NoBlock;
    }
    Calculation calc(request, host, *block);
    try {
        // Runs before the rules, because their guards and expressions read the K and g set here.
        for (const Preparation& step : block->prepare)
            step(calc);
        for (const Rule& rule : block->rules) {
            if (!conditionHolds(rule, calc, host))
                continue;
            return RunRule(rule, calc) == RuleEnd::StopCalculation ? CalculationEnd::Stopped
                                                                   : CalculationEnd::Finished;
        }
        // No rule applied; this counts as finished, without a message.
        return CalculationEnd::Finished;
    } catch (const AppError& error) {
        host.showMessage(failureMessage(error), kAppTitle);
        return CalculationEnd::Stopped;
    }
}

namespace rules {

namespace {

Rule makeRule(int slot, When when, RuleKind kind, std::string text) {
    Rule rule;
    rule.slot = slot;
    rule.when = when;
    rule.kind = kind;
    rule.text = std::move(text);
    return rule;
}

} // namespace

Rule solve(int slot, When when, std::string_view expression) {
    Rule rule = makeRule(slot, when, RuleKind::Solve, std::string(expression));
    // Parsed when the rule first runs or is read: building the tables at a
    // start then costs no parsing.
    rule.expression = std::make_shared<const Expression>(Expression::Deferred(expression));
    // The expression sits behind a shared pointer, so copies of the rule share one expression.
    return rule;
}

Rule tell(int slot, When when, std::string message) {
    return makeRule(slot, when, RuleKind::Tell, std::move(message));
}

Rule tellAlways(std::string message) {
    // Slot -1 names no box; with When::Always the condition returns before it looks at the slot.
    return tell(-1, When::Always, std::move(message));
}

Rule tellForPanel(int slot, When when, std::string description,
                  std::function<std::string(const Calculation&)> message) {
    // The text holds only a description; the function is stored to make the message from a
    // calculation's own values.
    Rule rule = makeRule(slot, when, RuleKind::Tell, std::move(description));
    rule.panelMessage = std::move(message);
    return rule;
}

Rule stopWith(int slot, When when, std::string message) {
    return makeRule(slot, when, RuleKind::Stop, std::move(message));
}

Rule custom(int slot, When when, std::vector<RuleStep> steps, std::string stepsNote) {
    // The text is made from the steps before they are moved into the rule; the other way round it
    // would describe an empty list.
    Rule rule = makeRule(slot, when, RuleKind::Custom, StepsText(steps));
    rule.steps = std::move(steps);
    rule.stepsNote = std::move(stepsNote);
    return rule;
}

Rule customForPanel(int slot, When when, std::string description,
                    std::function<std::vector<RuleStep>(const Calculation&)> panelSteps) {
    Rule rule = makeRule(slot, when, RuleKind::Custom, std::move(description));
    rule.panelSteps = std::move(panelSteps);
    return rule;
}

} // namespace rules

namespace constants {

Preparation K(double metric, double english) {
    // The numbers are captured by value, because the preparation runs long after this call has
    // returned.
    return [=](Calculation& calc) { calc.setConstantK(calc.metric() ? metric : english); };
}

Preparation KBySpeedMode(double mphKphMetric, double mphKphEnglish, double ftsMsMetric,
                         double ftsMsEnglish) {
    return [=](Calculation& calc) {
        bool mph = calc.speedMode() == SpeedMode::MphKph;
        // The unit system picks the pair, the speed mode the number within it: for arguments 1, 2,
        // 3, 4, English units in MphKph mode give 2 and in the other mode 4.
        calc.setConstantK(calc.metric() ? (mph ? mphKphMetric : ftsMsMetric)
                                        : (mph ? mphKphEnglish : ftsMsEnglish));
    };
}

Preparation gToOneInMetric() {
    return [](Calculation& calc) {
        // Replaces the gravity the constructor took from the units; in English units that value
        // stays.
        if (calc.metric())
            calc.setGravity(1);
    };
}

} // namespace constants

} // namespace velquor
