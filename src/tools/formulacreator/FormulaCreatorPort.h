#pragma once

#include "tools/formulacreator/FormulaListFile.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor::formulacreator {

// What the Formula Creator's logic asks of whoever shows it: the window's
// message boxes and file dialog, or a test's script.
class FormulaCreatorPort {
public:
    virtual ~FormulaCreatorPort() = default;
    // A modal message box with an OK button.
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
    // An open-file dialog that also accepts names of files that do not exist
    // yet; nullopt when the user cancels.
    virtual std::optional<std::string>
    chooseFormulaList(const std::string& title, const std::vector<FileFilter>& filters) = 0;
};

} // namespace velquor::formulacreator
