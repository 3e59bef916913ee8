/*
 * Returns no records, so the speed family adds nothing to AllFormulaRecords.
 */
#include "catalogue/records/Families.h"

namespace velquor::records {

std::vector<FormulaRecord> speed() { return {}; }

} // namespace velquor::records
