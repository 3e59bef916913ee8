// Fall, pedestrian, rollover and photogrammetry formulas. (The grade key of
// the fall category shares the constant-velocity distance block.)
#include "base/NumberText.h"
#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

#include <cmath>

namespace velquor::blocks {

using namespace rules;
using constants::K;

namespace {

// The downhill takeoff keys: their grade is always used as a negative number
// and shown as a positive one.
bool downhill(const Calculation& calc) {
    return calc.key() == "fa3" || calc.key() == "fa7";
}

// A downhill grade counts as negative, whatever sign was typed.
void makeGradeDownhill(Calculation& calc) {
    if (downhill(calc))
        calc.value(3) = -std::fabs(calc.value(3));
}

// The grade in percent, rounded to four places before a downhill grade is
// turned back into the positive number the user typed.
RuleEnd writeGrade(Calculation& calc) {
    static const Expression grade("100 × ((K × [1] / [0])² − [2]) / [1]");
    long long units = CurrencyUnits(calc.evaluate(grade));
    if (downhill(calc))
        units = -units;
    calc.write(3, FitToBox(CurrencyText(units), static_cast<double>(units) / 10000.0));
    return RuleEnd::EndBlock;
}

// The block works with the squared speed; box 1 is read again for it.
void squareTheSpeed(Calculation& calc) {
    static const Expression square("[1]²");
    calc.value(1) = TextValue(calc.boxText(1));
    calc.value(1) = calc.evaluate(square);
}

// Both map coordinates are written every time, X first.
RuleEnd writeMapPoint(Calculation& calc) {
    static const Expression xm("([4] + [5] × [2] + [6] × [3]) / den");
    static const Expression ym("([9] + [10] × [2] + [11] × [3]) / den");
    calc.write(0, ResultText(calc.evaluate(xm)));
    calc.write(1, ResultText(calc.evaluate(ym)));
    return RuleEnd::EndBlock;
}

} // namespace

// clang-format off
std::vector<EquationBlock> fallPedestrianRolloverPhoto() {
    return {
        {{"fa1", "fa5"}, {K(7.97, 2.73)}, {},
         {solve(0, When::Empty, "K × [1] / √[2]"),
          solve(1, When::Empty, "[0] × √[2] / K"),
          solve(2, When::Empty, "(K × [1] / [0])²")}},

        {{"fa2", "fa6", "fa3", "fa7"}, {K(7.97, 2.73), makeGradeDownhill}, {},
         {solve(0, When::Empty, "K × [1] / √([2] + [1] × ([3] / 100))"),
          tell(1, When::Empty, "Cannot calculate for 'd'"),
          solve(2, When::Empty, "(K × [1] / [0])² − [1] × ([3] / 100)"),
          custom(3, When::Empty, "100 × ((K × [1] / [0])² − [2]) / [1], rounded; negated downhill", writeGrade)}},

        {{"pd1", "pd4"}, {K(3.6, 0.681)}, {},
         {solve(0, When::EmptyOrResultBox, "K × √(2 × [1] × g × [2] / (1 + [1]²))")}},

        {{"pd2", "pd5"}, {K(3.6, 0.681)}, {},
         {solve(0, When::EmptyOrResultBox, "K × √(2 × [1] × g × [2])"),
          solve(1, When::Empty, "([0] / K)² / (2 × g × [2])"),
          solve(2, When::Empty, "([0] / K)² / (2 × g × [1])")}},

        {{"pd3", "pd6"}, {K(3.6, 0.681)}, {},
         {solve(0, When::EmptyOrResultBox, "K × √(2 × [1] × g × (cos(rad([2])) + [1] × sin(rad([2]))) × [3] / (1 + [1]²))")}},

        {{"ro1", "ro2"}, {K(11.28, 3.87)}, {},
         {solve(0, When::EmptyOrResultBox, "K × √([1] × ([2] × [3] / 100 + [4]) / ([2] − [4] × [3] / 100))")}},

        {{"ro3", "ro4"}, {K(3.6, 0.681)}, {},
         {solve(0, When::EmptyOrResultBox, "K × √([1] × [2] × g / [3])"),
          solve(1, When::Empty, "([0] / K)² × ([3] / ([2] × g))"),
          solve(2, When::Empty, "([0] / K)² × ([3] / ([1] × g))"),
          solve(3, When::Empty, "[1] × [2] × g / ([0] / K)²")}},

        {{"ro5"}, {}, {},
         {solve(0, When::Empty, "[1] / (2 × [2])"),
          solve(1, When::Empty, "[0] × 2 × [2]"),
          solve(2, When::Empty, "[1] / (2 × [0])")}},

        // K is 1/127 (metric) or 1/14.9 (English), written out as the tables do.
        {{"ro6", "ro7"}, {K(0.007874015748031496, 0.06711409395973154), squareTheSpeed}, {},
         {solve(0, When::EmptyOrResultBox, "K × [1] / [2]"),
          solve(1, When::Empty, "√([0] × [2] / K)"),
          solve(2, When::Empty, "K × [1] / [0]")}},

        {{"ph1", "ph2"}, {}, {{"den", Expression("[7] × [2] + [8] × [3] + 1")}},
         {custom(0, When::Always, "Xm and Ym over den, both every time", writeMapPoint)}},
    };
}
// clang-format on

} // namespace velquor::blocks
