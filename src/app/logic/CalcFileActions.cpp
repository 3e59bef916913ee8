/*
 * Turns the window's file commands into calls on the calculation-file functions and reports the
 * outcome to the controller and the user. NewOpenFile opens or creates the file and hands its path
 * to the controller; AddToFile later takes that path back, gathers the panel into a CalculationRow
 * and appends it with the picture. The controller holds the state the commands share, and it
 * learns of an opened file or an added calculation only after the file work has succeeded.
 * Exceptions from that work end in NewOpenFile and AddToFile, where they become one message and a
 * false result.
 */
#include "app/logic/CalcFileActions.h"

#include "app/logic/FormulasController.h"
#include "app/logic/UserInterface.h"
#include "app/logic/Version.h"
#include "base/NumberText.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/EngineErrors.h"
#include "catalogue/Categories.h"
#include "catalogue/PictureNames.h"
#include "common/Paths.h"
#include "formulas/Catalogue.h"
#include "solver/Calculation.h"
#include "viewer/bitmap/SaveBitmap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

namespace velquor {

namespace fs = std::filesystem;

namespace {

std::string fullPath(const std::string& path) {
    // This runs while a failure message is being built inside a catch block, so a file system
    // error must not throw here; the path is then shown as it was given.
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

bool isNotACalcFile(const AppError& error) {
    return error.number() == engine::NotADatabase || error.number() == engine::TableMissing;
}

// Opens the existing file, or makes a new one; says whether it holds records.
bool openOrCreate(const std::string& path, const std::string& templatePath) {
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // existing file and is never taken for a free name.
    if (fs::exists(fs::symlink_status(path)))
        return CountCalcRecords(path) > 0;
    // The template has to be in place first, because the new file is made from it.
    EnsureTemplate(templatePath);
    if (CreateCalcFileIfAbsent(path, templatePath))
        return false;
    // Another program made the file between the look above and now: it is
    // opened and appended to like any existing file.
    return CountCalcRecords(path) > 0;
}

std::string failureReport(const std::exception& failure) {
    // Callers catch std::exception, so the cast recovers an AppError and its own report; any other
    // exception has only what() to offer.
    if (const auto* error = dynamic_cast<const AppError*>(&failure))
        return error->report();
    return failure.what();
}

// The picture as the bytes of a one-bit bitmap file, made in memory.
std::string bitmapBytes(const PixelSource& picture) {
    std::ostringstream bytes;
    SaveBitmap(picture, bytes);
    return bytes.str();
}

} // namespace

std::string QtFileDialogFilter() {
    return "Velquor File (*.vqx);;All Files(*.*)";
}

std::string CalcFileToOpen(const std::string& chosen,
                           const std::function<bool(const std::string&)>& exists) {
    // An empty choice stays empty, which NewOpenFile treats as cancelled, instead of turning into
    // a file called just ".vqx".
    if (chosen.empty() || exists(chosen))
        return chosen;
    const std::string extension = ".vqx";
    const std::string name = std::filesystem::path(chosen).filename().string();
    // The name must be longer than the extension, which keeps the backward comparison inside it
    // and means a bare ".vqx" becomes ".vqx.vqx". Only the name's letters are lowered, so
    // "Case.VQX" matches and is left alone.
    const bool hasIt =
        name.size() > extension.size() &&
        std::equal(extension.rbegin(), extension.rend(), name.rbegin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return hasIt ? chosen : chosen + extension;
}

std::string CalcFileToOpen(const std::string& chosen) {
    return CalcFileToOpen(chosen, [](const std::string& path) {
        // With an error_code a failed lookup gives false instead of throwing, so a path that
        // cannot be examined is handled like a new name.
        std::error_code error;
        return std::filesystem::exists(path, error);
    });
}

std::string TemplatePath() {
    return UserDataDirectory() + kTemplateFileName;
}

bool NewOpenFile(FormulasController& controller, UserInterface& ui,
                 const std::optional<std::string>& chosen, const std::string& templatePath) {
    // The result says that a file is open, not that the chosen one was opened: here the choice is
    // ignored.
    if (controller.fileOpen())
        return true; // "&New/Open File" is disabled while a file is open
    if (!chosen || chosen->empty())
        return false;
    const std::string& path = *chosen;
    bool hasRecords = false;
    try {
        hasRecords = openOrCreate(path, templatePath);
    } catch (const std::exception& failure) {
        // The cast gives null for exceptions of other types, so the pointer is tested before its
        // number is looked at.
        const auto* error = dynamic_cast<const AppError*>(&failure);
        ui.showMessage(error && isNotACalcFile(*error)
                           ? fullPath(path) + " is not a valid Velquor database"
                           : failureReport(failure) + "\n\n" + fullPath(path) + " was not opened.",
                       kAppTitle);
        return false;
    }
    controller.fileOpened(path, fs::path(path).filename().string(), hasRecords);
    return true;
}

void CloseFile(FormulasController& controller) {
    controller.fileClosed();
}

std::string StoredPictureName(const FormulaListItem& item) {
    // A formula may store a larger picture than its icon (the crush profiles).
    const FormulaDefinition* formula = FindFormula(item.key);
    // An unknown key and a formula without a stored picture both fall back to the icon's name.
    if (formula && !formula->storedPicture.name.empty())
        return formula->storedPicture.name;
    return item.iconKey;
}

namespace {

// The panel's boxes with their labels; slots past the panel stay empty.
void fillBoxes(CalculationRow& row, const std::vector<PanelRow>& rows) {
    // The smaller size bounds both index ranges: rows beyond the last box are dropped.
    const std::size_t used = std::min(rows.size(), row.boxes.size());
    for (std::size_t i = 0; i < used; ++i) {
        CalculationBox& box = row.boxes[i];
        box.text = rows[i].text;
        // An empty box keeps the number's initial value, so it is not recorded as whatever
        // TextValue makes of an empty text.
        if (!rows[i].text.empty())
            box.number = TextValue(rows[i].text);
        box.symbol = rows[i].symbol;
        box.unit = rows[i].unit;
        box.description = rows[i].description;
        box.resultBox = !rows[i].enabled;
    }
}

} // namespace

CalcRecord MakeCalcRecord(const std::string& caption, const std::vector<PanelRow>& rows,
                          const std::string& comments, const std::string& pictureBytes) {
    // The record is derived from a CalculationRow, so a temporary one carries the caption, comment
    // and boxes; its other fields, such as formulaKey, keep their defaults.
    CalculationRow row;
    row.caption = caption;
    row.comment = comments;
    fillBoxes(row, rows);
    return FormulasRecordFor(row, pictureBytes);
}

CalculationRow MakeCalculationRow(const FormulasController& controller,
                                  const std::string& storedAtUtc,
                                  const std::optional<std::string>& uncertainty) {
    CalculationRow row;
    // Both this pointer and the category below may be null; the captions are then stored as empty
    // texts.
    const FormulaListItem* item = controller.selectedItem();
    row.formulaKey = controller.selectedKey();
    row.caption = item ? item->caption : std::string();
    const Category* category = FindCategory(controller.category());
    row.category = category ? category->caption : std::string();
    row.units = controller.units();
    row.speedMode = controller.speedMode();
    row.surfaces = controller.surfaces();
    row.programVersion = VersionNumber();
    row.storedAtUtc = storedAtUtc;
    fillBoxes(row, controller.rows());
    // Both lists grow together, so entry i of results belongs to entry i of solvedSlots. Readers
    // of the row, such as recordRow in the Case window, rely on that pairing.
    for (const ComputedResult& result : controller.lastResults()) {
        row.solvedSlots.push_back(result.slot);
        row.results.push_back(result.value);
    }
    row.uncertainty = uncertainty;
    row.comment = controller.comments();
    return row;
}

bool AddToFile(FormulasController& controller, UserInterface& ui, const PixelSource& picture,
               const std::optional<std::string>& uncertainty, const AlsoStore& alsoStore) {
    const FormulaListItem* item = controller.selectedItem();
    // The selected item is needed only for this test: MakeCalculationRow would accept a missing
    // one and give the row an empty caption.
    if (!controller.fileOpen() || !item || !controller.addToFileEnabled())
        return false;
    try {
        // The row and the bitmap are built inside the try, so a failure in making them is reported
        // like a failed append. No clock is read here; the row's time is the constant
        // kStampedWhenStored.
        AppendCalculation(controller.calcFilePath(),
                          MakeCalculationRow(controller, kStampedWhenStored, uncertainty),
                          bitmapBytes(picture), BusyTimeout(), alsoStore);
    } catch (const std::exception& failure) {
        ui.showMessage(failureReport(failure) + "\n\nThe calculation was not added to " +
                           fullPath(controller.calcFilePath()) + ".",
                       kAppTitle);
        return false;
    }
    // This must come after the append: the row takes its comment from the controller, and a failed
    // attempt has to leave that comment in place.
    controller.calculationAdded();
    return true;
}

} // namespace velquor
