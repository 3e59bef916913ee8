/*
 * Carries out the file commands of the main window: opening or creating a calculation file,
 * closing it, and adding the current calculation as a record. The controller holds the open file's
 * path and state; the functions here do the disk work first and tell the controller only once it
 * has succeeded. Failures arrive as exceptions and end here as one message and a false result. An
 * added record travels from the panel rows and a bitmap written to a temporary file, through
 * MakeCalcRecord, to AppendCalcRecord.
 */
#include "app/CalcFileActions.h"

#include "app/FormulasController.h"
#include "app/UserInterface.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "catalogue/PictureNames.h"
#include "common/Paths.h"
#include "solver/Calculation.h"
#include "viewer/bitmap/SaveBitmap.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velquor {

namespace fs = std::filesystem;

namespace {

// The keys whose stored picture is the large "P" picture, not the icon.
constexpr const char* kLargePictureKeys[] = {"da5", "da6", "da7", "da8"};

// Labels written empty are stored as a single blank, so that they differ
// from the null of a slot that was never written.
std::string labelOrBlank(const std::string& text) {
    return text.empty() ? " " : text;
}

// What the program stores after the bitmap bytes (readers ignore it).
constexpr char kPictureFiller = ' ';

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // Inserting a stream buffer that yields no characters sets the fail bit, so an empty file is
    // refused just like one that can't be opened.
    if (!file || !(bytes << file.rdbuf()))
        throw AppError(errors::PathFileAccess, "Path/File access error ('" + path + "')");
    return bytes.str();
}

std::string fullPath(const std::string& path) {
    std::error_code error;
    // Used for messages only, so a failure to resolve falls back to the path as given. The
    // normalising is purely textual and doesn't follow links.
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

bool isNotACalcFile(const AppError& error) {
    // A database that lacks the expected table counts as a foreign file too, not only a file that
    // is no database at all.
    return error.number() == engine::NotADatabase || error.number() == engine::TableMissing;
}

// Opens the existing file, or makes a new one; says whether it holds records.
bool openOrCreate(const std::string& path, const std::string& templatePath) {
    // symlink_status looks at the link itself, so a dangling link counts as existing and is
    // opened, rather than having a new file created through it.
    if (fs::exists(fs::symlink_status(path)))
        return CountCalcRecords(path) > 0;
    EnsureTemplate(templatePath);
    CreateCalcFile(path, templatePath);
    return false;
}

std::string failureReport(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const AppError*>(&failure))
        return error->report();
    return failure.what();
}

std::string writePicture(const PixelSource& picture, const std::string& path) {
    std::error_code ignored;
    fs::remove(path, ignored); // a left-over of an earlier run
    SaveBitmap(picture, path);
    // The filler is part of the returned bytes, so a bitmap file of 1000 bytes gives a string of
    // 1001.
    return readWholeFile(path) + kPictureFiller;
}

} // namespace

std::string QtFileDialogFilter() {
    return "Velquor File (*.vqx);;All Files(*.*)";
}

std::string TemplatePath() {
    return UserDataDirectory() + kTemplateFileName;
}

bool NewOpenFile(FormulasController& controller, UserInterface& ui,
                 const std::optional<std::string>& chosen, const std::string& templatePath) {
    if (controller.fileOpen())
        return true; // "&New/Open File" is disabled while a file is open
    if (!chosen || chosen->empty())
        return false;
    const std::string& path = *chosen;
    bool hasRecords = false;
    // The controller hears of the file only after this block, so a failed open leaves its state as
    // it was.
    try {
        hasRecords = openOrCreate(path, templatePath);
    } catch (const std::exception& failure) {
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
    const bool large = std::any_of(std::begin(kLargePictureKeys), std::end(kLargePictureKeys),
                                   [&](const char* key) { return item.key == key; });
    // For example, "da5" gives "DA5P", while a key outside the list gives the item's own icon key.
    return large ? UpperCase(item.key) + "P" : item.iconKey;
}

std::string TempPicturePath(const std::string& directory, int n) {
    return directory + "~tmppic" + std::to_string(n) + ".bmp";
}

CalcRecord MakeCalcRecord(const std::string& caption, const std::vector<PanelRow>& rows,
                          const std::string& comments, const std::string& pictureBytes) {
    CalcRecord record;
    record.equation = pictureBytes;
    // Counts the bytes as handed in, so for AddToFile the filler after the bitmap is included.
    record.equationSize = std::to_string(pictureBytes.size());
    record.equationDescription = caption;
    record.comments = comments; // an empty box stores a zero-length text
    // Rows beyond the record's slots are dropped, and slots beyond the rows keep their null
    // fields.
    const std::size_t used = std::min(rows.size(), record.storedSlots.size());
    for (std::size_t i = 0; i < used; ++i) {
        StoredSlot& slot = record.storedSlots[i];
        slot.variable = labelOrBlank(rows[i].symbol);
        if (!rows[i].text.empty())
            slot.value = rows[i].text; // an empty box stays null
        slot.meas = labelOrBlank(rows[i].unit);
        slot.description = labelOrBlank(rows[i].description);
    }
    return record;
}

bool AddToFile(FormulasController& controller, UserInterface& ui, const PixelSource& picture,
               const std::string& tempDirectory) {
    const FormulaListItem* item = controller.selectedItem();
    // These cases return false without a message; only a failure during the work below is shown to
    // the user.
    if (!controller.fileOpen() || !item || !controller.addToFileEnabled())
        return false;
    const int n = controller.nextTempPictureNumber();
    try {
        // Thrown inside the try so that a missing directory is reported in the same way as a
        // failed write.
        if (tempDirectory.empty())
            throw AppError(errors::PathNotFound, "Path not found (no temporary directory)");
        // The picture is written and read back in full before the append, so a picture failure
        // leaves the calculation file untouched.
        const std::string pictureBytes = writePicture(picture, TempPicturePath(tempDirectory, n));
        AppendCalcRecord(
            controller.calcFilePath(),
            MakeCalcRecord(item->caption, controller.rows(), controller.comments(), pictureBytes));
    } catch (const std::exception& failure) {
        ui.showMessage(failureReport(failure) + "\n\nThe calculation was not added to " +
                           fullPath(controller.calcFilePath()) + ".",
                       kAppTitle);
        return false;
    }
    // Reached only when the record has been appended, so the controller never counts a failed
    // attempt as added.
    controller.calculationAdded();
    return true;
}

bool AddToFile(FormulasController& controller, UserInterface& ui, const PixelSource& picture) {
    return AddToFile(controller, ui, picture, RunTempDirectory());
}

} // namespace velquor
