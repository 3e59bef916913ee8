#pragma once

#include "case/CaseData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquor {
class FormulasController;
} // namespace velquor

namespace velquor::cli {

// Opens (or creates from the template) the calculation file for `solve --add-to`,
// as "&New/Open File" does. Throws Failure when the file cannot be used.
void OpenCalculationFileForCli(FormulasController& controller, const std::string& path);
// Presses "Add to File" for the current calculation. Throws Failure when the
// button is not enabled (the calculation wrote no result; `calculationMessage`
// is the last message it showed, empty for none) or when the record could not
// be written. `uncertainty` (JSON) is stored with the calculation when an
// analysis ran; `bindings` (their record filled in as it is stored) and
// `supersedes` (a record this one is solved again for) with the record, in
// its transaction. Returns the new record's number.
std::int64_t AddCalculationForCli(FormulasController& controller,
                                  const std::string& calculationMessage,
                                  const std::optional<std::string>& uncertainty = std::nullopt,
                                  const std::vector<cases::CaseBinding>& bindings = {},
                                  std::optional<std::int64_t> supersedes = std::nullopt);

} // namespace velquor::cli
