#include "formulas/Families.h"

namespace velquor::families {

FormulaFamily DragEnergyRadius() {
    return {};
}

} // namespace velquor::families
