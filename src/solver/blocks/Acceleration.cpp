// Acceleration formulas, and the drag-factor and time keys that share their blocks.
#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

namespace velquor::blocks {

using namespace rules;
using constants::K;

std::vector<EquationBlock> acceleration() {
    return {
        {{"ac1", "df5"}, {}, {},
         {solve(0, When::Empty, "g × [1]"),
          solve(1, When::Empty, "[0] / g")}},

        {{"ac2", "ti1"}, {K(1, 1)}, {},
         {solve(0, When::Empty, "([1] − [2]) / (K × [3])"),
          solve(1, When::Empty, "K × [0] × [3] + [2]"),
          solve(2, When::Empty, "[1] − K × [0] × [3]"),
          solve(3, When::Empty, "([1] − [2]) / ([0] × K)")}},

        {{"ac3"}, {}, {},
         {solve(0, When::Empty, "(2 × [1] − 2 × [2] × [3]) / [3]²"),
          solve(1, When::Empty, "[2] × [3] + 0.5 × [0] × [3]²"),
          solve(2, When::Empty, "[1] / [3] − [0] × [3] / 2"),
          tell(3, When::Empty, "You cannot calculate for 't'")}},

        // K is 2 for ac4; 252.8 (metric) or 30 (English) for the drag factor from
        // initial speed, end speed and stopping distance, speeds in KPH or MPH.
        {{"ac4", "df13", "df14"},
         {[](Calculation& calc) { calc.K = calc.key() == "ac4" ? 2 : (calc.metric() ? 252.8 : 30); }},
         {},
         {solve(0, When::Empty, "([1]² − [2]²) / (K × [3])"),
          solve(1, When::Empty, "√(K × [3] × [0] + [2]²)"),
          solve(2, When::Empty, "√([1]² − K × [0] × [3])"),
          solve(3, When::Empty, "([1]² − [2]²) / (K × [0])")}},
    };
}

} // namespace velquor::blocks
