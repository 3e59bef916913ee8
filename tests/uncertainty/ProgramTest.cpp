// A rule's steps as the range engine compiles them: a box written twice is
// one output that holds the later value, and a value computed from constants
// alone enters the interval evaluation as the one number the solver uses.
#include "uncertainty/Program.h"

#include <gtest/gtest.h>

namespace velquor::uncertainty {
namespace {

TEST(Program, ASlotWrittenTwiceIsOneOutputHoldingTheLaterValue) {
    ProgramBuilder builder;
    builder.write(0, Expression("[2]"));
    builder.write(1, Expression("[2] + 1"));
    builder.write(0, Expression("[2] × 100"));
    const Program program = builder.finish();
    EXPECT_EQ(program.outputSlots, (std::vector<int>{0, 1}));

    PointEvaluator point(program);
    std::array<double, kSlots> slots{};
    slots[2] = 0.25;
    ASSERT_TRUE(point.run(slots).ok());
    EXPECT_EQ(point.output(0), 25);
    EXPECT_EQ(point.output(1), 1.25);
}

// B = K × 100 as a step against B given as a constant: the same enclosure
// over a box, where a value computed per point would be widened outwards.
TEST(Program, AValueOfConstantsAloneIsOneNumber) {
    const auto build = [](bool asStep) {
        ProgramBuilder builder;
        builder.constant("K", 0.7716);
        if (asStep)
            builder.let("B", Expression("K × 100"));
        else
            builder.constant("B", 0.7716 * 100);
        builder.write(0, Expression("B × [1]"));
        return builder.finish();
    };
    const Program stepped = build(true);
    const Program given = build(false);
    EXPECT_EQ(stepped.temporaries, 0);

    BoxEvaluator fromStep(stepped, {1});
    BoxEvaluator fromConstant(given, {1});
    const std::array<double, kSlots> fixed{};
    const std::vector<Interval> box = {{2, 3}};
    fromStep.run(fixed, box);
    fromConstant.run(fixed, box);
    EXPECT_EQ(fromStep.output(0).value.lo, fromConstant.output(0).value.lo);
    EXPECT_EQ(fromStep.output(0).value.hi, fromConstant.output(0).value.hi);
}

// A value of constants that has no answer fails at every point, as
// "Calculate" does.
TEST(Program, AConstantValueWithoutAnAnswerFailsEveryPoint) {
    ProgramBuilder builder;
    builder.let("x", Expression("1 / 0"));
    builder.write(0, Expression("x + [1]"));
    const Program program = builder.finish();
    PointEvaluator point(program);
    std::array<double, kSlots> slots{};
    EXPECT_EQ(point.run(slots).fault, Fault::DivisionByZero);
}

} // namespace
} // namespace velquor::uncertainty
