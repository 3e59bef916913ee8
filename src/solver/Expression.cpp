/*
 * Turns formula text into a tree of nodes and computes the tree's value against an
 * ExpressionScope. The parser descends by precedence from sum through product, unary and postfix
 * to primary, each level asking the next tighter one for its operands. root() parses on first need
 * and keeps the tree; evaluate() walks it recursively, fetching slots and names from the scope.
 * Bad syntax surfaces while parsing, bad arithmetic while evaluating.
 */
#include "solver/Expression.h"

#include "base/AppError.h"
#include "base/LocaleFreeNumber.h"
#include "solver/Angles.h"

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace velquor {

namespace {

using Node = Expression::Node;
using NodePtr = std::shared_ptr<const Node>;

NodePtr makeNode(Node::Kind kind, NodePtr left = nullptr, NodePtr right = nullptr) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

// Keeps only a view of the text, so the source string has to outlive the parse. pos_ counts bytes,
// not characters.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    NodePtr parse() {
        // sum() stops at the first thing it cannot use, so leftovers are caught here: in "1E5" the
        // number is 1, and E5 is then refused.
        NodePtr node = sum();
        skipBlanks();
        if (pos_ != text_.size())
            fail("unexpected text");
        return node;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;

    [[noreturn]] void fail(const std::string& why) const {
        throw std::invalid_argument("expression \"" + std::string(text_) + "\" at " +
                                    std::to_string(pos_) + ": " + why);
    }

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }

    // Consumes one of the spellings of an operator ("×", "*", ...).
    bool accept(std::initializer_list<std::string_view> spellings) {
        skipBlanks();
        for (std::string_view s : spellings) {
            // Symbols such as × span several bytes, so whole spellings are compared. Near the end
            // substr returns a shorter piece, which simply does not match.
            if (text_.substr(pos_, s.size()) == s) {
                pos_ += s.size();
                return true;
            }
        }
        return false;
    }

    void expect(std::string_view s) {
        if (!accept({s}))
            fail("expected '" + std::string(s) + "'");
    }

    NodePtr sum() {
        NodePtr node = product();
        for (;;) {
            // The tree so far becomes the left operand on each turn, which groups to the left: 10
            // − 4 − 3 is (10 − 4) − 3 = 3, not 9.
            if (accept({"+"}))
                node = makeNode(Node::Kind::Add, node, product());
            else if (accept({"−", "-"}))
                node = makeNode(Node::Kind::Subtract, node, product());
            else
                return node;
        }
    }

    NodePtr product() {
        NodePtr node = unary();
        for (;;) {
            if (accept({"×", "·", "*"}))
                node = makeNode(Node::Kind::Multiply, node, unary());
            else if (accept({"/"}))
                node = makeNode(Node::Kind::Divide, node, unary());
            else
                return node;
        }
    }

    NodePtr unary() {
        // The sign is taken before its operand's squares and powers are read, so −3² is −9 and
        // −2^2 is −4.
        if (accept({"−", "-"}))
            return makeNode(Node::Kind::Negate, unary());
        if (accept({"+"}))
            return unary();
        NodePtr base = postfix();
        // Reading the exponent as a unary permits a sign, as in 2^−1, and groups to the right:
        // 2^3^2 is 2^9 = 512.
        if (accept({"^"}))
            return makeNode(Node::Kind::Power, base, unary());
        return base;
    }

    NodePtr postfix() {
        NodePtr node = primary();
        while (accept({"²"}))
            node = makeNode(Node::Kind::Square, node);
        return node;
    }

    NodePtr primary() {
        skipBlanks();
        if (pos_ >= text_.size())
            fail("unexpected end");
        // Squares written after the operand fall inside the root: √[1]² with [1] = −3 is √9 = 3. A
        // ^ stays outside it.
        if (accept({"√"}))
            return call("sqrt", postfix());
        if (accept({"("})) {
            NodePtr inner = sum();
            expect(")");
            return inner;
        }
        if (accept({"["})) {
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Slot;
            node->slot = static_cast<int>(number());
            if (node->slot < 0 || node->slot > 11)
                fail("slot out of range");
            expect("]");
            return node;
        }
        // π is an ordinary name here; its value comes from the scope.
        if (accept({"π"}))
            return name("π");
        char c = text_[pos_];
        if ((c >= '0' && c <= '9') || c == '.') {
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Number;
            node->number = number();
            return node;
        }
        // The cast matters because passing a negative char to isalpha is undefined. A word
        // followed by "(" is a function and is checked at once; another word is a name, which is
        // looked up only during evaluation.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            std::string word;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                word += text_[pos_++];
            if (accept({"("})) {
                NodePtr argument = sum();
                expect(")");
                return call(word, argument);
            }
            return name(word);
        }
        fail("unexpected character");
    }

    double number() {
        skipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '.'))
            ++pos_;
        if (start == pos_)
            fail("expected a number");
        const std::string_view digits = text_.substr(start, pos_ - start);
        const NumberPrefix read = ReadNumberPrefix(digits);
        // The whole run has to be one number, so "1.2.3" is refused. Going back to start makes the
        // error point at the number's first digit.
        if (read.length != digits.size() || read.outOfRange) {
            pos_ = start;
            fail("malformed number");
        }
        return read.value;
    }

    NodePtr name(const std::string& word) {
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Name;
        node->name = word;
        return node;
    }

    NodePtr call(const std::string& function, NodePtr argument) {
        // callFunction compares the same strings and treats what is left as abs, so a name added
        // only here would evaluate as an absolute value.
        static const char* const known[] = {"sqrt", "sin", "cos", "tan", "atan", "rad", "abs"};
        bool found = false;
        for (const char* k : known)
            found = found || function == k;
        if (!found)
            fail("unknown function '" + function + "'");
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Call;
        node->name = function;
        node->left = std::move(argument);
        return node;
    }
};

// Stops an infinity where it arises; carried on, it could end as a plausible result, since 1
// divided by infinity is 0.
double checked(double result) {
    if (std::isinf(result))
        throw errors::overflow();
    if (std::isnan(result))
        throw errors::invalidArgument();
    return result;
}

double divide(double a, double b) {
    // Tested before dividing, because 5 / 0 would give infinity and be reported as overflow, and 0
    // / 0 would give NaN and be reported as an invalid argument.
    if (b == 0)
        throw a == 0 ? errors::overflow() : errors::divisionByZero();
    return checked(a / b);
}

double squareRoot(double x) {
    if (x < 0)
        throw errors::invalidArgument();
    return std::sqrt(x);
}

double callFunction(const std::string& f, double x) {
    if (f == "sqrt")
        return squareRoot(x);
    if (f == "sin")
        return std::sin(x);
    if (f == "cos")
        return std::cos(x);
    if (f == "tan")
        return checked(std::tan(x));
    if (f == "atan")
        return std::atan(x);
    if (f == "rad")
        return DegToRad(x);
    return std::fabs(x); // abs; the parser admits no other name
}

double evaluateNode(const Node& n, const ExpressionScope& scope) {
    switch (n.kind) {
    case Node::Kind::Number:
        return n.number;
    case Node::Kind::Slot:
        return scope.slot(n.slot);
    case Node::Kind::Name:
        return scope.named(n.name);
    case Node::Kind::Negate:
        return -evaluateNode(*n.left, scope);
    case Node::Kind::Add:
        return checked(evaluateNode(*n.left, scope) + evaluateNode(*n.right, scope));
    case Node::Kind::Subtract:
        return checked(evaluateNode(*n.left, scope) - evaluateNode(*n.right, scope));
    case Node::Kind::Multiply:
        return checked(evaluateNode(*n.left, scope) * evaluateNode(*n.right, scope));
    case Node::Kind::Divide: {
        // Computed first because C++ leaves the order of function arguments open; if both sides
        // fail, the dividend's error is the one raised.
        double a = evaluateNode(*n.left, scope);
        return divide(a, evaluateNode(*n.right, scope));
    }
    case Node::Kind::Power: {
        double base = evaluateNode(*n.left, scope);
        // A negative base with a fractional exponent, such as (−8)^0.5, gives NaN and an invalid
        // argument; 0^−1 gives infinity and so overflow, not division by 0.
        return checked(std::pow(base, evaluateNode(*n.right, scope)));
    }
    case Node::Kind::Square: {
        double x = evaluateNode(*n.left, scope);
        return checked(x * x);
    }
    case Node::Kind::Call:
        return callFunction(n.name, evaluateNode(*n.left, scope));
    }
    return 0;
}

} // namespace

Expression::Expression(std::string_view source) : Expression(source, true) {}

// The holder for the tree is made even when parsing waits, so copies taken before the first use
// still share one parse.
Expression::Expression(std::string_view source, bool parseNow)
    : source_(source), parsed_(std::make_shared<Parsed>()) {
    if (parseNow)
        root();
}

Expression Expression::Deferred(std::string_view source) {
    return Expression(source, false);
}

const Expression::Node& Expression::root() const {
    // If parsing throws, call_once leaves the flag unset, and the next call parses and throws
    // again. The returned node lives as long as some copy of the expression holds the tree.
    std::call_once(parsed_->once, [this] { parsed_->root = Parser(source_).parse(); });
    return *parsed_->root;
}

double Expression::evaluate(const ExpressionScope& scope) const {
    return evaluateNode(root(), scope);
}

} // namespace velquor
