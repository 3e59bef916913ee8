#include "catalogue/records/Families.h"

namespace velquor::records {

std::vector<FormulaRecord> momentumCrushMass() { return {}; }

} // namespace velquor::records
