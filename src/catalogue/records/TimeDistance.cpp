#include "catalogue/records/Families.h"

namespace velquor::records {

std::vector<FormulaRecord> timeAndDistance() { return {}; }

} // namespace velquor::records
