#include "catalogue/records/Families.h"

namespace velquor::records {

std::vector<FormulaRecord> fallPedestrianRolloverPhoto() { return {}; }

} // namespace velquor::records
