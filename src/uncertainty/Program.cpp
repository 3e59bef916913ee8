/*
 * Compiles formula expressions into a flat list of stack instructions, then runs that list over
 * plain doubles or over interval enclosures that carry derivatives. The builder appends code in
 * call order while tracking stack depth, temporaries, output slots and pole sites, so names and
 * checks must be set up before the steps that use them, and finish() comes last. Both evaluators
 * share one walk over the instructions and differ in the arithmetic passed to it. At a point the
 * first fault ends the run. Over a box the run goes on to the end and gathers what may or must
 * fail. Each evaluator keeps a reference to its program, which must outlive it.
 */
#include "uncertainty/Program.h"

#include "base/AppError.h"
#include "solver/Angles.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velquor::uncertainty {

// ---------------------------------------------------------------- building

using Node = Expression::Node;

ProgramBuilder::ProgramBuilder() {
    constants_["π"] = kPi;
    constants_["pi"] = kPi;
}

// Replaces an earlier constant of that name for later compilations; instructions already appended
// keep the number they were given.
void ProgramBuilder::constant(const std::string& name, double value) {
    constants_[name] = value;
}

// Only the address is kept, so the expression must stay alive until the last step that compiles a
// use of this name. The body is not looked at here, so it may name things given later.
void ProgramBuilder::define(const std::string& name, const Expression& expression) {
    definitions_[name] = &expression;
}

// stackChange is the net effect on the stack, and its running maximum sizes the evaluators'
// stacks. For a + b × c the loads raise the depth to 3, then Multiply and Add bring it back to 1,
// so stackDepth is 3. A wrong stackChange for a new operation would let the walk write past the
// stack.
void ProgramBuilder::append(Op op, int index, double constant, int stackChange) {
    program_.code.push_back({op, index, constant});
    depth_ += stackChange;
    program_.stackDepth = std::max(program_.stackDepth, depth_);
}

// Emits operands before their operator, so the code for any node leaves exactly one more value on
// the stack than it found.
void ProgramBuilder::compile(const Node& node) {
    switch (node.kind) {
    case Node::Kind::Number:
        return append(Op::Constant, 0, node.number, +1);
    case Node::Kind::Slot:
        return append(Op::LoadSlot, node.slot, 0, +1);
    case Node::Kind::Name: {
        // The lookup order is temporaries, constants, definitions: a value computed by an earlier
        // step hides a constant or definition of the same name.
        if (auto t = temporaries_.find(node.name); t != temporaries_.end())
            return append(Op::LoadTemp, t->second, 0, +1);
        if (auto c = constants_.find(node.name); c != constants_.end())
            return append(Op::Constant, 0, c->second, +1);
        auto d = definitions_.find(node.name);
        if (d == definitions_.end())
            throw std::logic_error("unknown name '" + node.name + "' in a formula");
        // A name still in expanding_ is being compiled further up the recursion. If A uses B and B
        // uses A, meeting A again throws here instead of recursing without end.
        if (std::count(expanding_.begin(), expanding_.end(), node.name))
            throw std::logic_error("the definition of '" + node.name + "' refers to itself");
        expanding_.push_back(node.name);
        // The body is compiled afresh at each use, so its divisions get new pole site numbers each
        // time and its names resolve to what is known at that moment.
        compile(d->second->root());
        expanding_.pop_back();
        return;
    }
    case Node::Kind::Negate:
        compile(*node.left);
        return append(Op::Negate);
    case Node::Kind::Square:
        compile(*node.left);
        return append(Op::Square);
    case Node::Kind::Call: {
        static const std::map<std::string, Op> functions = {
            {"sqrt", Op::Sqrt}, {"sin", Op::Sin}, {"cos", Op::Cos}, {"tan", Op::Tan},
            {"atan", Op::Atan}, {"rad", Op::Rad}, {"abs", Op::Abs}};
        compile(*node.left);
        // A function name outside this table throws std::out_of_range. A new function needs an
        // entry here, an Op, a case in Walk and a method in both arithmetics.
        const Op op = functions.at(node.name);
        // The tangent divides by the cosine: a pole site too.
        return append(op, op == Op::Tan ? program_.poleSites++ : 0);
    }
    case Node::Kind::Add:
    case Node::Kind::Subtract:
    case Node::Kind::Multiply:
    case Node::Kind::Divide:
    case Node::Kind::Power: {
        static const std::map<Node::Kind, Op> binary = {{Node::Kind::Add, Op::Add},
                                                        {Node::Kind::Subtract, Op::Subtract},
                                                        {Node::Kind::Multiply, Op::Multiply},
                                                        {Node::Kind::Divide, Op::Divide},
                                                        {Node::Kind::Power, Op::Power}};
        compile(*node.left);
        compile(*node.right);
        const Op op = binary.at(node.kind);
        // The site number is taken after both operands are compiled, so inner divisions come
        // first: in a / (b / c) the inner one is site 0 and the outer one site 1. Other operators
        // get index 0, which they do not read.
        return append(op, op == Op::Divide ? program_.poleSites++ : 0, 0, -1);
    }
    }
}

// Changes the slot inside the running program: later loads of it see this value, while earlier
// steps have already read the old one.
void ProgramBuilder::assignSlot(int slot, const Expression& expression) {
    compile(expression.root());
    append(Op::StoreSlot, slot, 0, -1);
}

bool ProgramBuilder::readsOnlyConstants(const Node& node) const {
    if (node.kind == Node::Kind::Slot)
        return false;
    // A temporary hides a constant of the same name, so such a name does not count as constant. A
    // definition does not count either, even if its body holds nothing but numbers.
    if (node.kind == Node::Kind::Name &&
        (temporaries_.count(node.name) || !constants_.count(node.name)))
        return false;
    for (const auto& operand : {node.left, node.right})
        if (operand && !readsOnlyConstants(*operand))
            return false;
    return true;
}

// Evaluates the expression now, through a scope that knows just the builder's constants. The check
// beforehand ensures that each name is found there and that no slot is asked for.
std::optional<double> ProgramBuilder::constantValue(const Expression& expression) const {
    if (!readsOnlyConstants(expression.root()))
        return std::nullopt;
    class Constants : public ExpressionScope {
    public:
        explicit Constants(const std::map<std::string, double>& values) : values_(values) {}
        double slot(int) const override { throw std::logic_error("a constant reads no slot"); }
        double named(std::string_view name) const override { return values_.at(std::string(name)); }

    private:
        const std::map<std::string, double>& values_;
    } constants(constants_);
    try {
        return expression.evaluate(constants);
    } catch (const AppError&) {
        return std::nullopt; // every point fails there, as Calculate does
    }
}

void ProgramBuilder::let(const std::string& name, const Expression& expression) {
    // A value that reads no input is a constant: the interval evaluation then
    // holds it as the one number the solver uses, not an enclosure of it.
    if (const std::optional<double> value = constantValue(expression)) {
        // compile() looks at temporaries first, so a leftover temporary from an earlier let of
        // this name would hide the new constant.
        temporaries_.erase(name);
        constants_[name] = *value;
        return;
    }
    // Compiled before the name is bound, so an expression that mentions its own name reads the
    // previous value. Each let takes a fresh temporary, and code already emitted keeps the old
    // index. A constant expression that fails to evaluate also arrives here, and then fails at run
    // time.
    compile(expression.root());
    int index = program_.temporaries++;
    append(Op::StoreTemp, index, 0, -1);
    temporaries_[name] = index;
}

void ProgramBuilder::appendOutput(int slot) {
    // A slot written again keeps its output, which then holds the later
    // value, as its box keeps the later text.
    auto& slots = program_.outputSlots;
    const auto written = std::find(slots.begin(), slots.end(), slot);
    // Writing slots 5, 7, 5 gives output indices 0, 1, 0, and outputSlots stays {5, 7}.
    const int index = static_cast<int>(written - slots.begin());
    if (written == slots.end())
        slots.push_back(slot);
    append(Op::Output, index, 0, -1);
}

void ProgramBuilder::write(int slot, const Expression& expression) {
    compile(expression.root());
    appendOutput(slot);
}

// Takes the sine from a temporary, so the name must come from a let that depends on an input; one
// folded into a constant has no temporary and at() throws. The range check is a separate
// instruction, so requireUnitRatio for the same name goes before this call.
void ProgramBuilder::writeArcSinDeg(int slot, const std::string& name) {
    append(Op::LoadTemp, temporaries_.at(name), 0, +1);
    append(Op::ArcSinDeg);
    appendOutput(slot);
}

void ProgramBuilder::requireUnitRatio(const std::string& name, const std::string& message) {
    append(Op::LoadTemp, temporaries_.at(name), 0, +1);
    // The index is the message count before the push, which is the position the message is about
    // to take. A refused point reports it as PointOutcome::check.
    append(Op::RequireUnitRatio, static_cast<int>(program_.checkMessages.size()), 0, -1);
    program_.checkMessages.push_back(message);
}

void ProgramBuilder::refuseNearZero(const Expression& expression, double limit) {
    compile(expression.root());
    append(Op::RefuseNearZero, program_.poleSites++, limit, -1);
}

// Moves the program out, so the builder is not to be used afterwards.
Program ProgramBuilder::finish() {
    return std::move(program_);
}

// ------------------------------------------------------------ the walk

namespace {

// Runs the program once over values of one kind. The walk keeps what points
// and boxes share: the stack, the slots, the temporaries and the outputs; the
// arithmetic says what each operation does to its operands, and whether the
// run has ended before its last instruction.
template <class Arithmetic, class Value = typename Arithmetic::Value>
void Walk(const Program& program, Arithmetic& arithmetic, Value* slots,
          EvaluationMemory<Value>& memory) {
    // Outputs are not cleared here. After a fault, an output not yet reached still holds what an
    // earlier run left, so the outcome is to be checked before the outputs are read.
    Value* top = memory.stack.data() - 1; // points at the topmost value
    Value* const temps = memory.temps.data();
    for (const Instruction& in : program.code) {
        switch (in.op) {
        case Op::Constant:
            *++top = Arithmetic::constant(in.constant);
            break;
        case Op::LoadSlot:
            *++top = slots[in.index];
            break;
        case Op::StoreSlot:
            slots[in.index] = *top--;
            break;
        case Op::LoadTemp:
            *++top = temps[in.index];
            break;
        case Op::StoreTemp:
            temps[in.index] = *top--;
            break;
        case Op::Negate:
            arithmetic.negate(*top);
            break;
        case Op::Add:
            // After the step down, top[0] is the left operand and receives the result. The right
            // operand is already popped but still readable in top[1] until the next push.
            --top;
            arithmetic.add(top[0], top[1]);
            break;
        case Op::Subtract:
            --top;
            arithmetic.subtract(top[0], top[1]);
            break;
        case Op::Multiply:
            --top;
            arithmetic.multiply(top[0], top[1]);
            break;
        case Op::Divide:
            --top;
            arithmetic.divide(top[0], top[1], in.index);
            break;
        case Op::Power:
            --top;
            arithmetic.power(top[0], top[1]);
            break;
        case Op::Square:
            arithmetic.square(*top);
            break;
        case Op::Sqrt:
            arithmetic.sqrt(*top);
            break;
        case Op::Sin:
            arithmetic.sin(*top);
            break;
        case Op::Cos:
            arithmetic.cos(*top);
            break;
        case Op::Tan:
            arithmetic.tan(*top, in.index);
            break;
        case Op::Atan:
            arithmetic.atan(*top);
            break;
        case Op::Rad:
            arithmetic.rad(*top);
            break;
        case Op::Abs:
            arithmetic.abs(*top);
            break;
        case Op::ArcSinDeg:
            arithmetic.arcSinDeg(*top);
            break;
        case Op::RequireUnitRatio:
            arithmetic.requireUnitRatio(*top--, in.index);
            break;
        case Op::RefuseNearZero:
            arithmetic.refuseNearZero(*top--, in.constant, in.index);
            break;
        case Op::Output:
            // A point beyond the writable range is a fault and stores nothing. A box's written()
            // may narrow the enclosure before it is copied, and always lets it be stored.
            if (arithmetic.written(*top))
                memory.outputs[in.index] = *top;
            --top;
            break;
        }
        // Tested after each instruction, so nothing computes on from a faulty value. For boxes
        // this is constant false.
        if (arithmetic.ended())
            return;
    }
}

} // namespace

// ------------------------------------------------------------ at a point

namespace {

// Points: the solver's own operations and checks; the first fault ends the run.
struct PointArithmetic {
    using Value = double;

    double* poleOperands; // what each pole site's operand was
    PointOutcome outcome;

    static double constant(double c) { return c; }
    bool ended() const { return !outcome.ok(); }

    void negate(double& x) { x = -x; }
    void add(double& a, double b) { checked(a = a + b); }
    void subtract(double& a, double b) { checked(a = a - b); }
    void multiply(double& a, double b) { checked(a = a * b); }
    void divide(double& a, double b, int site) {
        // Recorded before the test, so a divisor of exactly 0 can still be read back after the
        // fault.
        poleOperands[site] = b;
        // Tested ahead of the division because the two cases report different faults: 0 / 0 is an
        // Overflow, 5 / 0 a DivisionByZero. checked() would call the first NotANumber and the
        // second Overflow.
        if (b == 0)
            return fail(a == 0 ? Fault::Overflow : Fault::DivisionByZero);
        checked(a = a / b);
    }
    void power(double& a, double b) { checked(a = std::pow(a, b)); }
    void square(double& x) { checked(x = x * x); }
    void sqrt(double& x) {
        // Caught before std::sqrt, whose NaN would otherwise carry no trace of the cause.
        if (x < 0)
            return fail(Fault::NegativeRoot);
        x = std::sqrt(x);
    }
    // A finite operand gives a finite sine, so no check follows.
    void sin(double& x) { x = std::sin(x); }
    void cos(double& x) { x = std::cos(x); }
    void tan(double& x, int site) {
        // The cosine stands in for the divisor: the closer it is to 0, the closer the tangent is
        // to a pole.
        poleOperands[site] = std::cos(x);
        checked(x = std::tan(x));
    }
    void atan(double& x) { x = std::atan(x); }
    void rad(double& x) { x = DegToRad(x); }
    void abs(double& x) { x = std::fabs(x); }
    void arcSinDeg(double& x) { x = ArcSinDeg(x); }
    void requireUnitRatio(double r, int check) {
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too. The near-zero check below does the same.
        if (!(std::fabs(r) <= 1))
            fail(Fault::Refused, check);
    }
    void refuseNearZero(double x, double limit, int site) {
        poleOperands[site] = x;
        if (!(std::fabs(x) >= limit))
            fail(Fault::DivisionByZero);
    }
    // Whether Calculate writes the result (within the currency range).
    bool written(double x) {
        // The limit is about 9.22e14: 9e14 scales to 9e18 and passes, 1e15 scales to 1e19 and is
        // an Overflow.
        if (CalculateCanWrite(x))
            return true;
        fail(Fault::Overflow);
        return false;
    }

private:
    void fail(Fault fault, int check = -1) { outcome = {fault, check}; }
    // The solver's checks after an operation: an infinite result overflows,
    // an undefined one is an invalid argument.
    void checked(double x) {
        if (std::isinf(x))
            fail(Fault::Overflow);
        else if (std::isnan(x))
            fail(Fault::NotANumber);
    }
};

} // namespace

PointEvaluator::PointEvaluator(const Program& program)
    : program_(program), memory_(program), poleOperands_(program.poleSites) {}

PointOutcome PointEvaluator::run(std::array<double, kSlots>& slots) {
    // NaN marks a site as not reached, so a run that ends early does not show operands from the
    // run before.
    std::fill(poleOperands_.begin(), poleOperands_.end(), std::nan(""));
    PointArithmetic arithmetic{poleOperands_.data(), {}};
    Walk(program_, arithmetic, slots.data(), memory_);
    return arithmetic.outcome;
}

// ------------------------------------------------------------ over a box

namespace {

constexpr double kDegToRadFactor = kPi / 180;

// Tracks what the box may or must do while one program runs over it.
struct BoxFaults {
    BoxOutcome outcome;
    void may() { outcome.mayFail = true; }
    // A certain failure is also a possible one, so mustFail never stands without mayFail. Neither
    // flag is lowered during a run.
    void must() { outcome.mayFail = outcome.mustFail = true; }
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// The largest magnitude Calculate can write, a little widened (every value it
// writes lies strictly inside), and a little narrowed (every value beyond it
// is refused).
constexpr double kWritableOuter = kCurrencyLimit / kCurrencyScale * (1 + 1e-15);
constexpr double kWritableInner = kCurrencyLimit / kCurrencyScale * (1 - 1e-15);

double up(double x) {
    return NextUp(x);
}
double down(double x) {
    return NextDown(x);
}

void wholeSlopes(Enclosure& e, int n) {
    for (int k = 0; k < n; ++k)
        e.slope[k] = Interval::whole();
}

// The set (−∞, lo] ∪ [hi, ∞) as the enclosure's value, rounded so that the
// gap left out is never wider than the true one.
void setGap(Enclosure& e, double lo, double hi) {
    e.value = Interval::whole();
    lo = up(lo), hi = down(hi);
    // Rounding or widening can make the two ends meet or cross. Then no gap is left and the value
    // stays the whole line, which is still a valid bound.
    e.gap = std::isfinite(lo) && std::isfinite(hi) && lo < hi;
    e.gapLo = lo, e.gapHi = hi;
}

void scaleSlope(Enclosure& e, Interval factor, int n) {
    for (int k = 0; k < n; ++k)
        e.slope[k] = factor * e.slope[k];
}

void sqrtOf(Enclosure& e, int n, BoxFaults& faults) {
    if (e.gap) {
        // Only the part at or above the gap's upper end can be non-negative
        // when the gap holds 0's left side.
        e.gap = false;
        // With a gap from −2 to 4, the part up to −2 has no root and the part from 4 gives [2, ∞).
        // A gap that starts at 0 or above tells nothing about the sign, so it is dropped and the
        // whole line is treated below.
        if (e.gapLo < 0) {
            faults.may();
            e.value = {down(std::sqrt(std::max(e.gapHi, 0.0))), kInf};
            e.value.lo = std::max(e.value.lo, 0.0);
            wholeSlopes(e, n);
            return;
        }
    }
    if (e.value.hi < 0) {
        faults.must();
        // The run goes on after a certain failure, so later operations need some value to work
        // with.
        e.value = {0, 0};
        return;
    }
    if (e.value.lo < 0)
        faults.may();
    e.value = sqrtNonNegative(e.value);
    // The slope of √x is 0.5 / √x, and e.value already holds the root. For x in [4, 9] the root is
    // [2, 3] and the factor [1/6, 1/4]. Where the root reaches 0 the factor has no upper bound.
    Interval factor = e.value.lo > 0 ? divide(Interval::point(0.5), e.value)
                                     : Interval{0, std::numeric_limits<double>::infinity()};
    scaleSlope(e, factor, n);
}

void divideBy(Enclosure& a, const Enclosure& b, int n, BoxFaults& faults) {
    // Copied first because a is overwritten with the quotient while its old value is still needed.
    const Interval num = a.value, den = b.value;
    a.gap = false;
    if (den.lo == 0 && den.hi == 0) {
        faults.must();
        a.value = Interval::whole();
        return;
    }
    if (den.containsZero() || b.gap) {
        faults.may();
        wholeSlopes(a, n);
        a.value = Interval::whole();
        if (b.gap || !std::isfinite(num.lo) || !std::isfinite(num.hi) || num.containsZero())
            return;
        // A numerator of one sign over a divisor that reaches 0 from one side
        // is unbounded only on that side; through 0, it leaves a gap.
        const double n0 = num.lo > 0 ? num.lo : num.hi; // the end nearest 0
        // A numerator of [2, 4] over [0, 4] is smallest at 2 / 4, giving [0.5, ∞). Over [−4, 0] it
        // gives (−∞, −0.5]. The clamp at 0 keeps outward rounding from crossing to the wrong sign.
        if (den.lo == 0 || den.hi == 0) {
            const double far = den.lo == 0 ? den.hi : den.lo;
            const Interval q = divide(Interval::point(n0), Interval::point(far));
            a.value = (n0 > 0) == (far > 0) ? Interval{std::max(q.lo, 0.0), kInf}
                                            : Interval{-kInf, std::min(q.hi, 0.0)};
            return;
        }
        // A numerator of [2, 4] over [−1, 2] gives −2 and 1: no quotient lies strictly between
        // them, because a larger numerator or a divisor nearer 0 only moves further out.
        const double left = n0 / den.lo, right = n0 / den.hi; // of opposite signs
        setGap(a, std::min(left, right), std::max(left, right));
        return;
    }
    Interval q = divide(num, den);
    // The quotient rule in the form (a′ − q·b′) / b, which needs the new quotient q but the old
    // slopes of a.
    for (int k = 0; k < n; ++k)
        a.slope[k] = divide(a.slope[k] - q * b.slope[k], den);
    a.value = q;
}

// The gap of a gapped enclosure times a sign-definite finite factor.
void scaleGap(Enclosure& a, Interval c) {
    if (!std::isfinite(c.lo) || !std::isfinite(c.hi) || c.containsZero()) {
        a.gap = false;
        return;
    }
    double lo = a.gapLo, hi = a.gapHi;
    // A negative factor mirrors the gap, so both gap and factor are negated to leave the positive
    // case. A gap from −2 to 1 times [−3, −2] becomes −1 to 2 times [2, 3], which leaves −2 to 4.
    if (c.hi < 0) {
        std::swap(lo, hi);
        lo = -lo, hi = -hi;
        c = -c;
    }
    // (−∞, lo]·c ⊆ (−∞, max(lo·c)], [hi, ∞)·c ⊆ [min(hi·c), ∞); the products
    // are widened before the gap is narrowed by setGap.
    setGap(a, up(std::max(lo * c.lo, lo * c.hi)), down(std::min(hi * c.lo, hi * c.hi)));
}

// The gap of a gapped enclosure plus a finite interval.
void shiftGap(Enclosure& a, Interval c) {
    if (!std::isfinite(c.lo) || !std::isfinite(c.hi)) {
        a.gap = false;
        return;
    }
    // The lower part moves up by at most c.hi and the upper part by at least c.lo. A gap from −2
    // to 1 plus [1, 2] becomes 0 to 2; plus [0, 5] the ends cross and the gap closes.
    setGap(a, up(a.gapLo + c.hi), down(a.gapHi + c.lo));
}

void arcSinDegOf(Enclosure& e, int n) {
    // Values outside −1 to 1 have no arc sine, so the argument is cut to that range;
    // requireUnitRatio is what notes the failure. A box wholly outside crosses its ends here and
    // is set to the nearer limit: [2, 3] becomes the point 1.
    Interval r{std::max(e.value.lo, -1.0), std::min(e.value.hi, 1.0)};
    if (r.lo > r.hi)
        r = {e.value.lo > 1 ? 1.0 : -1.0, e.value.lo > 1 ? 1.0 : -1.0};
    Interval v = outward(ArcSinDeg(r.lo), ArcSinDeg(r.hi), 4);
    // The slope of the arc sine in degrees is (180 / π) / √(1 − r²), which grows without bound as
    // r nears ±1. There the factor becomes [0, ∞).
    Interval root = sqrtNonNegative(Interval::point(1) - square(r));
    Interval factor = root.lo > 0 ? divide(Interval::point(180 / kPi), root)
                                  : Interval{0, std::numeric_limits<double>::infinity()};
    scaleSlope(e, factor, n);
    e.value = v;
}

// Enclosures: every operation bounds its result over the whole box and the
// run goes on; what may or must have no answer is noted. Operations that make
// a new value drop a gap unless they keep it.
class BoxArithmetic {
public:
    using Value = Enclosure;

    BoxArithmetic(int variables, char* poleOpen) : n_(variables), poleOpen_(poleOpen) {}

    static Enclosure constant(double c) { return Enclosure{Interval::point(c), {}}; }
    static constexpr bool ended() { return false; }
    const BoxOutcome& outcome() const { return faults_.outcome; }

    void negate(Enclosure& e) {
        e.value = -e.value;
        for (int k = 0; k < n_; ++k)
            e.slope[k] = -e.slope[k];
        if (e.gap)
            setGap(e, -e.gapHi, -e.gapLo);
    }
    // b is popped: free to change.
    void add(Enclosure& a, Enclosure& b) { sum(a, b, true); }
    void subtract(Enclosure& a, Enclosure& b) { sum(a, b, false); }
    void multiply(Enclosure& a, Enclosure& b) {
        bool keepsGap = false;
        // With exactly one gapped operand the gap can carry over. With two, it is given up and the
        // plain product is used.
        if (a.gap != b.gap) {
            Enclosure& gapped = a.gap ? a : b;
            scaleGap(gapped, a.gap ? b.value : a.value);
            if (gapped.gap) {
                a.gap = true, a.gapLo = gapped.gapLo, a.gapHi = gapped.gapHi;
                keepsGap = true;
            }
        }
        // The product rule needs the old a.value, so the slopes go before the value.
        for (int k = 0; k < n_; ++k)
            a.slope[k] = a.slope[k] * b.value + b.slope[k] * a.value;
        a.value = keepsGap ? Interval::whole() : a.value * b.value;
        a.gap = keepsGap;
    }
    void divide(Enclosure& a, const Enclosure& b, int site) {
        // Noted here because divideBy knows the faults but not the site number. A gapped divisor
        // counts as open even when its gap lies around 0.
        if (b.value.containsZero() || b.gap)
            poleOpen_[site] = 1;
        divideBy(a, b, n_, faults_);
    }
    void power(Enclosure& a, const Enclosure&) {
        // No formula raises to a power today; a box holding one is not bounded.
        a.value = Interval::whole();
        wholeSlopes(a, n_);
        a.gap = false;
    }
    void square(Enclosure& e) {
        if (e.gap && e.gapLo < 0 && e.gapHi > 0) {
            // A gap from −2 to 1 leaves squares of at least 4 on one side and 1 on the other, so
            // the result is [1, ∞).
            const double least = std::min(e.gapLo * e.gapLo, e.gapHi * e.gapHi);
            e.value = {down(least), kInf};
            wholeSlopes(e, n_);
        } else {
            scaleSlope(e, Interval::point(2) * e.value, n_);
            // The namespace is spelled out because the member of the same name would otherwise be
            // found first.
            e.value = uncertainty::square(e.value);
        }
        e.gap = false;
    }
    void sqrt(Enclosure& e) {
        sqrtOf(e, n_, faults_);
        e.gap = false;
    }
    void sin(Enclosure& e) {
        // The derivative is taken at the operand, so the slopes are scaled before the value is
        // replaced. The same order holds for cos and atan.
        scaleSlope(e, uncertainty::cos(e.value), n_);
        e.value = uncertainty::sin(e.value);
        e.gap = false;
    }
    void cos(Enclosure& e) {
        scaleSlope(e, -uncertainty::sin(e.value), n_);
        e.value = uncertainty::cos(e.value);
        e.gap = false;
    }
    void tan(Enclosure& e, int site) {
        const Interval t = uncertainty::tan(e.value);
        // An unbounded tangent means the box may hold a pole. It opens the site but notes no
        // failure.
        if (!std::isfinite(t.lo) || !std::isfinite(t.hi))
            poleOpen_[site] = 1;
        scaleSlope(e, Interval::point(1) + uncertainty::square(t), n_);
        e.value = t;
        e.gap = false;
    }
    void atan(Enclosure& e) {
        const Interval growth = Interval::point(1) + uncertainty::square(e.value);
        scaleSlope(e, uncertainty::divide(Interval::point(1), growth), n_);
        e.value = uncertainty::atan(e.value);
        e.gap = false;
    }
    void rad(Enclosure& e) {
        // DegToRad is x × π / 180 in two roundings; the enclosure holds both.
        e.value = uncertainty::divide(e.value * Interval::point(kPi), Interval::point(180));
        scaleSlope(e, outward(kDegToRadFactor, kDegToRadFactor, 2), n_);
        e.gap = false;
    }
    void abs(Enclosure& e) {
        const Interval v = e.value;
        // When the box reaches 0 the slope may have either sign, so the factor covers −1 to 1.
        const Interval sign =
            v.lo > 0 ? Interval::point(1) : (v.hi < 0 ? Interval::point(-1) : Interval{-1, 1});
        scaleSlope(e, sign, n_);
        e.value = uncertainty::abs(v);
        e.gap = false;
    }
    void arcSinDeg(Enclosure& e) {
        arcSinDegOf(e, n_);
        e.gap = false;
    }
    void requireUnitRatio(const Enclosure& ratio, int) {
        const Interval r = ratio.value;
        // [1.2, 3] fails everywhere, [0.9, 1.1] may fail, and [−1, 1] passes.
        if (r.lo > 1 || r.hi < -1)
            faults_.must();
        else if (r.hi > 1 || r.lo < -1)
            faults_.may();
    }
    void refuseNearZero(const Enclosure& x, double limit, int site) {
        // A gap around the whole refused band leaves nothing refused.
        const bool bandExcluded = x.gap && x.gapLo <= -limit && x.gapHi >= limit;
        // With a limit of 0.1, [−0.05, 0.05] is refused whole and [0.05, 3] may be refused. [0.1,
        // 3] passes, since the limit itself is accepted.
        if (x.value.lo > -limit && x.value.hi < limit) {
            faults_.must();
        } else if (!bandExcluded && x.value.lo < limit && x.value.hi > -limit) {
            faults_.may();
            poleOpen_[site] = 1;
        }
    }
    // The result as Calculate writes it: no value beyond the currency range.
    bool written(Enclosure& e) {
        if (e.value.lo >= kWritableOuter || e.value.hi <= -kWritableOuter) {
            faults_.must();
        } else if (!(e.value.lo > -kWritableInner && e.value.hi < kWritableInner)) {
            faults_.may();
            // What lies beyond the range is no answer, so it is cut from the enclosure. This also
            // makes an unbounded result finite.
            e.value = {std::max(e.value.lo, -kWritableOuter), std::min(e.value.hi, kWritableOuter)};
        }
        e.gap = false;
        return true;
    }

private:
    void sum(Enclosure& a, Enclosure& b, bool add) {
        bool keepsGap = false;
        // Mirrors b's gap first, so the code below can treat a difference as a sum; b.value itself
        // is not negated.
        if (!add && b.gap) // a − b = a + (−b)
            setGap(b, -b.gapHi, -b.gapLo);
        if (a.gap != b.gap) {
            Enclosure& gapped = a.gap ? a : b;
            // The operand without the gap is the shift. When a is gapped in a difference, the
            // shift is −b.
            const Interval other = a.gap ? (add ? b.value : -b.value) : a.value;
            shiftGap(gapped, other);
            if (gapped.gap) {
                a.gap = true, a.gapLo = gapped.gapLo, a.gapHi = gapped.gapHi;
                keepsGap = true;
            }
        }
        a.value = add ? a.value + b.value : a.value - b.value;
        // Derivatives add or subtract like the values and do not depend on them, so here the order
        // does not matter.
        for (int k = 0; k < n_; ++k)
            a.slope[k] = add ? a.slope[k] + b.slope[k] : a.slope[k] - b.slope[k];
        if (keepsGap)
            a.value = Interval::whole();
        a.gap = keepsGap;
    }

    const int n_; // varied inputs: the slopes in use
    char* poleOpen_;
    BoxFaults faults_;
};

} // namespace

// n_ is read from the member after the move, so variedSlots_ must stay declared before n_ in the
// class.
BoxEvaluator::BoxEvaluator(const Program& program, std::vector<int> variedSlots)
    : program_(program), variedSlots_(std::move(variedSlots)),
      n_(static_cast<int>(variedSlots_.size())), memory_(program) {
    poleOpen_.assign(program.poleSites, 0);
    // Each Enclosure has room for kMaxVariables slopes, and the loops over n_ do not check that
    // bound.
    if (n_ > kMaxVariables)
        throw std::invalid_argument("too many varied inputs");
}

BoxOutcome BoxEvaluator::run(const std::array<double, kSlots>& fixed,
                             const std::vector<Interval>& box) {
    // Rebuilt for each run because the program may have stored into its slots during the last one.
    for (int s = 0; s < kSlots; ++s)
        slots_[s] = Enclosure{Interval::point(fixed[s]), {}};
    // box needs one interval per varied slot, in the same order. That order also numbers the
    // slopes: slope[k] of an output is its derivative with respect to variedSlots_[k].
    for (int k = 0; k < n_; ++k) {
        Enclosure& e = slots_[variedSlots_[k]];
        e.value = box[k];
        // An input changes one for one with itself. This seed is what the chain rule in each
        // operation carries through to the outputs.
        e.slope[k] = Interval::point(1);
    }
    std::fill(poleOpen_.begin(), poleOpen_.end(), 0);
    BoxArithmetic arithmetic(n_, poleOpen_.data());
    Walk(program_, arithmetic, slots_.data(), memory_);
    BoxOutcome outcome = arithmetic.outcome();
    // Merges the sites into one flag; poleSiteOpen() still tells them apart until the next run.
    for (char open : poleOpen_)
        outcome.mayPole = outcome.mayPole || open;
    return outcome;
}

} // namespace velquor::uncertainty
