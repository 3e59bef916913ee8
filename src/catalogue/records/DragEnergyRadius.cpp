#include "catalogue/records/Families.h"

namespace velquor::records {

std::vector<FormulaRecord> dragEnergyRadius() { return {}; }

} // namespace velquor::records
