#include "tools/formulacreator/FormulaEvaluator.h"

#include "base/AppError.h"
#include "base/LocaleFreeNumber.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace velquor::formulacreator {

namespace {

constexpr std::string_view kOperators = "+-*/^~";

// Length of the UTF-8 sequence that starts with byte b (1 for a stray byte, so
// a broken text still advances).
std::size_t utf8Length(unsigned char b) {
    if (b >= 0xF0 && b < 0xF8)
        return 4;
    if (b >= 0xE0)
        return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0)
        return 2;
    return 1;
}

// Every step's result is written with 15 significant digits and read back, so
// the user sees the same digits whichever way a value went.
double roundTo15Digits(double x) {
    return ReadNumberPrefix(FullDoubleText(x)).value;
}

double power(double base, double exponent) {
    if (base == 0 && exponent < 0)
        throw errors::divisionByZero(); // 0^-n is 1/0^n
    if (base < 0 && exponent != std::floor(exponent))
        throw errors::invalidArgument();
    return std::pow(base, exponent);
}

double root(double x, double n) {
    if (n == 0)
        throw errors::divisionByZero(); // the power 1/n
    if (x < 0) {
        // A negative number has a real root only for an odd whole n.
        bool oddWhole = n == std::floor(n) && std::fmod(n, 2.0) != 0;
        if (!oddWhole)
            throw errors::invalidArgument();
        return -power(-x, 1.0 / n);
    }
    return power(x, 1.0 / n);
}

struct Token {
    bool isName;
    std::string text;
};

std::vector<Token> tokenize(std::string_view formula) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < formula.size();) {
        std::size_t end = i;
        while (end < formula.size() && IsNameLetter(static_cast<unsigned char>(formula[end])))
            ++end;
        if (end > i) {
            tokens.push_back({true, std::string(formula.substr(i, end - i))});
        } else {
            end = i + 1;
            tokens.push_back({false, std::string(1, formula[i])});
        }
        i = end;
    }
    return tokens;
}

// A step that failed: the failure and the operands as the message shows them.
struct StepFailure {
    AppError error;
    std::string operands;
};

// How tightly a binary operator binds; a sign binds between "*" and "^"
// (-a^2 is -(a^2), a*-b is a*(-b)).
int bindingOf(char op) {
    switch (op) {
    case '^':
    case '~':
        return 3;
    case '*':
    case '/':
        return 1;
    default:
        return 0; // '+' and '-'
    }
}
constexpr int kSignBinding = 2;
bool groupsFromTheRight(char op) {
    return bindingOf(op) == 3;
}

// Operator precedence with explicit stacks, computing as it goes so that the
// first failing step is the one reported. A formula from a list file can hold
// tens of thousands of operators in a row: stacks grow on the heap, never the
// call stack, and every token is handled a bounded number of times.
class Evaluator {
public:
    Evaluator(const std::vector<Token>& tokens, const ValueText& valueText)
        : tokens_(tokens), valueText_(valueText) {}

    double run() {
        for (const Token& token : tokens_) {
            if (expectingOperand_)
                takeOperandPlace(token);
            else
                takeBinaryOperator(token.text[0]);
        }
        if (expectingOperand_)
            throw StepFailure{errors::invalidArgument(), context_};
        reduceWhile([](const Pending&) { return true; });
        return values_.back();
    }

private:
    // An operator waiting for its right operand; a sign has no left one.
    struct Pending {
        char op;
        bool isSign;
        int binding() const { return isSign ? kSignBinding : bindingOf(op); }
    };

    void takeOperandPlace(const Token& token) {
        if (token.isName) {
            values_.push_back(valueOf(token.text));
            expectingOperand_ = false;
            return;
        }
        char op = token.text[0];
        if (op != '+' && op != '-') // shown with the operator that stands in its place
            throw StepFailure{errors::invalidArgument(), context_ + op};
        pending_.push_back({op, true});
        context_ += op;
    }

    void takeBinaryOperator(char op) {
        // A name cannot follow a name, so anything here is an operator.
        const int binding = bindingOf(op);
        const bool fromTheRight = groupsFromTheRight(op);
        reduceWhile([&](const Pending& p) {
            return fromTheRight ? p.binding() > binding : p.binding() >= binding;
        });
        pending_.push_back({op, false});
        // The text that stands before the next operand, shown when it is missing.
        context_ = FullDoubleText(values_.back()) + op;
        expectingOperand_ = true;
    }

    template <typename Condition> void reduceWhile(Condition condition) {
        while (!pending_.empty() && condition(pending_.back())) {
            Pending top = pending_.back();
            pending_.pop_back();
            double right = values_.back();
            if (top.isSign) {
                values_.back() = top.op == '-' ? -right : right;
                continue;
            }
            values_.pop_back();
            values_.back() = step(values_.back(), top.op, right);
        }
    }

    static double step(double left, char op, double right) {
        try {
            return ApplyOperator(left, op, right);
        } catch (const AppError& e) {
            throw StepFailure{e, FullDoubleText(left) + op + FullDoubleText(right)};
        }
    }

    double valueOf(const std::string& name) const {
        std::string text = valueText_ ? valueText_(name) : std::string();
        double value = TextValue(text);
        if (!std::isfinite(value))
            throw StepFailure{errors::overflow(), name + " = " + text};
        return value;
    }

    const std::vector<Token>& tokens_;
    const ValueText& valueText_;
    std::vector<double> values_;
    std::vector<Pending> pending_;
    std::string context_;
    bool expectingOperand_ = true;
};

} // namespace

bool IsOperator(char32_t c) {
    return c < 0x80 && kOperators.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsNameLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsFormulaCharacter(char32_t c) {
    return IsNameLetter(c) || IsOperator(c);
}

std::string RefusedCharacterMessage(const std::string& character) {
    return "The character '" + character + "' cannot be used in the formula.";
}

std::optional<std::string> FirstRefusedCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length =
            std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        if (length > 1 || !IsFormulaCharacter(static_cast<unsigned char>(text[i])))
            return std::string(text.substr(i, length));
        i += length;
    }
    return std::nullopt;
}

std::vector<std::string> FormulaVariables(std::string_view formula) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const Token& token : tokenize(formula))
        if (token.isName && seen.insert(token.text).second)
            names.push_back(token.text);
    return names;
}

bool IsOverLong(std::string_view formula) {
    return formula.size() > kMaxFormulaLength;
}

std::string OverLongFormulaMessage() {
    return "The formula is longer than " + std::to_string(kMaxFormulaLength) +
           " characters; the Formula Creator does not work with formulas that long.";
}

double ApplyOperator(double left, char op, double right) {
    double result = 0;
    switch (op) {
    case '+':
        result = left + right;
        break;
    case '-':
        result = left - right;
        break;
    case '*':
        result = left * right;
        break;
    case '/':
        if (right == 0)
            throw errors::divisionByZero();
        result = left / right;
        break;
    case '^':
        result = power(left, right);
        break;
    case '~':
        result = root(left, right);
        break;
    default:
        throw errors::invalidArgument();
    }
    if (!std::isfinite(result))
        throw errors::overflow();
    result = roundTo15Digits(result);
    if (!std::isfinite(result)) // the largest doubles round up past the range
        throw errors::overflow();
    return result;
}

Evaluation EvaluateFormula(std::string_view formula, const ValueText& valueText) {
    // A formula read from a list file may hold characters the formula box
    // would refuse; it is shown as it is but cannot be calculated.
    if (IsOverLong(formula))
        return {std::nullopt, OverLongFormulaMessage(), kRefusedTitle};
    if (auto refused = FirstRefusedCharacter(formula))
        return {std::nullopt, RefusedCharacterMessage(*refused), kRefusedTitle};
    try {
        const std::vector<Token> tokens = tokenize(formula);
        double answer = Evaluator(tokens, valueText).run();
        return {answer, "Answer: " + FullDoubleText(answer), kAnswerTitle};
    } catch (const StepFailure& failure) {
        return {std::nullopt, failure.error.report() + " -> " + failure.operands, kFailureTitle};
    }
}

} // namespace velquor::formulacreator
