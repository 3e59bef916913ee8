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
    // The save-file dialog; nullopt when the user cancels. `filter` is in Qt's
    // form ("Bitmap (*.bmp);;All Files(*.*)").
    virtual std::optional<std::string> askSaveFileName(const std::string& title,
                                                       const std::string& filter) = 0;
    // The print dialog; the printer as the user set it up (a PDF file is one
    // choice), or nullptr when the user cancels.
    virtual std::unique_ptr<QPrinter> askPrinter() = 0;
};

// The real dialogs, parented to the viewer window.
class QtViewerPort : public ViewerPort {
public:
    explicit QtViewerPort(QWidget* parent) : parent_(parent) {}
    void showMessage(const std::string& text, const std::string& title) override;
    std::optional<std::string> askSaveFileName(const std::string& title,
                                               const std::string& filter) override;
    std::unique_ptr<QPrinter> askPrinter() override;

private:
    QWidget* parent_;
};

} // namespace velquor
