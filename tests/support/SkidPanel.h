#pragma once

// The panel the uncertainty tests start from: sp1 (speed from skid marks) in
// metric with d = 22 m and f = 0.7 typed and s to be solved.
#include "uncertainty/FormulaModel.h"

namespace velquor::testing {

inline uncertainty::FormulaState SkidPanel() {
    return {"sp1",
            Units::Metric,
            SpeedMode::MphKph,
            "",
            {{"s", "KPH", "", false}, {"d", "m", "22", false}, {"f", "", "0.7", false}}};
}

} // namespace velquor::testing
