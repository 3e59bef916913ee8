#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velquor {

// What an expression can refer to while it is evaluated: the slot values [n]
// and named values (K, g, π and a block's own definitions such as q or Fa).
class ExpressionScope {
public:
    virtual ~ExpressionScope() = default;
    virtual double slot(int index) const = 0;
    // Throws std::out_of_range for an unknown name.
    virtual double named(std::string_view name) const = 0;
};

// An arithmetic expression written the way a formula is written on paper:
//   "([1]² − [2]²) / (K × [3])",  "K × √([1] × g × q)",  "cos(rad([3]))"
// Slots are [n]; × · * multiply; − - subtract; ² squares (x·x); √ takes the
// square root of the primary after it; ^ raises to a power; the functions are
// sqrt, sin, cos, tan, atan (radians), rad (degrees to radians) and abs.
// Evaluation is in double precision, left to right within a precedence level,
// and checked the way the solver reports failures: a square root of a negative
// number raises 5, a non-zero value divided by 0 raises 11, 0/0 and any
// overflow raise 6 (AppError).
class Expression {
public:
    // The parsed form, open to readers that walk a formula instead of
    // evaluating it at one point (ranges, the worked report's substitution).
    struct Node {
        enum class Kind {
            Number,   // number
            Slot,     // [slot]
            Name,     // name: K, g, π or a block's definition
            Negate,   // −left
            Add,      // left + right
            Subtract, // left − right
            Multiply, // left × right
            Divide,   // left / right
            Power,    // left ^ right
            Square,   // left²
            Call      // name(left): sqrt, sin, cos, tan, atan, rad, abs
        };
        Kind kind;
        double number = 0;
        int slot = 0;
        std::string name; // Name, Call
        std::shared_ptr<const Node> left, right;
    };

    // Parses now; throws std::invalid_argument with the position and reason
    // on bad syntax.
    explicit Expression(std::string_view source);
    // Parsed when first evaluated or read, once, by whichever thread comes
    // first; bad syntax throws there. For the formula tables: a start builds
    // them whole but uses one formula at a time, and the tests parse every
    // expression in them.
    static Expression Deferred(std::string_view source);

    double evaluate(const ExpressionScope& scope) const;
    const std::string& source() const { return source_; }
    const Node& root() const;

private:
    struct Parsed {
        std::once_flag once;
        std::shared_ptr<const Node> root;
    };
    Expression(std::string_view source, bool parseNow);

    std::string source_;
    std::shared_ptr<Parsed> parsed_; // shared by copies
};

} // namespace velquor
