#pragma once

#include "base/AppNames.h"
#include "base/Slots.h"
#include "base/Units.h"
#include "solver/EquationBlock.h"

#include <array>
#include <string>

namespace velquor {

// The variable panel as the solver sees it. Only boxes 0..numVars exist.
class CalculationHost {
public:
    virtual ~CalculationHost() = default;
    virtual std::string boxText(int slot) const = 0;
    virtual bool boxEnabled(int slot) const = 0;
    virtual std::string symbol(int slot) const = 0; // the caption of Label(slot)
    // Writes a result; the panel runs its entry check on the new text.
    virtual void writeBox(int slot, const std::string& text) = 0;
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
};

struct CalculationRequest {
    std::string key;
    Units units = Units::Metric;
    SpeedMode speedMode = SpeedMode::MphKph;
    std::string surfaces; // the answer of the sp6 surfaces prompt
    int numVars = 0;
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
    int numVars() const { return request_.numVars; }

    double& value(int slot) { return values_.at(slot); }
    // The block's constant and gravity, as its expressions name them "K" and "g".
    double constantK() const { return k_; }
    void setConstantK(double k) { k_ = k; }
    double gravity() const { return g_; }
    void setGravity(double gravity) { g_ = gravity; }

    // The box's current text (empty for a box that does not exist).
    std::string boxText(int slot) const;
    bool boxExists(int slot) const { return slot >= 0 && slot <= request_.numVars; }
    std::string symbol(int slot) const;
    double evaluate(const Expression& expression) const { return expression.evaluate(*this); }
    void write(int slot, const std::string& text);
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
