/*
 * Checks that formula text is parsed and evaluated as the formula tables write it. Scope supplies
 * the slot values and named constants, eval parses and evaluates in one go, and errorOf turns a
 * solver error into its number. Malformed text is a different failure, an std::invalid_argument
 * from parsing, which comes later when the expression is deferred.
 */
#include "solver/Expression.h"
#include "base/AppError.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

namespace velquor {
namespace {

struct Scope : ExpressionScope {
    std::array<double, 12> values{};
    std::map<std::string, double, std::less<>> names{
        {"K", 2}, {"g", 9.81}, {"π", 3.14159265358979}};
    double slot(int i) const override { return values.at(i); }
    double named(std::string_view n) const override {
        // The map's std::less<> lets it be searched by string_view without building a string.
        auto f = names.find(n);
        if (f == names.end())
            throw std::out_of_range("unknown");
        return f->second;
    }
};

double eval(const char* text, std::array<double, 12> values = {}) {
    Scope scope;
    scope.values = values;
    return Expression(text).evaluate(scope);
}

// Returns 0 when nothing is thrown. Just AppError is caught, so a parsing error passes through and
// fails the test.
int errorOf(const char* text, std::array<double, 12> values = {}) {
    try {
        eval(text, values);
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

TEST(Expression, ReadsTheTableNotation) {
    EXPECT_DOUBLE_EQ(eval("([1]² − [2]²) / (K × [3])", {0, 10, 20, 5}), -30);
    // √(2 × 4 × 2 + 3²) = √25 = 5.
    EXPECT_DOUBLE_EQ(eval("√(K × [3] × [0] + [2]²)", {2, 0, 3, 4}), 5);
    EXPECT_DOUBLE_EQ(eval("g × [1]", {0, 0.7}), 9.81 * 0.7);
    // Equal operators group from the left: 10 - (4 - 1) would give 7, and 8 / (4 / 2) would give
    // 4.
    EXPECT_DOUBLE_EQ(eval("10 - 4 - 1"), 5);
    EXPECT_DOUBLE_EQ(eval("8 / 4 / 2"), 1);
    EXPECT_DOUBLE_EQ(eval("-[1] * 2", {0, 3}), -6);
    EXPECT_DOUBLE_EQ(eval("2 ^ 3"), 8);
    // The root takes in just the slot that follows it: 2 × 3 / 2 = 3.
    EXPECT_DOUBLE_EQ(eval("K × [1] / √[2]", {0, 3, 4}), 3);
    EXPECT_NEAR(eval("cos(rad(60))"), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(eval("abs(-2) · π"), 2 * 3.14159265358979);
}

TEST(Expression, RaisesTheSolversErrors) {
    EXPECT_EQ(errorOf("1 / 0"), 11);
    EXPECT_EQ(errorOf("0 / 0"), 6);
    EXPECT_EQ(errorOf("√(0 - 1)"), 5);
    // 1e200 squared is already beyond the range of a double, which counts as overflow instead of
    // giving infinity.
    EXPECT_EQ(errorOf("[1] * [1] * [1]", {0, 1e200}), 6);
    EXPECT_EQ(errorOf("(0 - 8) ^ 0.5"), 5);
}

TEST(Expression, RefusesMalformedText) {
    // "[12]" is refused while parsing, before a scope with its slots 0 to 11 is involved.
    for (const char* bad : {"", "([1]", "[12]", "2 +", "foo(1)", "[1] $ 2", "√"})
        EXPECT_THROW(Expression{bad}, std::invalid_argument) << bad;
}

// A deferred expression is read only when used: the same answers, the same
// refusal of bad text, which then comes from every use, never from making it.
TEST(Expression, ADeferredExpressionIsParsedAtItsFirstUse) {
    const Expression deferred = Expression::Deferred("([1]² − [2]²) / (2 × [1])");
    // Copied before the first use, so the shared root checked below shows that copies share the
    // parse as well as the text.
    const Expression copy = deferred;
    Scope scope;
    scope.values = {0, 5, 3};
    // (25 − 9) / 10 = 1.6.
    EXPECT_DOUBLE_EQ(copy.evaluate(scope), 1.6);
    EXPECT_EQ(deferred.root().kind, Expression::Node::Kind::Divide);
    EXPECT_EQ(&deferred.root(), &copy.root()); // parsed once for both

    const Expression bad = Expression::Deferred("2 +");
    EXPECT_EQ(bad.source(), "2 +");
    EXPECT_THROW(bad.evaluate(scope), std::invalid_argument);
    EXPECT_THROW(bad.root(), std::invalid_argument);
}

} // namespace
} // namespace velquor
