// Time and distance formulas, and the drag-factor, grade, kinetic-energy and
// momentum keys that share their blocks. (ti1 shares the block of ac2.)
#include "base/NumberText.h"
#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

#include <algorithm>
#include <initializer_list>

namespace velquor::blocks {

using namespace rules;
using constants::K;

namespace {

bool keyIsOneOf(const Calculation& calc, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return calc.key() == k; });
}

// The product block (d = s × t, F = f × W, Rise = m × Run, P = V × W): K is 1
// except for the reaction distance, which turns a road speed into distance per
// second: 1.466 ft/s per MPH, and 1/3.6 m/s per KPH.
void productConstant(Calculation& calc) {
    if (calc.key() == "di9")
        calc.K = 1.466;
    else if (calc.key() == "di12")
        calc.K = 0.2777777777777778;
    else
        calc.K = 1;
}

// The grade is typed in percent and worked with as a fraction.
void gradeAsFraction(Calculation& calc) {
    if (calc.key() == "fa4")
        calc.value(1) = calc.value(1) / 100;
}

// The middle slot. For the grade, the fraction is written first and then read
// back from its box and turned into percent, so it passes through the
// four-decimal rounding as a fraction: Rise 1 over Run 3 is 33.33, not 33.3333.
Rule productMiddleSlot() {
    const char* text = "[0] / (K × [2])";
    Expression quotient(text);
    return custom(1, When::Empty, std::string(text) + "; fa4 re-reads box 1 × 100",
                  [quotient](Calculation& calc) {
                      calc.write(1, ResultText(calc.evaluate(quotient)));
                      if (calc.key() == "fa4")
                          calc.write(1, ResultText(TextValue(calc.boxText(1)) * 100));
                      return RuleEnd::EndBlock;
                  });
}

// English keys: weight in lbs times distance in ft is already ft*lbs, so g
// drops out; the metric keys keep g with the mass in kg.
void gToOneForWeightInPounds(Calculation& calc) {
    if (keyIsOneOf(calc, {"ke3", "di5", "df6"}))
        calc.g = 1;
}

// The swerve constant turns a speed, a lateral distance and an acceleration
// factor (a fraction of g) into the distance the swerve takes: 0.366 is
// 1.4667 × √(2 / 32.2) for MPH and ft, 0.1254 is (1 / 3.6) × √(2 / 9.81) for
// KPH and m. A lane change takes twice the distance of a swerve.
void laneChangeConstant(Calculation& calc) {
    const double swerve = calc.metric() ? 0.1254 : 0.366;
    calc.K = calc.key() == "di10" ? 2 * swerve : swerve;
}

} // namespace

std::vector<EquationBlock> timeAndDistance() {
    // clang-format off
    return {
        {{"di1", "ti2"}, {}, {},
         {solve(0, When::Empty, "0.5 × [1] × ([2] + [3])"),
          solve(1, When::Empty, "2 × [0] / ([2] + [3])"),
          solve(2, When::Empty, "2 × [0] / [1] − [3]"),
          solve(3, When::Empty, "2 × [0] / [1] − [2]")}},

        {{"di2", "ti3", "di9", "di12", "df1", "fa4", "mo9"}, {productConstant, gradeAsFraction}, {},
         {solve(0, When::Empty, "[1] × K × [2]"),
          productMiddleSlot(),
          solve(2, When::Empty, "[0] / ([1] × K)")}},

        // Speeds in KPH or MPH, distances in m or ft: the program's own skid constants.
        {{"di3", "di6", "df2", "df8"}, {K(252.8, 30)}, {},
         {solve(0, When::Empty, "[1]² / (K × [2])"),
          solve(1, When::Empty, "√([0] × K × [2])"),
          solve(2, When::Empty, "([1]² / K) / [0]")}},

        // Also the drag factor for an individual wheel, whose rules are these.
        {{"di4", "di7", "df3", "df9"}, {K(252.8, 30)}, {},
         {solve(0, When::EmptyOrResultBox, "[1]² / (K × [2] × ([3] / 100))"),
          solve(1, When::Empty, "√([0] × K × [2] × ([3] / 100))"),
          solve(2, When::Empty, "[1]² / (K × [0] × ([3] / 100))"),
          solve(3, When::Empty, "[1]² / ([0] × K × [2]) × 100")}},

        {{"di5", "di13", "df6", "df17", "ke1", "ke3"}, {gToOneForWeightInPounds}, {},
         {solve(0, When::Empty, "g × [1] × [2] × [3]"),
          solve(1, When::Empty, "[0] / (g × [2] × [3])"),
          solve(2, When::Empty, "[0] / (g × [1] × [3])"),
          solve(3, When::Empty, "[0] / (g × [2] × [1])")}},

        // K is the lateral term's time factor: 0.9 ≈ 2 × √(2 / 9.81) with the
        // lateral distance in m; with ft it becomes 0.9 × √(9.81 / 32.2).
        {{"di8"}, {K(0.9, 0.4968)}, {},
         {solve(0, When::EmptyOrResultBox,
                "[1] × (([5] + [6] + [7]) / ([1] − [2]) + K × √([3] / [4]))"),
          tellAlways("You cannot calculate for that variable")}},

        {{"di10", "di11"}, {laneChangeConstant}, {},
         {solve(0, When::Empty, "K × [1] × √([2] / [3])"),
          solve(1, When::Empty, "([0] / K) / √([2] / [3])"),
          solve(2, When::Empty, "[3] × (([0] / K) / [1])²"),
          solve(3, When::Empty, "[2] / (([0] / K) / [1])²")}},
    };
    // clang-format on
}

} // namespace velquor::blocks
