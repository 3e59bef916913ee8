/*
 * Asks for a file name to save under and keeps the dialog's default suffix in step with the chosen
 * filter, by cutting the extension out of the filter's text.
 */
#include "common/SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velquor {

std::string ExtensionOfFilter(const std::string& filter) {
    const std::string start = "(*.";
    const auto from = filter.find(start);
    if (from == std::string::npos)
        return {};
    const auto to = filter.find(')', from);
    if (to == std::string::npos)
        return {};
    // In "PNG Image (*.png)" the start is found at 10 and the bracket at 16, so 16 - 10 - 3 = 3
    // characters are taken from 13: "png".
    const std::string extension = filter.substr(from + start.size(), to - from - start.size());
    return extension == "*" ? std::string() : extension;
}

std::optional<QString> AskSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                       const QString& suggested) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    const auto takeSuffixOf = [&dialog](const QString& chosen) {
        dialog.setDefaultSuffix(QString::fromStdString(ExtensionOfFilter(chosen.toStdString())));
    };
    // filterSelected reports only later choices, so the filter selected at the start is applied by
    // hand.
    takeSuffixOf(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffixOf);
    if (!suggested.isEmpty()) {
        const QFileInfo file(suggested);
        // A bare name has no folder of its own; absolutePath would put it in the current
        // directory.
        if (suggested.contains('/'))
            dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace velquor
