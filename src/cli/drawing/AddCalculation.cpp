// "Add to File" from the command line: the stored calculation carries the
// formula's picture, so this part belongs to the program that draws.
#include "app/logic/CalcFileActions.h"
#include "app/logic/FormulasController.h"
#include "app/logic/ScriptedUserInterface.h"
#include "case/CaseTables.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "cli/AddToFile.h"
#include "cli/Args.h"
#include "viewer/render/ImagePixelSource.h"

namespace velquor::cli {

// Stores the controller's current calculation in its open file, with the case data that belongs to
// it. The returned row id is set only inside the callback below, so a call with no bindings and no
// superseded record returns 0 after a successful store.
std::int64_t AddCalculationForCli(FormulasController& controller,
                                  const std::string& calculationMessage,
                                  const std::optional<std::string>& uncertainty,
                                  const std::vector<cases::CaseBinding>& bindings,
                                  std::optional<std::int64_t> supersedes) {
    // Checked before the picture is drawn or the file touched, so the error can say why there is
    // nothing to store: the calculation's own message, or the lack of a result when that message
    // is empty.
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
    std::int64_t stored = 0;
    // The new row's id is known only once AddToFile calls back with the row, so the bindings are
    // copied here and each copy gets that id as its record. The supersession needs the same id as
    // its newer side.
    AlsoStore alsoStore = [&](sqlite::Connection& db, const CalculationRow& row) {
        stored = row.formulasRowId;
        std::vector<cases::CaseBinding> own = bindings;
        for (cases::CaseBinding& b : own)
            b.record = stored;
        cases::AppendBindings(db, own);
        if (supersedes)
            cases::AppendSupersession(db, {*supersedes, stored, ""});
    };
    // Without case data an empty callback is passed, so a plain calculation writes no case tables
    // from here.
    const bool withCase = !bindings.empty() || supersedes;
    if (!AddToFile(controller, ui, ImagePixelSource(picture), uncertainty,
                   withCase ? alsoStore : AlsoStore()))
        throw Failure(ui.messages.empty()
                          ? "the calculation was not added to " + controller.calcFilePath()
                          : ui.messages.back().text);
    return stored;
}

} // namespace velquor::cli
