#include "cli/AddToFile.h"

#include "app/logic/CalcFileActions.h"
#include "app/logic/FormulasController.h"
#include "app/logic/ScriptedUserInterface.h"
#include "cli/Args.h"

namespace velquor::cli {

// The file actions report through message boxes; on the command line their
// one message is the reason of the failure.
void OpenCalculationFileForCli(FormulasController& controller, const std::string& path) {
    ScriptedUserInterface ui;
    if (!NewOpenFile(controller, ui, path))
        throw Failure(ui.messages.empty() ? "cannot open " + path : ui.messages.back().text);
}

} // namespace velquor::cli
