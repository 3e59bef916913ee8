#include "formulas/Families.h"

namespace velquor::families {

FormulaFamily FallPedestrianRolloverPhoto() {
    return {};
}

} // namespace velquor::families
