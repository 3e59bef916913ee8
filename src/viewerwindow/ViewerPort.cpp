/*
 * Answers the viewer's requests with Qt dialogs, converting between standard strings and Qt's. A
 * cancelled dialog comes back as an empty optional or a null pointer.
 */
#include "viewerwindow/ViewerPort.h"

#include "common/SaveDialog.h"
#include "common/WindowHelpers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace velquor {

void QtViewerPort::showMessage(const std::string& text, const std::string& title) {
    ShowMessageBox(parent_, QString::fromStdString(text), QString::fromStdString(title),
                   QMessageBox::Information);
}

std::optional<std::string> QtViewerPort::askSaveFileName(const std::string& title,
                                                         const std::string& filter,
                                                         const std::string& suggested) {
    const std::optional<QString> chosen =
        AskSaveFileName(parent_, QString::fromStdString(title), QString::fromStdString(filter),
                        QString::fromStdString(suggested));
    if (!chosen)
        return std::nullopt;
    return chosen->toStdString();
}

// The dialog edits this printer in place, so the name is suggested before it opens, and the caller
// receives the same object with the user's choices. On cancel the printer is destroyed here.
std::unique_ptr<QPrinter> QtViewerPort::askPrinter(const std::string& suggestedPdf) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    SuggestPdfName(*printer, suggestedPdf);
    QPrintDialog dialog(printer.get(), parent_);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

void SuggestPdfName(QPrinter& printer, const std::string& suggestedPdf) {
    if (suggestedPdf.empty())
        return;
    // For "out/beam.v2.pdf" the document name is "beam.v2", as only the last suffix is removed.
    const QFileInfo file(QString::fromStdString(suggestedPdf));
    // The document's name is what print queues and the dialog's PDF choice
    // show; the file name is kept for "Print to File" while a real printer
    // stays the first choice.
    printer.setDocName(file.completeBaseName());
    // Setting a file name ending in .pdf switches the printer to PDF output, so the format is
    // noted before and put back after.
    const QPrinter::OutputFormat format = printer.outputFormat();
    printer.setOutputFileName(file.absoluteFilePath());
    printer.setOutputFormat(format);
}

} // namespace velquor
