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

void ProgramBuilder::constant(const std::string& name, double value) {
    constants_[name] = value;
}

void ProgramBuilder::define(const std::string& name, const Expression& expression) {
    definitions_[name] = &expression;
}

void ProgramBuilder::append(Op op, int index, double constant, int stackChange) {
    program_.code.push_back({op, index, constant});
    depth_ += stackChange;
    program_.stackDepth = std::max(program_.stackDepth, depth_);
}

void ProgramBuilder::compile(const Node& node) {
    switch (node.kind) {
    case Node::Kind::Number:
        return append(Op::Constant, 0, node.number, +1);
    case Node::Kind::Slot:
        return append(Op::LoadSlot, node.slot, 0, +1);
    case Node::Kind::Name: {
        if (auto t = temporaries_.find(node.name); t != temporaries_.end())
            return append(Op::LoadTemp, t->second, 0, +1);
        if (auto c = constants_.find(node.name); c != constants_.end())
            return append(Op::Constant, 0, c->second, +1);
        auto d = definitions_.find(node.name);
        if (d == definitions_.end())
            throw std::logic_error("unknown name '" + node.name + "' in a formula");
        if (std::count(expanding_.begin(), expanding_.end(), node.name))
            throw std::logic_error("the definition of '" + node.name + "' refers to itself");
        expanding_.push_back(node.name);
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
        return append(op, op == Op::Divide ? program_.poleSites++ : 0, 0, -1);
    }
    }
}

void ProgramBuilder::assignSlot(int slot, const Expression& expression) {
    compile(expression.root());
    append(Op::StoreSlot, slot, 0, -1);
}

bool ProgramBuilder::readsOnlyConstants(const Node& node) const {
    if (node.kind == Node::Kind::Slot)
        return false;
    if (node.kind == Node::Kind::Name &&
        (temporaries_.count(node.name) || !constants_.count(node.name)))
        return false;
    for (const auto& operand : {node.left, node.right})
        if (operand && !readsOnlyConstants(*operand))
            return false;
    return true;
}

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
        temporaries_.erase(name);
        constants_[name] = *value;
        return;
    }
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
    const int index = static_cast<int>(written - slots.begin());
    if (written == slots.end())
        slots.push_back(slot);
    append(Op::Output, index, 0, -1);
}

void ProgramBuilder::write(int slot, const Expression& expression) {
    compile(expression.root());
    appendOutput(slot);
}

void ProgramBuilder::writeArcSinDeg(int slot, const std::string& name) {
    append(Op::LoadTemp, temporaries_.at(name), 0, +1);
    append(Op::ArcSinDeg);
    appendOutput(slot);
}

void ProgramBuilder::requireUnitRatio(const std::string& name, const std::string& message) {
    append(Op::LoadTemp, temporaries_.at(name), 0, +1);
    append(Op::RequireUnitRatio, static_cast<int>(program_.checkMessages.size()), 0, -1);
    program_.checkMessages.push_back(message);
}

void ProgramBuilder::refuseNearZero(const Expression& expression, double limit) {
    compile(expression.root());
    append(Op::RefuseNearZero, program_.poleSites++, limit, -1);
}

Program ProgramBuilder::finish() {
    return std::move(program_);
}

// ------------------------------------------------------------ at a point

namespace {

// The solver's checks after an operation: an infinite result overflows, an
// undefined one is an invalid argument.
Fault checked(double x) {
    if (std::isinf(x))
        return Fault::Overflow;
    if (std::isnan(x))
        return Fault::NotANumber;
    return Fault::None;
}

} // namespace

PointEvaluator::PointEvaluator(const Program& program)
    : program_(program), stack_(program.stackDepth + 1), temps_(program.temporaries + 1),
      outputs_(program.outputSlots.size()), poleOperands_(program.poleSites) {}

PointOutcome PointEvaluator::run(std::array<double, kSlots>& slots) {
    std::fill(poleOperands_.begin(), poleOperands_.end(), std::nan(""));
    double* top = stack_.data() - 1; // points at the topmost value
    Fault fault = Fault::None;
    for (const Instruction& in : program_.code) {
        switch (in.op) {
        case Op::Constant:
            *++top = in.constant;
            break;
        case Op::LoadSlot:
            *++top = slots[in.index];
            break;
        case Op::StoreSlot:
            slots[in.index] = *top--;
            break;
        case Op::LoadTemp:
            *++top = temps_[in.index];
            break;
        case Op::StoreTemp:
            temps_[in.index] = *top--;
            break;
        case Op::Negate:
            *top = -*top;
            break;
        case Op::Add:
            --top;
            fault = checked(*top = top[0] + top[1]);
            break;
        case Op::Subtract:
            --top;
            fault = checked(*top = top[0] - top[1]);
            break;
        case Op::Multiply:
            --top;
            fault = checked(*top = top[0] * top[1]);
            break;
        case Op::Divide:
            --top;
            poleOperands_[in.index] = top[1];
            if (top[1] == 0)
                return {top[0] == 0 ? Fault::Overflow : Fault::DivisionByZero};
            fault = checked(*top = top[0] / top[1]);
            break;
        case Op::Power:
            --top;
            fault = checked(*top = std::pow(top[0], top[1]));
            break;
        case Op::Square:
            fault = checked(*top = *top * *top);
            break;
        case Op::Sqrt:
            if (*top < 0)
                return {Fault::NegativeRoot};
            *top = std::sqrt(*top);
            break;
        case Op::Sin:
            *top = std::sin(*top);
            break;
        case Op::Cos:
            *top = std::cos(*top);
            break;
        case Op::Tan:
            poleOperands_[in.index] = std::cos(*top);
            fault = checked(*top = std::tan(*top));
            break;
        case Op::Atan:
            *top = std::atan(*top);
            break;
        case Op::Rad:
            *top = DegToRad(*top);
            break;
        case Op::Abs:
            *top = std::fabs(*top);
            break;
        case Op::ArcSinDeg:
            *top = ArcSinDeg(*top);
            break;
        case Op::RequireUnitRatio:
            if (!(std::fabs(*top--) <= 1))
                return {Fault::Refused, in.index};
            break;
        case Op::RefuseNearZero:
            poleOperands_[in.index] = *top;
            if (!(std::fabs(*top--) >= in.constant))
                return {Fault::DivisionByZero};
            break;
        case Op::Output:
            if (!CalculateCanWrite(*top))
                return {Fault::Overflow};
            outputs_[in.index] = *top--;
            break;
        }
        if (fault != Fault::None)
            return {fault};
    }
    return {};
}

// ------------------------------------------------------------ over a box

namespace {

constexpr double kDegToRadFactor = kPi / 180;

// Tracks what the box may or must do while one program runs over it.
struct BoxFaults {
    BoxOutcome outcome;
    void may() { outcome.mayFail = true; }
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
        e.value = {0, 0};
        return;
    }
    if (e.value.lo < 0)
        faults.may();
    e.value = sqrtNonNegative(e.value);
    Interval factor = e.value.lo > 0 ? divide(Interval::point(0.5), e.value)
                                     : Interval{0, std::numeric_limits<double>::infinity()};
    scaleSlope(e, factor, n);
}

void divideBy(Enclosure& a, const Enclosure& b, int n, BoxFaults& faults) {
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
        if (den.lo == 0 || den.hi == 0) {
            const double far = den.lo == 0 ? den.hi : den.lo;
            const Interval q = divide(Interval::point(n0), Interval::point(far));
            a.value = (n0 > 0) == (far > 0) ? Interval{std::max(q.lo, 0.0), kInf}
                                            : Interval{-kInf, std::min(q.hi, 0.0)};
            return;
        }
        const double left = n0 / den.lo, right = n0 / den.hi; // of opposite signs
        setGap(a, std::min(left, right), std::max(left, right));
        return;
    }
    Interval q = divide(num, den);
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
    setGap(a, up(a.gapLo + c.hi), down(a.gapHi + c.lo));
}

void arcSinDeg(Enclosure& e, int n) {
    Interval r{std::max(e.value.lo, -1.0), std::min(e.value.hi, 1.0)};
    if (r.lo > r.hi)
        r = {e.value.lo > 1 ? 1.0 : -1.0, e.value.lo > 1 ? 1.0 : -1.0};
    Interval v = outward(ArcSinDeg(r.lo), ArcSinDeg(r.hi), 4);
    Interval root = sqrtNonNegative(Interval::point(1) - square(r));
    Interval factor = root.lo > 0 ? divide(Interval::point(180 / kPi), root)
                                  : Interval{0, std::numeric_limits<double>::infinity()};
    scaleSlope(e, factor, n);
    e.value = v;
}

} // namespace

BoxEvaluator::BoxEvaluator(const Program& program, std::vector<int> variedSlots)
    : program_(program), variedSlots_(std::move(variedSlots)),
      n_(static_cast<int>(variedSlots_.size())), stack_(program.stackDepth + 1),
      temps_(program.temporaries + 1), outputs_(program.outputSlots.size()) {
    poleOpen_.assign(program.poleSites, 0);
    if (n_ > kMaxVariables)
        throw std::invalid_argument("too many varied inputs");
}

BoxOutcome BoxEvaluator::run(const std::array<double, kSlots>& fixed,
                             const std::vector<Interval>& box) {
    for (int s = 0; s < kSlots; ++s)
        slots_[s] = Enclosure{Interval::point(fixed[s]), {}};
    for (int k = 0; k < n_; ++k) {
        Enclosure& e = slots_[variedSlots_[k]];
        e.value = box[k];
        e.slope[k] = Interval::point(1);
    }
    BoxFaults faults;
    std::fill(poleOpen_.begin(), poleOpen_.end(), 0);
    const int n = n_;
    Enclosure* top = stack_.data() - 1;
    for (const Instruction& in : program_.code) {
        // Operations that make a new value drop a gap unless they keep it.
        bool keepsGap = false;
        const bool newValue = in.op >= Op::Negate && in.op <= Op::ArcSinDeg;
        switch (in.op) {
        case Op::Constant:
            *++top = Enclosure{Interval::point(in.constant), {}};
            break;
        case Op::LoadSlot:
            *++top = slots_[in.index];
            break;
        case Op::StoreSlot:
            slots_[in.index] = *top--;
            break;
        case Op::LoadTemp:
            *++top = temps_[in.index];
            break;
        case Op::StoreTemp:
            temps_[in.index] = *top--;
            break;
        case Op::Negate:
            top->value = -top->value;
            for (int k = 0; k < n; ++k)
                top->slope[k] = -top->slope[k];
            if (top->gap)
                setGap(*top, -top->gapHi, -top->gapLo), keepsGap = true;
            break;
        case Op::Add:
        case Op::Subtract: {
            Enclosure& a = top[-1];
            Enclosure& b = *top--; // popped: free to change
            bool add = in.op == Op::Add;
            if (!add && b.gap) // a − b = a + (−b)
                setGap(b, -b.gapHi, -b.gapLo);
            if (a.gap != b.gap) {
                Enclosure& gapped = a.gap ? a : b;
                Interval other = a.gap ? (add ? b.value : -b.value) : a.value;
                shiftGap(gapped, other);
                if (gapped.gap) {
                    a.gap = true, a.gapLo = gapped.gapLo, a.gapHi = gapped.gapHi;
                    keepsGap = true;
                }
            }
            a.value = add ? a.value + b.value : a.value - b.value;
            for (int k = 0; k < n; ++k)
                a.slope[k] = add ? a.slope[k] + b.slope[k] : a.slope[k] - b.slope[k];
            if (keepsGap)
                a.value = Interval::whole();
            break;
        }
        case Op::Multiply: {
            Enclosure& a = top[-1];
            Enclosure& b = *top--;
            if (a.gap != b.gap) {
                Enclosure& gapped = a.gap ? a : b;
                scaleGap(gapped, a.gap ? b.value : a.value);
                if (gapped.gap) {
                    a.gap = true, a.gapLo = gapped.gapLo, a.gapHi = gapped.gapHi;
                    keepsGap = true;
                }
            }
            for (int k = 0; k < n; ++k)
                a.slope[k] = a.slope[k] * b.value + b.slope[k] * a.value;
            a.value = keepsGap ? Interval::whole() : a.value * b.value;
            break;
        }
        case Op::Divide: {
            Enclosure& a = top[-1];
            if (top->value.containsZero() || top->gap)
                poleOpen_[in.index] = 1;
            divideBy(a, *top--, n, faults);
            keepsGap = a.gap;
            break;
        }
        case Op::Power: {
            // No formula raises to a power today; a box holding one is not bounded.
            Enclosure& a = top[-1];
            --top;
            a.value = Interval::whole();
            for (int k = 0; k < n; ++k)
                a.slope[k] = Interval::whole();
            break;
        }
        case Op::Square:
            if (top->gap && top->gapLo < 0 && top->gapHi > 0) {
                const double least = std::min(top->gapLo * top->gapLo, top->gapHi * top->gapHi);
                top->value = {down(least), kInf};
                wholeSlopes(*top, n);
                break;
            }
            scaleSlope(*top, Interval::point(2) * top->value, n);
            top->value = square(top->value);
            break;
        case Op::Sqrt:
            sqrtOf(*top, n, faults);
            break;
        case Op::Sin:
            scaleSlope(*top, cos(top->value), n);
            top->value = sin(top->value);
            break;
        case Op::Cos:
            scaleSlope(*top, -sin(top->value), n);
            top->value = cos(top->value);
            break;
        case Op::Tan: {
            Interval t = tan(top->value);
            if (!std::isfinite(t.lo) || !std::isfinite(t.hi))
                poleOpen_[in.index] = 1;
            scaleSlope(*top, Interval::point(1) + square(t), n);
            top->value = t;
            break;
        }
        case Op::Atan:
            scaleSlope(*top, divide(Interval::point(1), Interval::point(1) + square(top->value)),
                       n);
            top->value = atan(top->value);
            break;
        case Op::Rad:
            // DegToRad is x × π / 180 in two roundings; the enclosure holds both.
            top->value = divide(top->value * Interval::point(kPi), Interval::point(180));
            scaleSlope(*top, outward(kDegToRadFactor, kDegToRadFactor, 2), n);
            break;
        case Op::Abs: {
            Interval v = top->value;
            Interval sign =
                v.lo > 0 ? Interval::point(1) : (v.hi < 0 ? Interval::point(-1) : Interval{-1, 1});
            scaleSlope(*top, sign, n);
            top->value = abs(v);
            break;
        }
        case Op::ArcSinDeg:
            arcSinDeg(*top, n);
            break;
        case Op::RequireUnitRatio: {
            Interval r = (top--)->value;
            if (r.lo > 1 || r.hi < -1)
                faults.must();
            else if (r.hi > 1 || r.lo < -1)
                faults.may();
            break;
        }
        case Op::RefuseNearZero: {
            const Enclosure& x = *top--;
            const double limit = in.constant;
            // A gap around the whole refused band leaves nothing refused.
            const bool bandExcluded = x.gap && x.gapLo <= -limit && x.gapHi >= limit;
            if (x.value.lo > -limit && x.value.hi < limit) {
                faults.must();
            } else if (!bandExcluded && x.value.lo < limit && x.value.hi > -limit) {
                faults.may();
                poleOpen_[in.index] = 1;
            }
            break;
        }
        case Op::Output: {
            // Calculate writes no value beyond the currency range.
            Enclosure& e = *top--;
            if (e.value.lo >= kWritableOuter || e.value.hi <= -kWritableOuter) {
                faults.must();
            } else if (!(e.value.lo > -kWritableInner && e.value.hi < kWritableInner)) {
                faults.may();
                e.value = {std::max(e.value.lo, -kWritableOuter),
                           std::min(e.value.hi, kWritableOuter)};
            }
            e.gap = false;
            outputs_[in.index] = e;
            break;
        }
        }
        if (newValue && !keepsGap)
            top->gap = false;
    }
    for (char open : poleOpen_)
        faults.outcome.mayPole = faults.outcome.mayPole || open;
    return faults.outcome;
}

} // namespace velquor::uncertainty
