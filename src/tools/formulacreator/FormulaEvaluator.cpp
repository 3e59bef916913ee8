#include "tools/formulacreator/FormulaEvaluator.h"

#include "base/AppError.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    return std::strtod(FullDoubleText(x).c_str(), nullptr);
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

// Recursive descent over the tokens, computing as it goes so that the first
// failing step is the one reported. `context` is the text that stands before
// an operand (the left operand and operator of the step that needs it), shown
// when the operand is missing.
class Evaluator {
public:
    Evaluator(std::vector<Token> tokens, const ValueText& valueText)
        : tokens_(std::move(tokens)), valueText_(valueText) {}

    double run() {
        double value = additive("");
        if (position_ < tokens_.size()) // cannot happen: every operator binds somewhere
            throw StepFailure{errors::invalidArgument(), tokens_[position_].text};
        return value;
    }

private:
    bool atOperator(std::string_view which) const {
        return position_ < tokens_.size() && !tokens_[position_].isName &&
               which.find(tokens_[position_].text[0]) != std::string_view::npos;
    }
    char takeOperator() { return tokens_[position_++].text[0]; }

    static double step(double left, char op, double right) {
        try {
            return ApplyOperator(left, op, right);
        } catch (const AppError& e) {
            throw StepFailure{e, FullDoubleText(left) + op + FullDoubleText(right)};
        }
    }

    double additive(const std::string& context) {
        double left = multiplicative(context);
        while (atOperator("+-")) {
            char op = takeOperator();
            left = step(left, op, multiplicative(FullDoubleText(left) + op));
        }
        return left;
    }

    double multiplicative(const std::string& context) {
        double left = signedOperand(context);
        while (atOperator("*/")) {
            char op = takeOperator();
            left = step(left, op, signedOperand(FullDoubleText(left) + op));
        }
        return left;
    }

    double signedOperand(const std::string& context) {
        if (!atOperator("+-"))
            return powerChain(context);
        char sign = takeOperator();
        double value = signedOperand(context + sign);
        return sign == '-' ? -value : value;
    }

    // "^" and "~" group from the right: a^b^c is a^(b^c); the exponent may
    // carry a sign (a^-b).
    double powerChain(const std::string& context) {
        double base = operand(context);
        if (!atOperator("^~"))
            return base;
        char op = takeOperator();
        return step(base, op, signedOperand(FullDoubleText(base) + op));
    }

    double operand(const std::string& context) {
        if (position_ >= tokens_.size())
            throw StepFailure{errors::invalidArgument(), context};
        if (!tokens_[position_].isName) // shown with the operator that stands in its place
            throw StepFailure{errors::invalidArgument(), context + tokens_[position_].text};
        const std::string& name = tokens_[position_++].text;
        std::string text = valueText_ ? valueText_(name) : std::string();
        double value = TextValue(text);
        if (!std::isfinite(value))
            throw StepFailure{errors::overflow(), name + " = " + text};
        return value;
    }

    std::vector<Token> tokens_;
    const ValueText& valueText_;
    std::size_t position_ = 0;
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
    for (const Token& token : tokenize(formula))
        if (token.isName && std::find(names.begin(), names.end(), token.text) == names.end())
            names.push_back(token.text);
    return names;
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
    if (auto refused = FirstRefusedCharacter(formula))
        return {std::nullopt, RefusedCharacterMessage(*refused), kRefusedTitle};
    try {
        double answer = Evaluator(tokenize(formula), valueText).run();
        return {answer, "Answer: " + FullDoubleText(answer), kAnswerTitle};
    } catch (const StepFailure& failure) {
        return {std::nullopt, failure.error.report() + " -> " + failure.operands, kFailureTitle};
    }
}

} // namespace velquor::formulacreator
