#pragma once

#include "solver/Expression.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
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

// A check a rule makes before it computes: where |source| is below `limit`,
// the rule refuses the values as a division by 0 (a cosine that stands for 0
// but is not quite 0 through the program's rounded π).
struct ZeroGuard {
    std::string source;
    double limit = 0;
};

// What a rule does, for readers that need more than running it.
enum class RuleKind {
    Solve,  // writes one expression's result into its slot
    Tell,   // shows a message and ends the block
    Stop,   // shows a message and stops the calculation
    Custom, // an action of its own (two results, re-read boxes, sums)
};

// One step of a custom rule or a value-changing preparation, read as an
// expression, so that readers other than the solver (the range engine, the
// worked report) can follow what the code computes in full precision.
struct RuleStep {
    enum class Kind {
        AssignSlot,       // [slot] = source (a preparation that changes a value)
        Let,              // name = source
        Write,            // result into slot = source
        RequireUnitRatio, // |name| ≤ 1, or the point has no answer (source: the message)
        WriteArcSinDeg,   // result into slot = ArcSinDeg(name)
        MetricKTimes100,  // K × 100 in the metric system, for the steps after it
        WriteSurfaceSum,  // result into slot = √(sum of the squared surface speeds)
    };
    Kind kind = Kind::Write;
    int slot = -1;
    std::string name;
    std::string source;
};

struct Rule {
    int slot = -1; // -1 for rules that name no slot
    When when = When::Always;
    std::function<RuleEnd(Calculation&)> action;
    std::string text; // the expression or message, as written in the formula's definition
    RuleKind kind = RuleKind::Custom;
    std::shared_ptr<const Expression> expression; // what a Solve rule evaluates
    // A Custom rule's action read as steps; empty for a rule that only shows
    // a message built at run time.
    std::vector<RuleStep> steps;
    // How the full-precision reading of the steps differs from what the boxes
    // show (a result re-read from its rounded box, say); empty when it does not.
    std::string stepsNote;
    // Checks the action makes before it computes, for readers that follow
    // the rule as expressions (the range engine refuses the same values).
    std::vector<ZeroGuard> zeroGuards;
};

// Something done before the rules: set K or g, or change a box's value. A
// change of value also says, as a step, what it does.
struct Preparation {
    std::function<void(Calculation&)> run;
    std::optional<RuleStep> valueChange;

    template <class Action, class = std::enable_if_t<std::is_invocable_v<Action&, Calculation&>>>
    Preparation(Action action) : run(std::move(action)) {}
    Preparation(std::function<void(Calculation&)> action, RuleStep change)
        : run(std::move(action)), valueChange(std::move(change)) {}
    void operator()(Calculation& calc) const { run(calc); }
};

// The solving rules of a formula.
struct EquationBlock {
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
// The same, with the action's steps written out as expressions.
Rule custom(int slot, When when, std::string description,
            std::function<RuleEnd(Calculation&)> action, std::vector<RuleStep> steps,
            std::string stepsNote = "");

} // namespace rules

// Steps of a custom rule, in the notation of the rule expressions.
namespace steps {

RuleStep let(std::string name, std::string source);
RuleStep write(int slot, std::string source);
RuleStep assign(int slot, std::string source);
RuleStep requireUnitRatio(std::string name, std::string message);
RuleStep writeArcSinDeg(int slot, std::string name);
RuleStep metricKTimes100();
RuleStep writeSurfaceSum(int slot);

} // namespace steps

namespace constants {

// K chosen by the measurement system alone.
Preparation K(double metric, double english);
// K chosen by speed mode and measurement system, as the speed formulas need it.
Preparation KBySpeedMode(double mphKphMetric, double mphKphEnglish, double ftsMsMetric,
                         double ftsMsEnglish);
// g set to 1 in the metric system (the block's constant already holds it).
Preparation gToOneInMetric();

} // namespace constants

} // namespace velquor
