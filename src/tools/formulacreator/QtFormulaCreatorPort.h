/*
 * Implements the port interface with Qt dialogs opened over a parent window.
 */
#pragma once

#include "tools/formulacreator/FormulaCreatorPort.h"

class QWidget;

namespace velquor::formulacreator {

// The window's own message boxes and file dialog.
class QtFormulaCreatorPort : public FormulaCreatorPort {
public:
    explicit QtFormulaCreatorPort(QWidget* parent) : parent_(parent) {}
    void showMessage(const std::string& text, const std::string& title) override;
    std::optional<std::string> chooseFormulaList(const std::string& title,
                                                 const std::vector<FileFilter>& filters) override;

private:
    // Not owned. It is used as parent at each call, so the widget must still exist then.
    QWidget* parent_;
};

} // namespace velquor::formulacreator
