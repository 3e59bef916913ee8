// Bicycle formulas, shared by the motorcycle keys of the same formulas. (The
// motorcycle slide-to-stop keys use a speed block.)
#include "base/AppError.h"
#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

#include <cmath>
#include <string>

namespace velquor::blocks {

using namespace rules;
using constants::K;

namespace {

// A cosine this close to 0 stands for a launch straight up (or down): the
// rounded π leaves cos(rad(90)) at about 1.6E-15 instead of 0, which would
// turn the vault formula's division into a speed of hundreds of millions.
constexpr double kZeroCosine = 1e-12;

// The rule `solved`, refused as a division by 0 when the cosine of the angle
// in `angleSlot` is 0.
Rule unlessCosineIsZero(int angleSlot, Rule solved) {
    const Expression cosine("cos(rad([" + std::to_string(angleSlot) + "]))");
    solved.text += "; |" + cosine.source() + "| < 1E-12: Cannot divide a number by 0";
    solved.action = [cosine, solve = std::move(solved.action)](Calculation& calc) {
        if (std::fabs(calc.evaluate(cosine)) < kZeroCosine)
            throw errors::divisionByZero();
        return solve(calc);
    };
    return solved;
}

} // namespace

// clang-format off
std::vector<EquationBlock> bicycleMotorcycle() {
    return {
        // K turns a wheel's circumference per minute into speed: cm/min to KPH
        // (metric) or in/min to MPH (English).
        {{"bi1", "bi5"}, {K(1667, 1056)}, {},
         {solve(0, When::Empty, "([2] / [3]) × [4] × π × [1] / K"),
          solve(1, When::Empty, "[0] × K / (([2] / [3]) × [4] × π)"),
          solve(2, When::Empty, "[0] × K / ([1] × [4] × π) × [3]"),
          solve(3, When::Empty, "[1] × [2] × [4] × π / ([0] × K)"),
          solve(4, When::Empty, "[0] × K / (([2] / [3]) × [1] × π)")}},

        {{"bi2", "bi6", "mc2", "mc6"}, {K(11.28, 3.87)}, {},
         {unlessCosineIsZero(2, solve(0, When::EmptyOrResultBox, "K × √([1]² / (2 × cos(rad([2]))² × ([1] × tan(rad([2])) + [3])))"))}},

        {{"bi3", "bi4", "mc1", "mc5"}, {K(127, 14.9)}, {},
         {solve(0, When::EmptyOrResultBox, "atan([1]² / (K × [2])) × 180 / 3.14159265358979"),
          tellAlways("You can only calculate for 'La'")}},
    };
}
// clang-format on

} // namespace velquor::blocks
