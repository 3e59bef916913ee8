#include "formulas/Families.h"

namespace velquor::families {

FormulaFamily BicycleMotorcycle() {
    return {};
}

} // namespace velquor::families
