#pragma once

#include <string>

namespace velquor {
class FormulasController;
class UserInterface;
} // namespace velquor

namespace velquor::cli {

// Opens (or creates from the template) the calculation file for `solve --add-to`,
// as "&New/Open File" does. Throws Failure when the file cannot be used.
void OpenCalculationFileForCli(FormulasController& controller, const std::string& path);
// Presses "Add to File" for the current calculation. Throws Failure when the
// record could not be written.
void AddCalculationForCli(FormulasController& controller, UserInterface& ui);

} // namespace velquor::cli
