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

// One press of "Calculate": reads the boxes, sets g, finds the key's block,
// sets K, runs the preparations and the first rule whose condition holds.
// g is the main window's field: it keeps a block's change until the next run.
CalculationEnd Calculate(const CalculationRequest& request, CalculationHost& host, double& g);
// The same with the block given rather than looked up by key.
CalculationEnd Calculate(const CalculationRequest& request, const EquationBlock& block,
                         CalculationHost& host, double& g);

const EquationBlock* FindEquationBlock(const std::string& key);
const std::vector<EquationBlock>& AllEquationBlocks();

// The state of one calculation, handed to preparations and custom rules.
class Calculation : public ExpressionScope {
public:
    Calculation(const CalculationRequest& request, CalculationHost& host,
                const EquationBlock& block, double& g);

    const std::string& key() const { return request_.key; }
    Units units() const { return request_.units; }
    bool metric() const { return request_.units == Units::Metric; }
    SpeedMode speedMode() const { return request_.speedMode; }
    const std::string& surfaces() const { return request_.surfaces; }
    int numVars() const { return request_.numVars; }

    double& value(int slot) { return values_.at(slot); }
    double K = 0;
    double& g;
    // The block's constant and gravity, as its expressions name them "K" and "g".
    double constantK() const { return K; }
    void setConstantK(double k) { K = k; }
    double gravity() const { return g; }
    void setGravity(double gravity) { g = gravity; }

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
};

} // namespace velquor
