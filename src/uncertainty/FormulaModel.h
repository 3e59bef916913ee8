#pragma once

#include "base/Units.h"
#include "solver/EquationBlock.h"
#include "uncertainty/Program.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velquor::uncertainty {

// One row of the variable panel as the formula set-up and the user left it.
struct PanelSlot {
    std::string symbol;
    std::string unit;
    std::string text;
    bool resultBox = false;
};

// Everything "Calculate" reads: the key, the system, the speed mode, the
// surfaces answer of sp6, and the panel's rows 0..NumVars.
struct FormulaState {
    std::string key;
    Units units = Units::Metric;
    SpeedMode speedMode = SpeedMode::MphKph;
    std::string surfaces;
    std::vector<PanelSlot> boxes; // the shown rows, from slot 0
};

// The rule that "Calculate" chooses for a panel, compiled as a function of
// the slot values in full precision.
struct FormulaModel {
    int ruleSlot = -1;                   // the slot the chosen rule names (-1: none)
    std::optional<std::string> message;  // the chosen rule shows a message instead
    bool solvesNothing = false;          // no rule applies: every box it can solve is filled
    Program program;                     // writes program.outputSlots
    std::array<double, kSlots> values{}; // what "Calculate" reads from the boxes
    std::vector<std::string> notes;      // where this reading differs from the boxes'
};

// Thrown when no rule applies or the rule cannot be read as a function.
struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

FormulaModel BuildFormulaModel(const FormulaState& state);

// The rule "Calculate" chooses for this panel: null when the key has no block
// or no rule applies (every box it can solve is filled).
const Rule* ChosenRule(const FormulaState& state);

// The slot named by that rule; nullopt when there is none.
std::optional<int> ChosenRuleSlot(const FormulaState& state);

// The messages "Calculate" shows when the slots hold these values (given in
// full precision); used to name why a point has no answer.
std::vector<std::string> SolverMessagesAt(const FormulaState& state,
                                          const std::array<double, kSlots>& values,
                                          const std::vector<int>& changedSlots);

} // namespace velquor::uncertainty
