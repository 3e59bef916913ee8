#pragma once

#include <memory>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace velquor {

// What the viewer asks of the desktop: messages, the save dialog of
// "Save Image" and the print dialog. The window answers with real dialogs;
// tests answer with a recorder.
class ViewerPort {
public:
    virtual ~ViewerPort() = default;
    // A modal message box with an OK button.
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
    // The save-file dialog, opened at `suggested` (a folder and a name); nullopt
    // when the user cancels. `filter` is in Qt's form ("Bitmap (*.bmp);;All
    // Files(*.*)"); a name typed without an extension gets the chosen filter's.
    virtual std::optional<std::string> askSaveFileName(const std::string& title,
                                                       const std::string& filter,
                                                       const std::string& suggested) = 0;
    // The print dialog; the printer as the user set it up (a PDF file is one
    // choice, offered as `suggestedPdf`), or nullptr when the user cancels.
    virtual std::unique_ptr<QPrinter> askPrinter(const std::string& suggestedPdf) = 0;
};

// The real dialogs, parented to the viewer window.
class QtViewerPort : public ViewerPort {
public:
    explicit QtViewerPort(QWidget* parent) : parent_(parent) {}
    void showMessage(const std::string& text, const std::string& title) override;
    std::optional<std::string> askSaveFileName(const std::string& title, const std::string& filter,
                                               const std::string& suggested) override;
    std::unique_ptr<QPrinter> askPrinter(const std::string& suggestedPdf) override;

private:
    QWidget* parent_;
};

// Offers `suggestedPdf` as the printer's document and PDF file name, leaving
// its output (a printer or a file) as it was.
void SuggestPdfName(QPrinter& printer, const std::string& suggestedPdf);

} // namespace velquor
