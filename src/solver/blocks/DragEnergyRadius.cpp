// Drag-factor, kinetic-energy and radius formulas. The drag-factor and energy
// keys that share a distance or acceleration block are listed with that block.
#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

namespace velquor::blocks {

using namespace rules;
using constants::K;

std::vector<EquationBlock> dragEnergyRadius() {
    // One rule per line, as the equation tables read.
    // clang-format off
    return {
        // The drag factor for one braking wheel (df3, df9) shares the block of
        // the skid distance with not all wheels braking (di4, di7).

        {{"df4"}, {}, {},
         {solve(0, When::EmptyOrResultBox,
                "([1] − ([3] / [5]) × ([1] − [2])) / (1 − ([4] / [5]) × ([1] − [2]))"),
          tellAlways("Can only calculate for 'fe'")}},

        // Yaw: speed in KPH or MPH, radius in m or ft, super-elevation in percent.
        {{"df7", "df10", "ra2", "ra3"}, {K(11.28, 3.87)}, {},
         {solve(0, When::EmptyOrResultBox, "K × √([1] × ([2] + [3] / 100))"),
          solve(1, When::Empty, "([0] / K)² / ([2] + [3] / 100)"),
          solve(2, When::Empty, "([0] / K)² / [1] − [3] / 100"),
          solve(3, When::Empty, "(([0] / K)² / [1] − [2]) × 100")}},

        // K turns KPH into m/s (1/3.6) or MPH into ft/s. The low-to-high keys
        // swap slots 1 and 2 in their layout, so the same rules serve both.
        {{"df11", "df15", "df12", "df16"}, {K(0.2777777777777778, 1.47)}, {},
         {solve(0, When::EmptyOrResultBox, "K × ([1] − [2]) / (g × [3])"),
          solve(1, When::Empty, "([0] × [3] × g + K × [2]) / K"),
          solve(2, When::Empty, "(K × [1] − [0] × [3] × g) / K"),
          solve(3, When::Empty, "K × ([1] − [2]) / ([0] × g)")}},

        // ke2 works with a mass in kg and energy in joules, so g drops out;
        // ke4 keeps g = 32.2 for a weight in lbs and energy in ft*lbs.
        {{"ke2", "ke4"},
         {[](Calculation& calc) {
             if (calc.key() == "ke2")
                 calc.g = 1;
         }},
         {},
         {solve(0, When::EmptyOrResultBox, "√(2 × g × [1] / [2])"),
          solve(1, When::Empty, "[0]² × [2] / (2 × g)"),
          solve(2, When::Empty, "2 × g × [1] / [0]²")}},

        {{"ra1"}, {}, {},
         {solve(0, When::Empty, "[1]² / (8 × [2]) + [2] / 2"),
          solve(1, When::Empty, "√(8 × [2] × ((2 × [0] − [2]) / 2))"),
          tellAlways("Cannot calculate for 'M'")}},

        {{"ra4"}, {}, {},
         {solve(0, When::Empty, "180 × [1] / (π × [2])"),
          solve(1, When::Empty, "[0] × π × [2] / 180"),
          solve(2, When::Empty, "180 × [1] / (π × [0])")}},
    };
    // clang-format on
}

} // namespace velquor::blocks
