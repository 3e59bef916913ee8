#include "catalogue/records/Families.h"

namespace velquor::records {

std::vector<FormulaRecord> bicycleMotorcycle() { return {}; }

} // namespace velquor::records
