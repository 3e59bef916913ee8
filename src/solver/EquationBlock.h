#pragma once

#include "solver/Expression.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velquor {

class Calculation;

// When a rule applies, tested on the rule's slot.
enum class When {
    Empty,            // the box's text is exactly empty
    EmptyOrResultBox, // empty, or a disabled result box (always recomputed)
    Always,
};

// What a rule's action tells the solver to do next.
enum class RuleEnd {
    EndBlock,        // the block is done; the finishing steps follow
    StopCalculation, // stop at once: no finishing steps, "Calculate" stays enabled
};

// What a rule does, for readers that need more than running it.
enum class RuleKind {
    Solve,  // writes one expression's result into its slot
    Tell,   // shows a message and ends the block
    Stop,   // shows a message and stops the calculation
    Custom, // an action of its own (two results, re-read boxes, sums)
};

struct Rule {
    int slot = -1; // -1 for rules that name no slot
    When when = When::Always;
    std::function<RuleEnd(Calculation&)> action;
    std::string text; // the expression or message, as written in the formula's definition
    RuleKind kind = RuleKind::Custom;
    std::shared_ptr<const Expression> expression; // what a Solve rule evaluates
};

using Preparation = std::function<void(Calculation&)>;

// The solving rules that one group of formula keys shares.
struct EquationBlock {
    std::vector<std::string> keys;
    std::vector<Preparation> prepare; // K, g and value changes, in order
    // Named sub-expressions the rules refer to ("q", "u", "Fa", "den").
    std::vector<std::pair<std::string, Expression>> definitions;
    std::vector<Rule> rules;
};

namespace rules {

// Writes ResultText of the expression into the slot's box.
Rule solve(int slot, When when, std::string_view expression);
// Shows a message (title "Velquor") and ends the block.
Rule tell(int slot, When when, std::string message);
// Shows a message whatever the boxes hold, and ends the block.
Rule tellAlways(std::string message);
// Shows a message and stops the calculation without the finishing steps.
Rule stopWith(int slot, When when, std::string message);
// A rule with an action of its own, for the few blocks that need more than
// one expression (two results, a re-read box, a checked intermediate value).
Rule custom(int slot, When when, std::string description,
            std::function<RuleEnd(Calculation&)> action);

} // namespace rules

namespace constants {

// K chosen by the measurement system alone.
Preparation K(double metric, double english);
// K chosen by speed mode and measurement system, as the speed tables give it.
Preparation KBySpeedMode(double mphKphMetric, double mphKphEnglish, double ftsMsMetric,
                         double ftsMsEnglish);
// g set to 1 in the metric system (the block's constant already holds it).
Preparation gToOneInMetric();

} // namespace constants

} // namespace velquor
