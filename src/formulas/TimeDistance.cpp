#include "formulas/Families.h"

namespace velquor::families {

FormulaFamily TimeDistance() {
    return {};
}

} // namespace velquor::families
