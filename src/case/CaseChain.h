#pragma once

#include "calcfile/CalculationRow.h"
#include "case/CaseData.h"
#include "case/CaseUnits.h"
#include "uncertainty/Distribution.h"
#include "uncertainty/Program.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velquor::cases {

// A case variable as the chain uses it: the version the records name.
struct ChainInput {
    std::string name;
    int version = 1;
    std::string unit;
    double value = 0;
    std::optional<uncertainty::Distribution> distribution; // none: exact
    std::string source;
};

// Where a bound box of a step takes its value from in each evaluation.
struct StepFeed {
    int slot = 0;
    bool fromInput = true; // an input, or an output of an earlier step
    int index = 0;         // the input, or the step
    int output = 0;        // the step's output
    UnitRelation relation;
};

// One stored record as a function of the case's inputs: the rule its
// "Calculate" chose, compiled, with the typed boxes fixed and the bound ones fed.
struct ChainStep {
    std::int64_t record = 0;
    std::string key;
    std::shared_ptr<const uncertainty::Program> program;
    std::array<double, uncertainty::kSlots> fixed{};
    std::vector<StepFeed> feeds;
    std::vector<int> outputSlots;
    std::vector<std::string> symbols, units; // per output
};

// The records that stand (none superseded), in dependency order (the order
// of their numbers: a record binds only to records stored before it), over
// the variables they are bound to.
struct CaseChain {
    std::vector<ChainInput> inputs;
    std::vector<ChainStep> steps;
    std::vector<std::string> notes; // records left out, and why

    // The step of a record; -1 when it is not in the chain.
    int stepOf(std::int64_t record) const;
};

// Fails (std::invalid_argument) on a bound variable version the file does
// not hold or an uncertainty text that no longer reads.
CaseChain BuildCaseChain(const CaseData& data, const std::vector<CalculationRow>& rows);

// Every step evaluated once for given input values; a step without an
// answer (its own rule refused, or a step it takes a value from had none)
// is marked and its outputs are not read.
class ChainEvaluator {
public:
    explicit ChainEvaluator(const CaseChain& chain);
    void run(const std::vector<double>& inputs);
    bool ok(int step) const { return ok_[static_cast<std::size_t>(step)] != 0; }
    double output(int step, int k) const {
        return outputs_[static_cast<std::size_t>(step)][static_cast<std::size_t>(k)];
    }

private:
    const CaseChain& chain_;
    std::vector<uncertainty::PointEvaluator> evaluators_;
    std::vector<char> ok_;
    std::vector<std::vector<double>> outputs_;
};

// The steps `step` depends on and itself, composed into one program over
// the inputs (input i in slot i) whose outputs are every output of those
// steps in order; `firstOutput` receives the index of the step's first
// output. For the exact range through the chain. Fails (std::length_error)
// when the steps use more inputs than a program has slots.
struct ComposedChain {
    uncertainty::Program program;
    std::vector<int> inputs; // the chain's input in each slot
    int firstOutput = 0;
};
ComposedChain ComposeChain(const CaseChain& chain, int step);

} // namespace velquor::cases
