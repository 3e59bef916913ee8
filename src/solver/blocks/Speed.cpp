// Speed formulas, and the motorcycle and crush keys that share their blocks.
//
// Most constants depend on the speed units: "Speed (MPH - KPH)" works in KPH
// or MPH, "Speed (ft/s - m/s)" in m/s or ft/s. The tables below keep the
// program's own digits; they are not all the same approximation of one factor
// (0.682 and 1/1.47 both stand for ft/s to MPH), and each is kept as it is
// so that results match the ones users already have.
#include "base/NumberText.h"
#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace velquor::blocks {

using namespace rules;
using constants::K;
using constants::KBySpeedMode;

namespace {

// m/s to KPH, and ft/s to MPH as 1/1.47; 1 in "Speed (ft/s - m/s)".
constexpr double kKphPerMs = 3.6;
constexpr double kMphPerFts = 0.6802721088435374;
Preparation speedUnitFactor() {
    return KBySpeedMode(kKphPerMs, kMphPerFts, 1, 1);
}

// The same factor with ft/s to MPH rounded to 0.682.
Preparation roundedSpeedUnitFactor() {
    return KBySpeedMode(kKphPerMs, 0.682, 1, 1);
}

// A speed from a skid, v = K × √(d × f), K = √(2g) in the speed unit.
Preparation skidConstant() {
    return KBySpeedMode(15.95, 5.47, 4.43, 8.02);
}

// Accelerating from rest for a time: KPH or MPH per g-second for the road-speed
// keys; sp28 works in m/s or ft/s, so its constant is g itself.
void accelerationTimeConstant(Calculation& calc) {
    if (calc.key() == "sp28")
        calc.K = calc.g;
    else
        calc.K = calc.metric() ? 35.32 : 21.9;
}

// sp6: the combined speed of a skid over several surfaces is the root of the
// sum of the squared surface speeds. A surface box is taken only when its whole
// text is a number; anything else (empty, "-.", "3kg") adds nothing.
RuleEnd combineSurfaceSpeeds(Calculation& calc) {
    // Half to even, as the surfaces prompt counted the rows; rows beyond the
    // panel would add nothing.
    std::optional<double> surfaces = WholeNumber(calc.surfaces());
    double rows = surfaces ? std::nearbyint(*surfaces) : 0;
    int n = static_cast<int>(std::clamp(rows, 0.0, static_cast<double>(calc.numVars())));
    double sum = 0;
    for (int i = 1; i <= n; ++i)
        if (std::optional<double> speed = WholeNumber(calc.boxText(i)))
            sum += *speed * *speed;
    calc.write(0, ResultText(std::sqrt(sum)));
    return RuleEnd::EndBlock;
}

} // namespace

std::vector<EquationBlock> speed() {
    // clang-format off
    return {
        {{"sp1", "sp8", "sp31", "sp32"}, {skidConstant()}, {},
         {solve(0, When::EmptyOrResultBox, "K × √([1] × [2])"),
          solve(1, When::Empty, "([0] / K)² / [2]"),
          solve(2, When::Empty, "([0] / K)² / [1]")}},

        {{"sp2", "sp9", "sp33", "sp13", "sp14", "sp40"}, {speedUnitFactor()},
         {{"q", Expression("([2] + [3] / 100) / (1 − [2] × [3] / 100)")}},
         {solve(0, When::EmptyOrResultBox, "K × √([1] × g × q)"),
          solve(1, When::Empty, "([0] / K)² / (g × q)"),
          stopWith(-1, When::Always, "Cannot calculate for 'f' or 'e'")}},

        {{"sp3"}, {}, {},
         {solve(0, When::EmptyOrResultBox, "([4] × [2] + [5] × [3] − [1] × [3]) / [2]"),
          tellAlways("You can only calculate for 'Sa'")}},

        {{"sp4"}, {}, {},
         {solve(0, When::EmptyOrResultBox, "([3] × [1] + [4] × [2]) / [1]"),
          tellAlways("You can only calculate for 'Sa'")}},

        {{"sp5"}, {}, {},
         {solve(0, When::Empty, "√([1]² + [2]²)"),
          solve(1, When::Empty, "√([0]² − [2]²)"),
          solve(2, When::Empty, "√([0]² − [1]²)")}},

        {{"sp6"}, {}, {},
         {custom(0, When::EmptyOrResultBox, "√(sum of the squared surface speeds)",
                 combineSurfaceSpeeds),
          tellAlways("You can only calculate for 'Sc'")}},

        {{"sp12"}, {}, {},
         {solve(0, When::EmptyOrResultBox, "√([1]² + [2]² − 2 × [1] × [2] × cos(rad([3])))"),
          tellAlways("You can only calculate for 'Sc'")}},

        // The road-speed skid constant, whatever the speed mode: the motorcycle
        // keys share this block outside the speed menus.
        {{"sp7", "sp10", "mc3", "mc4"}, {K(15.95, 5.47)}, {},
         {solve(0, When::EmptyOrResultBox, "K × √([1] × [2] × ([3] / 100))"),
          solve(1, When::Empty, "([0] / K)² / ([2] × ([3] / 100))"),
          solve(2, When::Empty, "([0] / K)² / ([1] × ([3] / 100))"),
          solve(3, When::Empty, "([0] / K)² / ([1] × [2]) × 100")}},

        // The same skid in m/s or ft/s, with g itself: v = √(2 g d f n).
        {{"sp34"}, {K(2, 2)}, {},
         {solve(0, When::EmptyOrResultBox, "√(K × g × [1] × [2] × ([3] / 100))"),
          solve(1, When::Empty, "[0]² / (g × K × [2] × ([3] / 100))"),
          solve(2, When::Empty, "[0]² / (K × g × [1] × ([3] / 100))"),
          solve(3, When::Empty, "[0]² / ([1] × [2] × g × K) × 100")}},

        {{"sp11", "sp21", "sp28"}, {accelerationTimeConstant}, {},
         {solve(0, When::Empty, "[1] × K × [2]"),
          solve(1, When::Empty, "[0] / (K × [2])"),
          solve(2, When::Empty, "[0] / ([1] × K)")}},

        // Metric energy in joules over mass in kg needs no g; English energy in
        // ft*lbs over weight in lbs does.
        {{"sp15", "sp22", "sp29", "sp30"}, {roundedSpeedUnitFactor(), constants::gToOneInMetric()},
         {{"u", Expression("[0]² / K²")}},
         {solve(0, When::EmptyOrResultBox, "K × √(2 × g × [1] / [2])"),
          solve(1, When::Empty, "u × [2] / (2 × g)"),
          solve(2, When::Empty, "2 × g × [1] / u")}},

        {{"sp16", "sp23", "sp35"}, {speedUnitFactor()}, {},
         {solve(0, When::Empty, "[1] − K × ([2] × [3])"),
          solve(1, When::Empty, "K × ([2] × [3]) + [0]"),
          solve(2, When::Empty, "([1] − [0]) / (K × [3])"),
          solve(3, When::Empty, "([1] − [0]) / ([2] × K)")}},

        {{"sp17", "sp24", "sp36"}, {roundedSpeedUnitFactor()}, {},
         {solve(0, When::Empty, "K × ([1] / [2] − [3] × [2] / 2)"),
          solve(1, When::Empty, "([0] / K + [3] × [2] / 2) × [2]"),
          tell(2, When::Empty, "You cannot calculate for 't'"),
          solve(3, When::Empty, "(2 / [2]) × ([1] / [2] − [0] / K)")}},

        // Squared speeds: 12.96 = 3.6², 0.46277014207043365 = (1/1.47)².
        {{"sp18", "sp25", "sp37"}, {KBySpeedMode(12.96, 0.46277014207043365, 1, 1)}, {},
         {solve(0, When::Empty, "√([1]² − 2 × [2] × [3] × K)"),
          solve(1, When::Empty, "√(2 × [3] × [2] × K + [0]²)"),
          solve(2, When::Empty, "([1]² − [0]²) / (2 × [3] × K)"),
          solve(3, When::Empty, "([1]² − [0]²) / (2 × [2] × K)")}},

        {{"sp19", "sp26", "sp38"}, {speedUnitFactor()}, {},
         {solve(0, When::Empty, "(2 × [1] / [2]) × K − [3]"),
          solve(1, When::Empty, "[2] × ([0] + [3]) / (2 × K)"),
          solve(2, When::Empty, "2 × [1] / ([0] + [3]) × K"),
          solve(3, When::Empty, "(2 × [1] / [2]) × K − [0]")}},

        {{"sp20", "sp27", "sp39"}, {speedUnitFactor()}, {},
         {solve(0, When::Empty, "K × ([1] / [2])"),
          solve(1, When::Empty, "[0] × [2] / K"),
          solve(2, When::Empty, "K × ([1] / [0])")}},

        // Offered only in road speeds (and in "Damage/Crush"), so the speed mode
        // plays no part. Metric mass in kg needs no g; English weight in lbs does.
        {{"sp41", "sp42", "da9", "da10"},
         {K(kKphPerMs, kMphPerFts), constants::gToOneInMetric()}, {},
         {solve(0, When::Empty, "K × √(2 × [1] × g / [2])"),
          solve(1, When::Empty, "([0] / K)² × ([2] / (2 × g))"),
          solve(2, When::Empty, "(K / [0])² × (2 × [1] × g)")}},
    };
    // clang-format on
}

} // namespace velquor::blocks
