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

// What running a rule tells the solver to do next.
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

// What a rule does. Every kind is data that "Calculate" runs and other
// readers (the range engine, the worked report) follow.
enum class RuleKind {
    Solve,  // writes one expression's result into its slot
    Tell,   // shows a message and ends the block
    Stop,   // shows a message and stops the calculation
    Custom, // runs its steps (two results, a re-read box, a checked ratio, sums)
};

// One step of a custom rule or a value-changing preparation, written as an
// expression: "Calculate" runs it (RunSteps), the range engine compiles it and
// the worked report prints it with the case's numbers.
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

// The steps as one line of text: "v = …; [1] = v; v = box 1; [0] = …".
std::string StepsText(const std::vector<RuleStep>& steps);

struct Rule {
    int slot = -1; // -1 for rules that name no slot
    When when = When::Always;
    RuleKind kind = RuleKind::Custom;
    // The expression, the message or the steps, as written in the formula's
    // definition.
    std::string text;
    std::shared_ptr<const Expression> expression; // what a Solve rule evaluates
    std::vector<RuleStep> steps;                  // what a Custom rule does, in order
    // The steps of a Custom rule whose expression depends on what the panel
    // holds (which rows it has, which texts are numbers), written out for the
    // panel at hand; empty when `steps` says it all.
    std::function<std::vector<RuleStep>(const Calculation&)> panelSteps;
    // The message of a Tell rule that names something of the panel (a
    // symbol), made when it is shown; empty when `text` is the message.
    std::function<std::string(const Calculation&)> panelMessage;
    // How the full-precision reading of the steps differs from what the boxes
    // show (a result re-read from its rounded box, say); empty when it does not.
    std::string stepsNote;
    // Checks made before the rule computes: "Calculate" refuses these values
    // as a division by 0, and so does the range engine.
    std::vector<ZeroGuard> zeroGuards;
};

// A custom rule's steps for the panel of this calculation.
std::vector<RuleStep> StepsOf(const Rule& rule, const Calculation& calc);
// A Tell or Stop rule's message for the panel of this calculation.
std::string MessageOf(const Rule& rule, const Calculation& calc);

// Something done before the rules: set K or g (an action), or change a box's
// value (a step, which "Calculate" runs like a rule's).
struct Preparation {
    std::function<void(Calculation&)> setConstant;
    std::optional<RuleStep> valueChange;

    template <class Action, class = std::enable_if_t<std::is_invocable_v<Action&, Calculation&>>>
    Preparation(Action action) : setConstant(std::move(action)) {}
    Preparation(RuleStep change) : valueChange(std::move(change)) {}
    void operator()(Calculation& calc) const;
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
// The same with a message made from the panel when it is shown; the
// description stands for it in the tables.
Rule tellForPanel(int slot, When when, std::string description,
                  std::function<std::string(const Calculation&)> message);
// Shows a message and stops the calculation without the finishing steps.
Rule stopWith(int slot, When when, std::string message);
// A rule of several steps, for the few blocks that need more than one
// expression (two results, a re-read box, a checked intermediate value).
Rule custom(int slot, When when, std::vector<RuleStep> steps, std::string stepsNote = "");
// The same with steps written out for each panel; the description stands for
// them in the tables.
Rule customForPanel(int slot, When when, std::string description,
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
