// "Add to File" from the command line: the stored calculation carries the
// formula's picture, so this part belongs to the program that draws.
#include "app/logic/CalcFileActions.h"
#include "app/logic/FormulasController.h"
#include "app/logic/ScriptedUserInterface.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "cli/AddToFile.h"
#include "cli/Args.h"
#include "viewer/render/ImagePixelSource.h"

namespace velquor::cli {

void AddCalculationForCli(FormulasController& controller, const std::string& calculationMessage,
                          const std::optional<std::string>& uncertainty) {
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
    if (!AddToFile(controller, ui, ImagePixelSource(picture), uncertainty))
        throw Failure(ui.messages.empty()
                          ? "the calculation was not added to " + controller.calcFilePath()
                          : ui.messages.back().text);
}

} // namespace velquor::cli
