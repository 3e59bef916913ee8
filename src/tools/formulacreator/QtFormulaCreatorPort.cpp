/*
 * Shows the message boxes and the list file dialog with Qt, converting between std::string and
 * QString on the way in and out.
 */
#include "tools/formulacreator/QtFormulaCreatorPort.h"

#include "common/WindowHelpers.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace velquor::formulacreator {

void QtFormulaCreatorPort::showMessage(const std::string& text, const std::string& title) {
    ShowMessageBox(parent_, QString::fromStdString(text), QString::fromStdString(title));
}

std::optional<std::string>
QtFormulaCreatorPort::chooseFormulaList(const std::string& title,
                                        const std::vector<FileFilter>& filters) {
    QFileDialog dialog(parent_, QString::fromStdString(title));
    // An open dialog that also takes a new name: "New" names a list that
    // the first "Save" creates.
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added to a typed name that has no suffix: "beams" becomes "beams.fc".
    dialog.setDefaultSuffix("fc");
    QStringList nameFilters;
    for (const FileFilter& f : filters)
        nameFilters << QString::fromStdString(f.label + " (" + f.pattern + ")");
    dialog.setNameFilters(nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Turns the first selected name into bytes in the encoding Qt uses for file names, which need
    // not be the UTF-8 that fromStdString() reads.
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

} // namespace velquor::formulacreator
