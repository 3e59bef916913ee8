#pragma once

#include "base/AppNames.h"
#include "base/Slots.h"
#include "base/Units.h"
#include "solver/EquationBlock.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

// The variable panel as the solver sees it. Only boxes 0..lastSlot exist.
class CalculationHost {
public:
    virtual ~CalculationHost() = default;
    virtual std::string boxText(int slot) const = 0;
    virtual bool boxEnabled(int slot) const = 0;
    virtual std::string symbol(int slot) const = 0; // the caption of Label(slot)
    // Writes a result; the panel runs its entry check on the new text.
    virtual void writeBox(int slot, const std::string& text) = 0;
    // The value a rule computed for the slot, in full precision, just before
    // its rounded text is written. Hosts that store calculations keep it.
    virtual void resultComputed(int /*slot*/, double /*value*/) {}
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
};

// A value a calculation wrote, before it was rounded to the box.
struct ComputedResult {
    int slot;
    double value;
};

// Collects what one calculation wrote, for a host to keep: slot by slot in
// the order of writing, each in full precision where the rule told it. A rule
// that writes a text of its own tells no value; its text is then the most
// precise value there is. A slot written twice keeps its place, last value.
class ResultRecorder {
public:
    void told(int slot, double value);
    void written(int slot, const std::string& text);
    const std::vector<ComputedResult>& results() const { return results_; }

private:
    std::optional<ComputedResult> told_;
    std::vector<ComputedResult> results_;
};

struct CalculationRequest {
    std::string key;
    Units units = Units::Metric;
    SpeedMode speedMode = SpeedMode::MphKph;
    std::string surfaces; // the answer of the sp6 surfaces prompt
    int lastSlot = 0;     // the index of the panel's last box: boxes 0..lastSlot exist
};

enum class CalculationEnd {
    Finished, // the finishing steps run: "Calculate" disabled, panel scrolled to the top
    Stopped,  // a message stopped it: "Calculate" stays enabled
    NoBlock,  // the key has no equation block ("This formula has not yet been completed")
};

// One press of "Calculate" on the formula whose rules are `block`: reads the
// boxes, starts from the system's gravity, runs the preparations and the
// first rule whose condition holds. A block that is missing (null) answers
// "This formula has not yet been completed".
CalculationEnd Calculate(const CalculationRequest& request, const EquationBlock* block,
                         CalculationHost& host);

// Runs one rule on the calculation: its zero guards, then its expression,
// message or steps. Throws AppError where the rule's values have no answer.
RuleEnd RunRule(const Rule& rule, Calculation& calc);

// Runs a custom rule's steps (or a preparation's) on the calculation, in
// order: the reading of the steps that "Calculate" acts on. The range engine
// and the working read the same steps as expressions.
RuleEnd RunSteps(const std::vector<RuleStep>& steps, Calculation& calc);

// The state of one calculation, handed to preparations and custom rules.
class Calculation : public ExpressionScope {
public:
    Calculation(const CalculationRequest& request, CalculationHost& host,
                const EquationBlock& block);

    const std::string& key() const { return request_.key; }
    Units units() const { return request_.units; }
    bool metric() const { return request_.units == Units::Metric; }
    SpeedMode speedMode() const { return request_.speedMode; }
    const std::string& surfaces() const { return request_.surfaces; }
    int lastSlot() const { return request_.lastSlot; }

    double& value(int slot) { return values_.at(slot); }
    // The block's constant and gravity, as its expressions name them "K" and "g".
    double constantK() const { return k_; }
    void setConstantK(double k) { k_ = k; }
    double gravity() const { return g_; }
    void setGravity(double gravity) { g_ = gravity; }

    // The box's current text (empty for a box that does not exist).
    std::string boxText(int slot) const;
    bool boxExists(int slot) const { return slot >= 0 && slot <= request_.lastSlot; }
    std::string symbol(int slot) const;
    double evaluate(const Expression& expression) const { return expression.evaluate(*this); }
    void write(int slot, const std::string& text);
    // Writes ResultText(value), telling the host the value before rounding.
    void writeResult(int slot, double value);
    void message(const std::string& text, const std::string& title = kAppTitle);

    double slot(int index) const override { return values_.at(index); }
    double named(std::string_view name) const override;

private:
    const CalculationRequest& request_;
    CalculationHost& host_;
    const EquationBlock& block_;
    std::array<double, kMaxSlots> values_{};
    double k_ = 0;
    double g_ = 0;
};

} // namespace velquor
