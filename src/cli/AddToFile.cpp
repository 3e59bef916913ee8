#include "cli/AddToFile.h"

#include "app/CalcFileActions.h"
#include "app/FormulasController.h"
#include "app/ScriptedUserInterface.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "cli/Args.h"
#include "viewer/render/ImagePixelSource.h"

namespace velquor::cli {

namespace {

// The file actions report through message boxes; on the command line their
// one message is the reason of the failure.
[[noreturn]] void failWith(const ScriptedUserInterface& ui, const std::string& fallback) {
    throw Failure(ui.messages.empty() ? fallback : ui.messages.back().text);
}

} // namespace

void OpenCalculationFileForCli(FormulasController& controller, const std::string& path) {
    ScriptedUserInterface ui;
    if (!NewOpenFile(controller, ui, path))
        failWith(ui, "cannot open " + path);
}

void AddCalculationForCli(FormulasController& controller, const std::string& calculationMessage) {
    if (!controller.addToFileEnabled()) {
        const std::string why =
            calculationMessage.empty()
                ? "the calculation wrote no result"
                : "the calculation ended with the message \"" + calculationMessage + "\"";
        throw Failure("\"Add to File\" is not enabled: " + why + "; nothing was added to " +
                      controller.calcFilePath());
    }
    const FormulaListItem* item = controller.selectedItem();
    const QImage picture = FormulaPicture(StoredPictureName(*item));
    if (picture.isNull())
        throw Failure("no picture for \"" + item->key + "\"; nothing was added");
    ScriptedUserInterface ui;
    if (!AddToFile(controller, ui, ImagePixelSource(picture)))
        failWith(ui, "the calculation was not added to " + controller.calcFilePath());
}

} // namespace velquor::cli
