#pragma once

#include "base/Slots.h"
#include "solver/Expression.h"
#include "uncertainty/Interval.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velquor::uncertainty {

inline constexpr int kSlots = kMaxSlots;

// Calculate writes a result as fixed-point currency (CurrencyUnits): x × 10000
// must stay below 2^63 in magnitude, or it shows "6 : Overflow" instead. A
// value beyond it is no answer, here as in the boxes.
inline constexpr double kCurrencyScale = 10000.0;
inline constexpr double kCurrencyLimit = 9223372036854775807.0; // rounds to 2^63
inline bool CalculateCanWrite(double x) {
    const double scaled = x * kCurrencyScale;
    return std::isfinite(scaled) && std::fabs(scaled) < kCurrencyLimit;
}

// Why a point has no answer, in the solver's terms.
enum class Fault : std::uint8_t {
    None,
    NegativeRoot,   // square root of a negative number (error 5)
    DivisionByZero, // a non-zero value divided by 0 (error 11)
    Overflow,       // 0/0 or a result beyond double range (error 6)
    NotANumber,     // an undefined intermediate (error 5)
    Refused,        // a rule's own check refused the values (its message)
};

enum class Op : std::uint8_t {
    Constant,
    LoadSlot,
    StoreSlot,
    LoadTemp,
    StoreTemp,
    Negate,
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Square,
    Sqrt,
    Sin,
    Cos,
    Tan,
    Atan,
    Rad,
    Abs,
    ArcSinDeg,        // the solver's ArcSinDeg; its argument is checked first
    RequireUnitRatio, // pops r; |r| > 1 refuses the point
    RefuseNearZero,   // pops x; |x| < constant refuses the point as a division by 0
    Output,
};

struct Instruction {
    Op op;
    int index = 0; // slot, temporary, output, check or pole site number
    double constant = 0;
};

// A formula's chosen rule compiled once into a flat list of stack operations
// over doubles: evaluating it neither parses nor allocates. The same list is
// evaluated over intervals (with their derivatives) to bound a range.
// Operations run in the order the expressions are written, with the same
// library functions and the same checks as the solver, so a point's value is
// bit for bit the solver's value before its result is rounded for the box.
struct Program {
    std::vector<Instruction> code;
    int stackDepth = 0;
    int temporaries = 0;
    std::vector<int> outputSlots;           // the slot each output is written to
    std::vector<std::string> checkMessages; // the message of each RequireUnitRatio
    // Every Divide, Tan and RefuseNearZero is a pole site: where its operand
    // (the divisor, the cosine, the guarded value) is 0 the result may grow
    // without bound. Numbered in the instructions' index.
    int poleSites = 0;
};

// Builds a Program from expressions of the formula's tables. Names resolve to
// the constants given (K, g, π), to definitions (compiled where used) and to
// values computed by earlier steps (let). A slot written twice is one output,
// holding the later value.
class ProgramBuilder {
public:
    ProgramBuilder();

    void constant(const std::string& name, double value);
    void define(const std::string& name, const Expression& expression);
    void assignSlot(int slot, const Expression& expression);
    void let(const std::string& name, const Expression& expression);
    void write(int slot, const Expression& expression);
    void writeArcSinDeg(int slot, const std::string& name);
    void requireUnitRatio(const std::string& name, const std::string& message);
    void refuseNearZero(const Expression& expression, double limit);

    Program finish();

private:
    void compile(const Expression::Node& node);
    void append(Op op, int index = 0, double constant = 0, int stackChange = 0);
    void appendOutput(int slot);
    // Numbers and constants only: no slot, no value computed by the program.
    bool readsOnlyConstants(const Expression::Node& node) const;
    // The expression's value when it reads only constants and has one.
    std::optional<double> constantValue(const Expression& expression) const;

    Program program_;
    int depth_ = 0;
    std::map<std::string, double> constants_;
    std::map<std::string, const Expression*> definitions_;
    std::map<std::string, int> temporaries_;
    std::vector<std::string> expanding_; // definitions being compiled (guards a cycle)
};

struct PointOutcome {
    Fault fault = Fault::None;
    int check = -1; // the refusing check, for Fault::Refused
    bool ok() const { return fault == Fault::None; }
};

// What one evaluation of a program works in: its stack, its temporaries and
// its outputs, sized once for the program and reused for every run.
template <class Value> struct EvaluationMemory {
    explicit EvaluationMemory(const Program& program)
        : stack(program.stackDepth + 1), temps(program.temporaries + 1),
          outputs(program.outputSlots.size()) {}
    std::vector<Value> stack, temps, outputs;
};

// Evaluates a Program at points. Holds its own working memory: one evaluator
// per thread, reused for every sample.
class PointEvaluator {
public:
    explicit PointEvaluator(const Program& program);

    // slots: the values [0]..[11] (changed by the program's preparations).
    PointOutcome run(std::array<double, kSlots>& slots);
    double output(int index) const { return memory_.outputs[index]; }
    // The divisor (or guarded value) the last run met at a pole site; NaN
    // when the run ended before it.
    double poleOperand(int site) const { return poleOperands_[site]; }

private:
    const Program& program_;
    EvaluationMemory<double> memory_;
    std::vector<double> poleOperands_;
};

inline constexpr int kMaxVariables = 11;

// An interval with its derivatives with respect to the varied inputs. A
// quotient by an interval around 0 holds no value between gapLo and gapHi
// (both excluded) when `gap` is set; its value is then the whole line. The
// gap survives the operations that keep it (a sign-definite factor, a shift,
// a square, a square root), so that a pole inside a box does not hide the
// finite side of the result.
struct Enclosure {
    Interval value;
    std::array<Interval, kMaxVariables> slope{};
    bool gap = false;
    double gapLo = 0, gapHi = 0;
};

struct BoxOutcome {
    bool mayFail = false;  // some point of the box may have no answer
    bool mustFail = false; // no point of the box has an answer
    bool mayPole = false;  // some pole site's operand may be 0 in the box
};

// Evaluates a Program over a box of inputs: every output's enclosure over the
// part of the box that has an answer, and its derivatives.
class BoxEvaluator {
public:
    BoxEvaluator(const Program& program, std::vector<int> variedSlots);

    // fixed: values of the slots that do not vary; box: the varied inputs.
    BoxOutcome run(const std::array<double, kSlots>& fixed, const std::vector<Interval>& box);
    const Enclosure& output(int index) const { return memory_.outputs[index]; }
    // Whether the last run found the site's operand may be 0 in the box.
    bool poleSiteOpen(int site) const { return poleOpen_[site] != 0; }

private:
    const Program& program_;
    std::vector<char> poleOpen_;
    std::vector<int> variedSlots_;
    int n_;
    EvaluationMemory<Enclosure> memory_;
    std::array<Enclosure, kSlots> slots_;
};

} // namespace velquor::uncertainty
