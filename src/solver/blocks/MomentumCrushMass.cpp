// Momentum, damage and crush, and centre-of-mass formulas. mo9 shares the
// distance block of di2; da9 and da10 share the barrier-speed block of sp41.
#include "base/NumberText.h"
#include "solver/Angles.h"
#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

#include <string>

namespace velquor::blocks {

using namespace rules;
using constants::K;

namespace {

// A scope that adds one named value to a calculation's own names.
class WithValue : public ExpressionScope {
public:
    WithValue(const Calculation& calc, std::string name, double value)
        : calc_(calc), name_(std::move(name)), value_(value) {}
    double slot(int index) const override { return calc_.slot(index); }
    double named(std::string_view name) const override {
        return name == name_ ? value_ : calc_.named(name);
    }

private:
    const Calculation& calc_;
    std::string name_;
    double value_;
};

// 360 degree method: V2 first; V1 then uses V2 as written into its box, so the
// two results agree with what the user sees.
Rule impactSpeeds() {
    const char* v2Source =
        "[4] × [2] × sin(rad([6])) / ([5] × sin(rad([8]))) + [3] × sin(rad([7])) / sin(rad([8]))";
    const char* v1Source =
        "[2] × cos(rad([6])) + [5] × [3] × cos(rad([7])) / [4] − [5] × v × cos(rad([8])) / [4]";
    const Expression v2(v2Source);
    const Expression v1(v1Source);
    return custom(0, When::EmptyOrResultBox,
                  std::string("[1] = ") + v2Source + "; v = TextValue(box 1); [0] = " + v1Source,
                  [v1, v2](Calculation& calc) {
                      calc.write(1, ResultText(calc.evaluate(v2)));
                      WithValue scope(calc, "v", TextValue(calc.boxText(1)));
                      calc.write(0, ResultText(v1.evaluate(scope)));
                      return RuleEnd::EndBlock;
                  });
}

// "You can only calculate for '" + the symbol shown in slot 0 + "'".
Rule onlySlotZero() {
    return custom(-1, When::Always, "message: You can only calculate for '<symbol of slot 0>'",
                  [](Calculation& calc) {
                      calc.message("You can only calculate for '" + calc.symbol(0) + "'");
                      return RuleEnd::EndBlock;
                  });
}

// PDOF as the arc sine of a ratio. A ratio outside [-1, 1] has no angle: it is
// refused on both sides, since ArcSinDeg would quietly turn r < -1 into 0 degrees.
Rule principalDirection(const char* ratioSource, std::string (*writeAs)(double)) {
    const Expression ratio(ratioSource);
    return custom(0, When::EmptyOrResultBox,
                  std::string("r = ") + ratioSource + "; |r| > 1: Impossible input values",
                  [ratio, writeAs](Calculation& calc) {
                      double r = calc.evaluate(ratio);
                      if (r > 1 || r < -1) {
                          calc.message("Impossible input values", kErrorTitle);
                          return RuleEnd::StopCalculation;
                      }
                      calc.write(0, writeAs(ArcSinDeg(r)));
                      return RuleEnd::EndBlock;
                  });
}

// Stiffness A into box 0, then B into box 1; metric K grows by 100 for B (cm).
Rule stiffnessCoefficients() {
    const char* aSource = "K × ([2] × [3] × ([4] − [3]) / ([5] × [6]))";
    const char* bSource = "K × ([2] × ([4] − [3])² / ([5] × [6]²))";
    const Expression a(aSource);
    const Expression b(bSource);
    return custom(0, When::EmptyOrResultBox,
                  std::string("[0] = ") + aSource + "; metric K × 100; [1] = " + bSource,
                  [a, b](Calculation& calc) {
                      calc.write(0, ResultText(calc.evaluate(a)));
                      if (calc.metric())
                          calc.K *= 100;
                      calc.write(1, ResultText(calc.evaluate(b)));
                      return RuleEnd::EndBlock;
                  });
}

using Definitions = std::vector<std::pair<std::string, Expression>>;

// Fa = 1 + tan²(α): the crush angle α (degrees) is the last slot.
std::pair<std::string, Expression> angleFactor(const char* source) {
    return {"Fa", Expression(source)};
}

// The six-depth sums: end depths once, inner depths twice (S1); their squares
// the same way plus the products of neighbours (S2).
Definitions sixDepthDefinitions() {
    return {
        angleFactor("1 + tan(rad([10]))²"),
        {"S1", Expression("[4] + 2 × [5] + 2 × [6] + 2 × [7] + 2 × [8] + [9]")},
        {"S2", Expression("[4]² + 2 × [5]² + 2 × [6]² + 2 × [7]² + 2 × [8]² + [9]² + [4] × [5] + "
                          "[5] × [6] + [6] × [7] + [7] × [8] + [8] × [9]")}};
}

std::vector<EquationBlock> momentum() {
    // One rule per line, as the equation tables read.
    // clang-format off
    return {
        {{"mo1", "mo2"}, {}, {},
         {impactSpeeds(),
          tellAlways("You can only calculate for 'V1' and 'V2'")}},

        // Momentum change and speed change; vehicle 1 has no approach angle, so [4] is 0.
        {{"mo3", "mo5", "mo4", "mo6"}, {}, {},
         {solve(0, When::EmptyOrResultBox, "√([1]² + [2]² − 2 × [1] × [2] × cos(rad([3] − [4])))"),
          onlySlotZero()}},

        // M1 × (V1 − V3) = M2 × (V4 − V2): what vehicle 1 loses, vehicle 2 gains.
        {{"mo7"}, {}, {},
         {solve(0, When::Empty, "[2] + [5] × [3] / [4] − [5] × [1] / [4]"),
          solve(1, When::Empty, "[3] + [4] × [2] / [5] − [4] × [0] / [5]"),
          solve(2, When::Empty, "[0] + [5] × [1] / [4] − [5] × [3] / [4]"),
          solve(3, When::Empty, "[1] + [4] × [0] / [5] − [4] × [2] / [5]"),
          solve(4, When::Empty, "[5] × ([3] − [1]) / ([0] − [2])"),
          solve(5, When::Empty, "[4] × ([0] − [2]) / ([3] − [1])")}},

        // Restitution: the speed of separation over the speed of approach,
        // between 0 (the vehicles stay together) and 1 (a perfectly elastic impact).
        {{"mo8"}, {}, {},
         {solve(0, When::Empty, "([4] − [3]) / ([1] − [2])"),
          solve(1, When::Empty, "([4] − [3]) / [0] + [2]"),
          solve(2, When::Empty, "[1] − ([4] − [3]) / [0]"),
          solve(3, When::Empty, "[4] − [0] × ([1] − [2])"),
          solve(4, When::Empty, "[3] + [0] × ([1] − [2])")}},

        // Vehicle 1's angle keeps full double precision, vehicle 2's is rounded.
        {{"mo10"}, {}, {},
         {principalDirection("[1] × sin(rad([3])) / [2]", DoubleText),
          tellAlways("You can only calculate for 'P1'")}},

        {{"mo11"}, {}, {},
         {principalDirection("[1] × sin(rad([3] − [4])) / [2]", ResultText),
          tellAlways("You can only calculate for 'P1'")}},
    };
    // clang-format on
}

std::vector<EquationBlock> damageAndCrush() {
    // One rule per line, as the equation tables read.
    // clang-format off
    return {
        {{"da1", "da2", "da3", "da4"}, {K(0.7716, 0.802)}, {}, {stiffnessCoefficients()}},

        // Crush energy is always computed: E is a result box and there is no message.
        {{"da5"}, {}, {angleFactor("1 + tan(rad([6]))²")},
         {solve(0, When::Always,
                "[3] × (5 × [1]² / [2] + ([1] / 20) × ([4] + [5]) + ([2] / 6000) × ([4]² + [5]² + "
                "[4] × [5])) × Fa")}},

        {{"da6"}, {}, {angleFactor("1 + tan(rad([6]))²")},
         {solve(0, When::Always,
                "([3] / 12) × ([1]² / (2 × [2]) + ([1] / 2) × ([4] + [5]) + ([2] / 6) × ([4]² + "
                "[5]² + [4] × [5])) × Fa")}},

        {{"da7"}, {}, sixDepthDefinitions(),
         {solve(0, When::Always,
                "([3] / 5) × (25 × [1]² / [2] + ([1] / 20) × S1 + ([2] / 6000) × S2) × Fa")}},

        {{"da8"}, {}, sixDepthDefinitions(),
         {solve(0, When::Always,
                "([3] / 60) × (5 × [1]² / (2 × [2]) + ([1] / 2) × S1 + ([2] / 6) × S2) × Fa")}},
    };
    // clang-format on
}

std::vector<EquationBlock> centreOfMass() {
    // One rule per line, as the equation tables read.
    // clang-format off
    return {
        {{"cm1", "cm2"}, {}, {},
         {solve(0, When::Empty, "([1] / [2]) × [3]"),
          solve(1, When::Empty, "[2] × [0] / [3]"),
          solve(2, When::Empty, "[1] × [3] / [0]"),
          solve(3, When::Empty, "([2] / [1]) × [0]")}},

        // H is the raised height h of the rear axle centre.
        {{"cm3"}, {}, {{"H", Expression("[5]")}},
         {solve(0, When::EmptyOrResultBox,
                "[1] + ([3] − [4]) × [2] × √([2]² − (H − [1])²) / ([6] × (H − [1]))"),
          tellAlways("Fill in everything but the variable 'dn'")}},
    };
    // clang-format on
}

} // namespace

std::vector<EquationBlock> momentumCrushMass() {
    std::vector<EquationBlock> all = momentum();
    for (auto part : {damageAndCrush, centreOfMass})
        for (EquationBlock& block : part())
            all.push_back(std::move(block));
    return all;
}

} // namespace velquor::blocks
