#include "worked/SubstitutionChain.h"

#include "base/AppError.h"
#include "worked/WorkedNumbers.h"

#include <array>
#include <map>

namespace velquor::worked {

namespace {

using Kind = Expression::Node::Kind;

// How tightly a written term binds; an operand that binds less tightly than
// its place needs is put in parentheses, so every form reads back as the
// solver's tree.
enum Binding : int {
    kSum = 2,      // a + b, a − b, and negative numbers
    kProduct = 4,  // a × b, a / b
    kPower = 8,    // a ^ b
    kPrefix = 9,   // √a, and a number with its unit ("22 m")
    kPostfix = 10, // a², a°
    kAtom = 12,    // numbers, symbols, sin(a)
};

// The expression with some subtrees already worked out to numbers.
struct Term {
    Kind kind = Kind::Number;
    std::string function; // Call
    Leaf leaf;            // Number, Slot, Name: what it stands for
    bool isSlot = false;
    std::vector<Term> operands;

    bool isLeaf() const { return operands.empty(); }
};

Term fromNode(const Expression::Node& node, const LeafSource& leaves) {
    Term term;
    term.kind = node.kind;
    switch (node.kind) {
    case Kind::Number:
        term.leaf = {node.number, InputNumber(node.number), ""};
        return term;
    case Kind::Slot:
        term.leaf = leaves.slot(node.slot);
        term.isSlot = true;
        return term;
    case Kind::Name:
        term.leaf = leaves.named(node.name);
        return term;
    default:
        break;
    }
    term.function = node.name;
    for (const auto& operand : {node.left, node.right})
        if (operand)
            term.operands.push_back(fromNode(*operand, leaves));
    return term;
}

// A term and how tightly it binds.
struct Written {
    std::string text;
    int binding;
};

std::string wrapped(const Written& written, bool needed) {
    return needed ? "(" + written.text + ")" : written.text;
}

enum class Show { Symbols, Numbers };

Written leafText(const Term& term, Show show, bool inDegrees) {
    if (show == Show::Symbols)
        return {term.leaf.symbol, kAtom};
    // π stays π: a reader knows it, and its digits would only add noise.
    if (term.kind == Kind::Name && term.leaf.symbol == "π")
        return {"π", kAtom};
    std::string number = StepNumber(term.leaf.value);
    if (term.isSlot || term.kind == Kind::Number)
        number = InputNumber(term.leaf.value);
    const bool negative = term.leaf.value < 0 && number.front() != '(';
    // Inside rad() the degrees are written by the ° after it.
    if (!term.isSlot || term.leaf.unit.empty() || inDegrees)
        return {number, negative ? kSum : kAtom};
    return {number + " " + term.leaf.unit, negative ? kSum : kPrefix};
}

Written write(const Term& term, Show show, bool inDegrees = false);

Written binary(const Term& term, const char* op, int binding, Show show, bool inDegrees) {
    const Written left = write(term.operands[0], show, inDegrees);
    const Written right = write(term.operands[1], show, inDegrees);
    return {wrapped(left, left.binding < binding) + op + wrapped(right, right.binding <= binding),
            binding};
}

Written call(const Term& term, Show show, bool inDegrees) {
    if (term.function == "rad") {
        const Written angle = write(term.operands[0], show, true);
        return {wrapped(angle, angle.binding < kAtom) + "°", kPostfix};
    }
    const Written argument = write(term.operands[0], show, inDegrees);
    if (term.function == "sqrt")
        return {"√" + wrapped(argument, argument.binding < kAtom), kPrefix};
    return {term.function + "(" + argument.text + ")", kAtom};
}

Written write(const Term& term, Show show, bool inDegrees) {
    if (term.isLeaf())
        return leafText(term, show, inDegrees);
    switch (term.kind) {
    case Kind::Add:
        return binary(term, " + ", kSum, show, inDegrees);
    case Kind::Subtract:
        return binary(term, " − ", kSum, show, inDegrees);
    case Kind::Multiply:
        return binary(term, " × ", kProduct, show, inDegrees);
    case Kind::Divide:
        return binary(term, " / ", kProduct, show, inDegrees);
    case Kind::Power:
        return binary(term, " ^ ", kPower, show, inDegrees);
    case Kind::Negate: {
        const Written operand = write(term.operands[0], show, inDegrees);
        return {"−" + wrapped(operand, operand.binding < kPower), kSum};
    }
    case Kind::Square: {
        const Written operand = write(term.operands[0], show, inDegrees);
        return {wrapped(operand, operand.binding < kPostfix) + "²", kPostfix};
    }
    case Kind::Call:
        return call(term, show, inDegrees);
    default:
        return {"?", kAtom};
    }
}

// One node's operation written in the solver's notation over its operands.
std::string operationSource(const Term& term) {
    switch (term.kind) {
    case Kind::Add:
        return "[0] + [1]";
    case Kind::Subtract:
        return "[0] − [1]";
    case Kind::Multiply:
        return "[0] × [1]";
    case Kind::Divide:
        return "[0] / [1]";
    case Kind::Power:
        return "[0] ^ [1]";
    case Kind::Negate:
        return "−[0]";
    case Kind::Square:
        return "[0]²";
    default:
        return term.function + "([0])";
    }
}

// The solver's own operation for one node, so a worked value never differs
// from the one "Calculate" computes by as much as a rounding.
const Expression& operation(const Term& term) {
    static std::map<std::string, Expression> operations;
    const std::string source = operationSource(term);
    return operations.try_emplace(source, source).first->second;
}

class OperandScope : public ExpressionScope {
public:
    explicit OperandScope(const Term& term) {
        for (std::size_t i = 0; i < term.operands.size(); ++i)
            values_[i] = term.operands[i].leaf.value;
    }
    double slot(int index) const override { return values_.at(static_cast<std::size_t>(index)); }
    double named(std::string_view name) const override {
        throw std::out_of_range("no name '" + std::string(name) + "' in one operation");
    }

private:
    std::array<double, 2> values_{};
};

// Works out every node whose operands are all numbers already.
void reduceInnermost(Term& term) {
    bool operandsAreNumbers = true;
    for (const Term& operand : term.operands)
        operandsAreNumbers = operandsAreNumbers && operand.isLeaf();
    if (!operandsAreNumbers) {
        for (Term& operand : term.operands)
            if (!operand.isLeaf())
                reduceInnermost(operand);
        return;
    }
    const double value = operation(term).evaluate(OperandScope(term));
    term = Term{};
    term.kind = Kind::Name; // a worked-out value: written as a number, without unit
    term.leaf = {value, "", ""};
}

} // namespace

SubstitutionChain WorkExpression(const Expression::Node& root, const LeafSource& leaves) {
    Term term = fromNode(root, leaves);
    SubstitutionChain chain;
    chain.symbolic = write(term, Show::Symbols).text;
    chain.forms.push_back(write(term, Show::Numbers).text);
    try {
        while (!term.isLeaf()) {
            reduceInnermost(term);
            if (!term.isLeaf())
                chain.forms.push_back(write(term, Show::Numbers).text);
        }
        chain.value = term.leaf.value;
    } catch (const AppError& error) {
        chain.failure = error.report();
    }
    return chain;
}

} // namespace velquor::worked
