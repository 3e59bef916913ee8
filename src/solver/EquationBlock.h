#pragma once

#include "base/Units.h"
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
        ReadBack,         // name = the number the box of slot shows, as a later step reads it
        RequireUnitRatio, // |name| ≤ 1, or the calculation stops (source: the message)
        WriteArcSinDeg,   // result into slot = ArcSinDeg(name)
    };
    // How a result becomes its box's text, and which value of it a stored
    // calculation keeps.
    enum class Written {
        InFull,        // ResultText; the value before rounding is kept
        AsShown,       // ResultText; the text is the value kept
        DoubleAsShown, // DoubleText (15 significant digits); the text is the value kept
    };
    Kind kind = Kind::Write;
    int slot = -1;
    std::string name;
    std::string source;
    Written written = Written::InFull; // Write, WriteArcSinDeg
    std::optional<Units> onlyIn;       // a step taken in this system alone
};

// Whether the step is taken in this system.
bool StepAppliesIn(const RuleStep& step, Units units);

// The text a result becomes in its box (ResultText or DoubleText); throws as
// they do (overflow).
std::string WrittenText(double value, RuleStep::Written written);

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
    // The steps of a Custom rule whose expression depends on what the panel
    // holds (which rows it has, which texts are numbers), written out for the
    // panel at hand; empty when `steps` says it all.
    std::function<std::vector<RuleStep>(const Calculation&)> panelSteps;
    // How the full-precision reading of the steps differs from what the boxes
    // show (a result re-read from its rounded box, say); empty when it does not.
    std::string stepsNote;
    // Checks the action makes before it computes, for readers that follow
    // the rule as expressions (the range engine refuses the same values).
    std::vector<ZeroGuard> zeroGuards;
};

// A custom rule's steps for the panel of this calculation.
std::vector<RuleStep> StepsOf(const Rule& rule, const Calculation& calc);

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
// The same, with steps that are written out for each panel.
Rule customForPanel(int slot, When when, std::string description,
                    std::function<RuleEnd(Calculation&)> action,
                    std::function<std::vector<RuleStep>(const Calculation&)> panelSteps);

} // namespace rules

// Steps of a custom rule, in the notation of the rule expressions.
namespace steps {

RuleStep let(std::string name, std::string source);
RuleStep write(int slot, std::string source, RuleStep::Written written = RuleStep::Written::InFull);
RuleStep assign(int slot, std::string source);
RuleStep readBack(std::string name, int slot);
RuleStep requireUnitRatio(std::string name, std::string message);
RuleStep writeArcSinDeg(int slot, std::string name, RuleStep::Written written);
// The step, taken in one system alone.
RuleStep onlyIn(Units units, RuleStep step);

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
