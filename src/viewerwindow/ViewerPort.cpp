#include "viewerwindow/ViewerPort.h"

#include "common/WindowHelpers.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace velquor {

void QtViewerPort::showMessage(const std::string& text, const std::string& title) {
    ShowMessageBox(parent_, QString::fromStdString(text), QString::fromStdString(title),
                   QMessageBox::Information);
}

std::optional<std::string> QtViewerPort::askSaveFileName(const std::string& title,
                                                         const std::string& filter) {
    QFileDialog dialog(parent_, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QString::fromStdString(filter));
    // A name typed without an extension gets the bitmap's; the dialog asks
    // before an existing file is replaced.
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::unique_ptr<QPrinter> QtViewerPort::askPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent_);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

} // namespace velquor
