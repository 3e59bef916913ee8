#include "formulas/Families.h"

namespace velquor::families {

FormulaFamily MomentumCrushMass() {
    return {};
}

} // namespace velquor::families
