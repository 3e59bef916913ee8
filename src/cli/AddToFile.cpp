#include "cli/AddToFile.h"

#include "cli/Args.h"

namespace velquor::cli {

void OpenCalculationFileForCli(FormulasController&, const std::string&) {
    throw Failure("calculation files are not available in this build");
}

void AddCalculationForCli(FormulasController&, UserInterface&) {
    throw Failure("calculation files are not available in this build");
}

} // namespace velquor::cli
