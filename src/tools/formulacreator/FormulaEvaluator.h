#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquor::formulacreator {

// Message box titles of the Formula Creator. Failures keep the program's own
// report title, as every other failure report does.
inline constexpr const char* kAnswerTitle = "Formula Creator";
inline constexpr const char* kRefusedTitle = "Formula Creator Error";
inline constexpr const char* kFailureTitle = "Velquor";

// A formula is made of names (runs of the letters A-Z, a-z) and these six
// operator characters; nothing else can be typed into it.
bool IsOperator(char32_t c);
bool IsNameLetter(char32_t c);
bool IsFormulaCharacter(char32_t c);

// "The character 'X' cannot be used in the formula." for the UTF-8 character X.
std::string RefusedCharacterMessage(const std::string& character);

// The first character of a UTF-8 text that the formula cannot hold, or nullopt.
std::optional<std::string> FirstRefusedCharacter(std::string_view text);

// The longest formula the Formula Creator works with. Typed formulas are a
// line long; the bound keeps a hostile list file from holding the window for
// minutes, and is far above anything a person writes.
inline constexpr std::size_t kMaxFormulaLength = 10000;
bool IsOverLong(std::string_view formula);
// "The formula is longer than 10000 characters; ..."
std::string OverLongFormulaMessage();

// The distinct names of a formula in the order of their first appearance: one
// variable row each. Names are case-sensitive ("A" and "a" are two rows).
std::vector<std::string> FormulaVariables(std::string_view formula);

// One arithmetic step. Throws AppError for a division by zero (11), an
// overflow (6) and a negative number to a fractional power (5). "~" is the
// root: x~n is the n-th root of x (the real root of a negative x for odd n).
// The result passes through 15 significant digits, as every step's does.
double ApplyOperator(double left, char op, double right);

// What "Calculate" shows: either the answer or the message of the failing
// step (then no answer), always one message box.
struct Evaluation {
    std::optional<double> answer;
    std::string text;
    std::string title;
};

// The text typed into the value box of the row that carries a name ("" when
// there is none, which reads as 0).
using ValueText = std::function<std::string(const std::string& name)>;

// Evaluates with the usual precedence: "^" and "~" bind tightest and group
// from the right, then "*" and "/", then "+" and "-", both from the left; a
// "+" or "-" where an operand is due is a sign (-a^2 is -(a^2)). A formula
// longer than kMaxFormulaLength is refused with its own message. Time and
// memory grow linearly with the formula's length.
Evaluation EvaluateFormula(std::string_view formula, const ValueText& valueText);

} // namespace velquor::formulacreator
