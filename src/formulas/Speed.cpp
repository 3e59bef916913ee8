/*
 * Hands back an empty formula family, with no formulas or titles.
 */
#include "formulas/Families.h"

namespace velquor::families {

FormulaFamily Speed() {
    return {};
}

} // namespace velquor::families
