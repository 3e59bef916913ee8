#include "uncertainty/Program.h"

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
        return append(functions.at(node.name));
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
        return append(binary.at(node.kind), 0, 0, -1);
    }
    }
}

void ProgramBuilder::assignSlot(int slot, const Expression& expression) {
    compile(expression.root());
    append(Op::StoreSlot, slot, 0, -1);
}

void ProgramBuilder::let(const std::string& name, const Expression& expression) {
    compile(expression.root());
    int index = program_.temporaries++;
    append(Op::StoreTemp, index, 0, -1);
    temporaries_[name] = index;
}

void ProgramBuilder::write(int slot, const Expression& expression) {
    compile(expression.root());
    append(Op::Output, static_cast<int>(program_.outputSlots.size()), 0, -1);
    program_.outputSlots.push_back(slot);
}

void ProgramBuilder::writeArcSinDeg(int slot, const std::string& name) {
    append(Op::LoadTemp, temporaries_.at(name), 0, +1);
    append(Op::ArcSinDeg);
    append(Op::Output, static_cast<int>(program_.outputSlots.size()), 0, -1);
    program_.outputSlots.push_back(slot);
}

void ProgramBuilder::requireUnitRatio(const std::string& name, const std::string& message) {
    append(Op::LoadTemp, temporaries_.at(name), 0, +1);
    append(Op::RequireUnitRatio, static_cast<int>(program_.checkMessages.size()), 0, -1);
    program_.checkMessages.push_back(message);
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
      outputs_(program.outputSlots.size()) {}

PointOutcome PointEvaluator::run(std::array<double, kSlots>& slots) {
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
        case Op::Output:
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

void scaleSlope(Enclosure& e, Interval factor, int n) {
    for (int k = 0; k < n; ++k)
        e.slope[k] = factor * e.slope[k];
}

void sqrtOf(Enclosure& e, int n, BoxFaults& faults) {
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
    if (b.value.lo == 0 && b.value.hi == 0) {
        faults.must();
        a.value = Interval::whole();
        return;
    }
    if (b.value.containsZero()) {
        faults.may();
        a.value = Interval::whole();
        for (int k = 0; k < n; ++k)
            a.slope[k] = Interval::whole();
        return;
    }
    Interval q = divide(a.value, b.value);
    for (int k = 0; k < n; ++k)
        a.slope[k] = divide(a.slope[k] - q * b.slope[k], b.value);
    a.value = q;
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
    const int n = n_;
    Enclosure* top = stack_.data() - 1;
    for (const Instruction& in : program_.code) {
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
            break;
        case Op::Add:
        case Op::Subtract: {
            Enclosure& a = top[-1];
            const Enclosure& b = *top--;
            bool add = in.op == Op::Add;
            a.value = add ? a.value + b.value : a.value - b.value;
            for (int k = 0; k < n; ++k)
                a.slope[k] = add ? a.slope[k] + b.slope[k] : a.slope[k] - b.slope[k];
            break;
        }
        case Op::Multiply: {
            Enclosure& a = top[-1];
            const Enclosure& b = *top--;
            for (int k = 0; k < n; ++k)
                a.slope[k] = a.slope[k] * b.value + b.slope[k] * a.value;
            a.value = a.value * b.value;
            break;
        }
        case Op::Divide: {
            Enclosure& a = top[-1];
            divideBy(a, *top--, n, faults);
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
        case Op::Output:
            outputs_[in.index] = *top--;
            break;
        }
    }
    return faults.outcome;
}

} // namespace velquor::uncertainty
