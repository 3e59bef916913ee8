#pragma once

#include "calcfile/CalcRecord.h"
#include "calcfile/CalculationRow.h"
#include "calcfile/CalculationTable.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

class FormulasController;
class PixelSource;
class UserInterface;
struct FormulaListItem;
struct PanelRow;

// The open-file dialog of "&New/Open File": its title, and its filter in the
// program's own form and in the form Qt's file dialog takes.
inline constexpr char kFileDialogTitle[] = "New/Open";
inline constexpr char kFileDialogFilter[] = "Velquor File (*.vqx)|*.vqx|All Files(*.*)|*.*";
std::string QtFileDialogFilter(); // "Velquor File (*.vqx);;All Files(*.*)"

// The file "&New/Open File" opens for the name the user chose: a file that
// is there, as it is; a new name that does not end in ".vqx" (in any case)
// gets it, so "case" becomes "case.vqx", the file the dialog lists next time.
std::string CalcFileToOpen(const std::string& chosen,
                           const std::function<bool(const std::string&)>& exists);
std::string CalcFileToOpen(const std::string& chosen); // asks the file system

// Where the template lives: hidden in the per-user data directory.
std::string TemplatePath();

// "&New/Open File" once the dialog has returned `chosen` (nullopt when the
// user cancelled): opens the file when it is a calculation file, creates it
// from the template when it does not exist. Any failure is reported in one
// message and leaves no file open. Returns whether a file is open now.
bool NewOpenFile(FormulasController& controller, UserInterface& ui,
                 const std::optional<std::string>& chosen,
                 const std::string& templatePath = TemplatePath());

// "&Close File".
void CloseFile(FormulasController& controller);

// The name of the picture that stores the formula of `item`: the crush-energy
// formulas "da5".."da8" store their large "DA5P".."DA8P" pictures, every
// other formula the picture of its list icon.
std::string StoredPictureName(const FormulaListItem& item);

// The record "Add to File" appends for the panel `rows` (slots 0 to NumVars).
CalcRecord MakeCalcRecord(const std::string& caption, const std::vector<PanelRow>& rows,
                          const std::string& comments, const std::string& pictureBytes);

// The calculation row "Add to File" stores beside the record: the formula,
// system and speed mode, the program's version, the time `storedAtUtc`, every
// box with the number read from it, the results the last "Calculate" wrote in
// full precision, the comment and `uncertainty` (JSON) when an analysis ran.
CalculationRow MakeCalculationRow(const FormulasController& controller,
                                  const std::string& storedAtUtc,
                                  const std::optional<std::string>& uncertainty = std::nullopt);

// "Add to File" (`cmdFile`): makes `picture` into a one-bit bitmap in memory
// and appends the current calculation with it to the open file, the record
// and its calculation row (MakeCalculationRow) in one transaction
// (AppendCalculation). On success the comment is cleared, "View File"
// enabled and "Add to File" disabled. On failure one message names the file
// and the reason; nothing is written, the comment is kept and "Add to File"
// stays enabled so the user can try again. While "Add to File" is disabled
// (no result of the panel as it stands) nothing happens. Returns whether the
// record was added.
// `alsoStore` as AppendCalculation's.
bool AddToFile(FormulasController& controller, UserInterface& ui, const PixelSource& picture,
               const std::optional<std::string>& uncertainty = std::nullopt,
               const AlsoStore& alsoStore = {});

} // namespace velquor
