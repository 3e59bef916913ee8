/*
 * Links the records of a case into a chain of steps, evaluates that chain for given variable
 * values, and can join the steps behind one result into a single program. BuildCaseChain takes the
 * records in ascending order; stepFor models each one, feedFor ties its bound boxes to their
 * sources, and inputFor collects the case variables. A feed can only name a step already in the
 * chain, so sources stand before their users. ChainEvaluator::run and ComposeChain both depend on
 * that order and go through the steps once, front to back.
 */
#include "case/CaseChain.h"

#include "case/Bindings.h"
#include "uncertainty/FormulaModel.h"
#include "worked/WorkedCalculation.h"

#include <algorithm>
#include <stdexcept>

namespace velquor::cases {

namespace {

using uncertainty::Instruction;
using uncertainty::Op;
using uncertainty::Program;

// Bindings to the same name and version share one input, so a variable used in several records has
// one value throughout the chain. Another version of the same name becomes an input of its own.
int inputFor(CaseChain& chain, const CaseData& data, const CaseBinding& binding) {
    for (std::size_t i = 0; i < chain.inputs.size(); ++i)
        if (chain.inputs[i].name == binding.variable && chain.inputs[i].version == binding.version)
            return static_cast<int>(i);
    const CaseVariable* v = data.version(binding.variable, binding.version);
    if (!v)
        throw std::invalid_argument(
            "record " + std::to_string(binding.record) + " is bound to " + binding.variable +
            " version " + std::to_string(binding.version) + ", which the file does not hold");
    ChainInput input{v->name, v->version, v->unit, v->value, std::nullopt, v->source};
    if (!v->vary.empty()) {
        // The range error is thrown again as invalid_argument so that the message names the
        // variable it belongs to.
        try {
            input.distribution = uncertainty::ParseDistribution(v->vary, v->value);
        } catch (const uncertainty::RangeTextError& e) {
            throw std::invalid_argument("case variable " + v->name + ": " + e.what());
        }
    }
    chain.inputs.push_back(input);
    return static_cast<int>(chain.inputs.size() - 1);
}

// The feed of one bound box; nullopt (with a note) when the record it takes
// a value from is not in the chain.
std::optional<StepFeed> feedFor(CaseChain& chain, const CaseData& data, const CaseBinding& b) {
    StepFeed feed;
    feed.slot = b.slot;
    // Units that no longer relate stop the whole build with an exception, while a source absent
    // from the chain only leaves out the record that needs it.
    auto relation = RelateUnits(b.fromUnit, b.toUnit);
    if (!relation)
        throw std::invalid_argument("record " + std::to_string(b.record) + " box " +
                                    std::to_string(b.slot) + ": units " + NamedUnit(b.fromUnit) +
                                    " and " + NamedUnit(b.toUnit) + " are not related");
    feed.relation = *relation;
    if (b.from == CaseBinding::From::Variable) {
        feed.index = inputFor(chain, data, b);
        return feed;
    }
    feed.fromInput = false;
    // The search sees only the steps added so far, so -1 means that the source record was
    // superseded, left out or not there at all.
    feed.index = chain.stepOf(b.fromRecord);
    if (feed.index < 0)
        return std::nullopt;
    const ChainStep& from = chain.steps[static_cast<std::size_t>(feed.index)];
    auto out = std::find(from.outputSlots.begin(), from.outputSlots.end(), b.fromBox);
    if (out == from.outputSlots.end())
        return std::nullopt;
    // This is a position among the source's outputs, not a box number: for output slots 3 and 5,
    // box 5 gives 1.
    feed.output = static_cast<int>(out - from.outputSlots.begin());
    return feed;
}

// One record as a step; nullopt with a note when it cannot be one.
std::optional<ChainStep> stepFor(CaseChain& chain, const CaseData& data,
                                 const CalculationRow& row) {
    const std::string named = "record " + std::to_string(row.formulasRowId);
    auto state = worked::StateOfRow(row);
    if (!state) {
        chain.notes.push_back(named + " (" + row.formulaKey +
                              ") is left out: the program does not carry its formula");
        return std::nullopt;
    }
    uncertainty::FormulaModel model;
    try {
        model = uncertainty::BuildFormulaModel(*state);
    } catch (const uncertainty::ModelError& e) {
        chain.notes.push_back(named + " is left out: " + e.what());
        return std::nullopt;
    }
    if (model.message || model.program.outputSlots.empty()) {
        chain.notes.push_back(named + " is left out: its calculation gives no result");
        return std::nullopt;
    }
    ChainStep step;
    step.record = row.formulasRowId;
    step.key = row.formulaKey;
    // The values and output slots are copied here because the program is moved out of the model
    // further down.
    step.fixed = model.values;
    step.outputSlots = model.program.outputSlots;
    // Symbols and units are filled in the order of outputSlots, so one position serves all three
    // lists; a missing text becomes an empty one.
    for (int slot : step.outputSlots) {
        const CalculationBox& box = row.boxes[static_cast<std::size_t>(slot)];
        step.symbols.push_back(box.symbol.value_or(""));
        step.units.push_back(box.unit.value_or(""));
    }
    step.program = std::make_shared<const Program>(std::move(model.program));
    for (const CaseBinding& b : data.bindingsOf(row.formulasRowId)) {
        // Leaving out a record spreads down the chain: if record 3 is out, record 4 that takes its
        // result goes too, and then a record 5 bound to record 4.
        auto feed = feedFor(chain, data, b);
        if (!feed) {
            chain.notes.push_back(named + " is left out: record " + std::to_string(b.fromRecord) +
                                  ", whose result it takes, is not in the analysis");
            return std::nullopt;
        }
        step.feeds.push_back(*feed);
        // The box as "Calculate" read it held the value fitted to nine
        // characters; the chain carries it in full.
        step.fixed[static_cast<std::size_t>(b.slot)] = b.value;
    }
    return step;
}

// A record still bound to an earlier version of a variable draws that
// version apart from the latest: the case wants "recompute" first.
void noteOlderVersions(CaseChain& chain, const CaseData& data) {
    for (const ChainInput& input : chain.inputs) {
        const CaseVariable* latest = data.latest(input.name);
        if (latest && latest->version != input.version)
            chain.notes.push_back("records use version " + std::to_string(input.version) + " of " +
                                  input.name + ", which has version " +
                                  std::to_string(latest->version) +
                                  " now: run \"case FILE recompute\" first");
    }
}

void append(Program& program, Op op, int index = 0, double constant = 0) {
    program.code.push_back(Instruction{op, index, constant});
}

// Works on the value on top of the stack, multiplying before adding: a factor of 1.8 and an offset
// of 32 turn 100 into 180 and then 212. A factor of 1 or an offset of 0 adds no instructions.
void pushConverted(Program& program, const UnitRelation& relation) {
    if (relation.factor != 1) {
        append(program, Op::Constant, 0, relation.factor);
        append(program, Op::Multiply);
    }
    if (relation.offset != 0) {
        append(program, Op::Constant, 0, relation.offset);
        append(program, Op::Add);
    }
}

} // namespace

int CaseChain::stepOf(std::int64_t record) const {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].record == record)
            return static_cast<int>(i);
    return -1;
}

CaseChain BuildCaseChain(const CaseData& data, const std::vector<CalculationRow>& rows) {
    // Superseded records are dropped without a note. A record still bound to one of them will not
    // find its source and is left out by stepFor.
    std::vector<const CalculationRow*> standing;
    for (const CalculationRow& row : rows)
        if (!data.supersededBy(row.formulasRowId))
            standing.push_back(&row);
    // The order matters for more than looks: feedFor finds a source only if its step was added
    // before, and a record's sources have lower numbers. In another order, records with good
    // bindings would be left out.
    std::sort(standing.begin(), standing.end(),
              [](const CalculationRow* a, const CalculationRow* b) {
                  return a->formulasRowId < b->formulasRowId;
              });
    CaseChain chain;
    for (const CalculationRow* row : standing)
        if (auto step = stepFor(chain, data, *row))
            chain.steps.push_back(std::move(*step));
    noteOlderVersions(chain, data);
    return chain;
}

// The evaluators, success flags and outputs are all indexed by step number.
ChainEvaluator::ChainEvaluator(const CaseChain& chain)
    : chain_(chain), ok_(chain.steps.size(), 0), outputs_(chain.steps.size()) {
    evaluators_.reserve(chain.steps.size());
    for (const ChainStep& step : chain.steps)
        evaluators_.emplace_back(*step.program);
}

// The inputs must follow the order of chain.inputs and cover all of them. A step that fails takes
// down only the steps fed from it; independent ones still get their results.
void ChainEvaluator::run(const std::vector<double>& inputs) {
    for (std::size_t s = 0; s < chain_.steps.size(); ++s) {
        const ChainStep& step = chain_.steps[s];
        // A fresh copy for each run, so that fed values never overwrite the fixed ones in the
        // chain.
        std::array<double, uncertainty::kSlots> slots = step.fixed;
        bool fed = true;
        for (const StepFeed& feed : step.feeds) {
            const auto from = static_cast<std::size_t>(feed.index);
            double value = 0;
            if (feed.fromInput) {
                value = inputs[from];
            } else if (ok_[from]) {
                value = outputs_[from][static_cast<std::size_t>(feed.output)];
            } else {
                fed = false; // no answer upstream: none here either
            }
            slots[static_cast<std::size_t>(feed.slot)] = feed.relation.apply(value);
        }
        auto& evaluator = evaluators_[s];
        // The evaluator is not run when a source has failed, so the 0 put into the slot above is
        // never calculated with.
        ok_[s] = fed && evaluator.run(slots).ok();
        auto& out = outputs_[s];
        out.resize(step.outputSlots.size());
        // After a failure the outputs keep the numbers of an earlier run, or zeros, so ok_ must be
        // checked before they are read.
        if (ok_[s])
            for (std::size_t k = 0; k < out.size(); ++k)
                out[k] = evaluator.output(static_cast<int>(k));
    }
}

// The joined program has case variables as its slots and keeps the boxes and outputs of the steps
// in temporaries. The target must be a valid step index; firstOutput tells where its results begin
// among those of all the steps joined.
ComposedChain ComposeChain(const CaseChain& chain, int target) {
    // The steps the target needs, found backwards through the feeds.
    std::vector<char> needed(chain.steps.size(), 0);
    needed[static_cast<std::size_t>(target)] = 1;
    // One backward pass is enough because feeds point only to lower indices. If step 4 takes from
    // 2 and 2 from 0, visiting 4 marks 2 and visiting 2 marks 0, while 1 and 3 stay out.
    for (int s = target; s >= 0; --s)
        if (needed[static_cast<std::size_t>(s)])
            for (const StepFeed& feed : chain.steps[static_cast<std::size_t>(s)].feeds)
                if (!feed.fromInput)
                    needed[static_cast<std::size_t>(feed.index)] = 1;

    ComposedChain composed;
    std::vector<int> slotOfInput(chain.inputs.size(), -1);
    // Hands out slots in order of first use, and composed.inputs leads back from slot to chain
    // input: if input 3 is used first and input 1 next, they get slots 0 and 1 and the list holds
    // 3, 1.
    auto slotFor = [&](int input) {
        int& slot = slotOfInput[static_cast<std::size_t>(input)];
        if (slot < 0) {
            if (static_cast<int>(composed.inputs.size()) == uncertainty::kSlots)
                throw std::length_error("the result depends on more than " +
                                        std::to_string(uncertainty::kSlots) + " case variables");
            slot = static_cast<int>(composed.inputs.size());
            composed.inputs.push_back(input);
        }
        return slot;
    };

    Program& program = composed.program;
    std::vector<int> outputTemp(chain.steps.size(), 0); // each step's first output's temporary
    int temps = 0, outputs = 0;
    for (int s = 0; s <= target; ++s) {
        if (!needed[static_cast<std::size_t>(s)])
            continue;
        const ChainStep& step = chain.steps[static_cast<std::size_t>(s)];
        const Program& own = *step.program;
        // Each step gets its own block of temporaries: boxes, then its own temporaries, then
        // outputs. With 12 slots, 3 temporaries and 2 outputs, the first step has boxes from 0,
        // temporaries from 12 and outputs from 16, and the next block starts at 18.
        const int slotBase = temps;
        const int tempBase = slotBase + uncertainty::kSlots;
        const int outBase = tempBase + own.temporaries + 1;
        outputTemp[static_cast<std::size_t>(s)] = outBase;
        temps = outBase + static_cast<int>(own.outputSlots.size());
        // Both bases are read before this step's messages and pole sites are added below, so they
        // count those of the earlier steps only.
        const int checkBase = static_cast<int>(program.checkMessages.size());
        const int poleBase = program.poleSites;

        // The step's boxes: typed values fixed, bound ones fed.
        for (int slot = 0; slot < uncertainty::kSlots; ++slot) {
            auto feed = std::find_if(step.feeds.begin(), step.feeds.end(),
                                     [&](const StepFeed& f) { return f.slot == slot; });
            if (feed == step.feeds.end()) {
                append(program, Op::Constant, 0, step.fixed[static_cast<std::size_t>(slot)]);
            } else {
                // A source step is marked as needed and has a lower index, so its code already
                // stands in the program and its outputTemp entry is set.
                if (feed->fromInput)
                    append(program, Op::LoadSlot, slotFor(feed->index));
                else
                    append(program, Op::LoadTemp,
                           outputTemp[static_cast<std::size_t>(feed->index)] + feed->output);
                pushConverted(program, feed->relation);
            }
            append(program, Op::StoreTemp, slotBase + slot);
        }
        // Copies the step's code with its operands moved to this step's places, so that steps
        // using the same numbers do not overwrite each other.
        for (const Instruction& in : own.code) {
            Instruction out = in;
            switch (in.op) {
            case Op::LoadSlot:
                // The step's box now lives in a temporary, because the slots of the joined program
                // belong to the case variables.
                out = {Op::LoadTemp, slotBase + in.index, 0};
                break;
            case Op::StoreSlot:
                out = {Op::StoreTemp, slotBase + in.index, 0};
                break;
            case Op::LoadTemp:
            case Op::StoreTemp:
                out.index = tempBase + in.index;
                break;
            case Op::Divide:
            case Op::Tan:
            case Op::RefuseNearZero:
                out.index = poleBase + in.index;
                break;
            case Op::RequireUnitRatio:
                out.index = checkBase + in.index;
                break;
            case Op::Output:
                // Kept for the steps after it, and an output of its own.
                append(program, Op::StoreTemp, outBase + in.index);
                append(program, Op::LoadTemp, outBase + in.index);
                // Outputs are numbered through all the joined steps: after two earlier outputs, a
                // step's output 1 becomes 3.
                out.index = outputs + in.index;
                break;
            // Other operations are copied unchanged. A new one whose index refers to a slot,
            // temporary, pole site or message needs a case of its own above.
            default:
                break;
            }
            program.code.push_back(out);
        }
        if (s == target)
            composed.firstOutput = outputs;
        outputs += static_cast<int>(own.outputSlots.size());
        // These remain the steps' own box numbers, so two steps that both solve box 3 list it
        // twice; results are told apart by position.
        program.outputSlots.insert(program.outputSlots.end(), own.outputSlots.begin(),
                                   own.outputSlots.end());
        program.checkMessages.insert(program.checkMessages.end(), own.checkMessages.begin(),
                                     own.checkMessages.end());
        program.poleSites += own.poleSites;
        // Loading a box puts at most two entries on the stack, the value and a conversion
        // constant, and the two extra places leave room for them.
        program.stackDepth = std::max(program.stackDepth, own.stackDepth + 2);
    }
    program.temporaries = temps;
    return composed;
}

} // namespace velquor::cases
