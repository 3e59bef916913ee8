#pragma once

#include "viewer/RecordBanners.h"
#include "viewerwindow/ViewerPort.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QPushButton;

namespace velquor {

class DrawingPanel;
class FileDrawing;
class QtTextMetrics;

// The calculation file viewer: every record of the file drawn one below the
// other in a scrollable panel, with "Print" (Enter), "Save Image" and
// "Close" (Escape). A record that fails verification opens with a red band naming
// the finding. The drawing is made once, when the window is created; records
// added later appear when the viewer is opened again. The window deletes
// itself when closed: hold it in a QPointer.
class frmViewer : public QWidget {
public:
    frmViewer(const std::string& calcFilePath, const std::string& calcFileName,
              QWidget* parent = nullptr);
    // With the dialogs and messages answered by `port` (tests).
    frmViewer(const std::string& calcFilePath, const std::string& calcFileName, ViewerPort& port,
              QWidget* parent = nullptr);
    ~frmViewer() override;

    const FileDrawing& drawing() const { return *drawing_; }

    // "Print": the report chosen beside the buttons (the worked report, or
    // the classic one) through the print dialog.
    void printReport();
    // "Save Image": the whole drawing to a file the user names, a one-bit
    // bitmap, a PNG or a PDF as its extension says.
    void saveImage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    frmViewer(const std::string& calcFilePath, const std::string& calcFileName, ViewerPort* port,
              QWidget* parent);
    void createControls();
    void renderFile();
    void report(const std::string& failure);
    // The report chosen beside the buttons on `printer`, with a progress bar;
    // its failure, if any. RunCancelled when the user stops it.
    std::optional<std::string> printChosenReport(QPrinter& printer);

    std::string calcFilePath_;
    std::string calcFileName_;
    std::unique_ptr<ViewerPort> ownPort_;
    ViewerPort* port_ = nullptr;
    std::unique_ptr<QtTextMetrics> metrics_;
    std::unique_ptr<FileDrawing> drawing_;
    // The records that failed verification when the window was opened: the
    // drawing and the classic report mark them.
    RecordBanners banners_;
    std::optional<std::string> loadFailure_;

    DrawingPanel* picParent_ = nullptr;
    QComboBox* cboReport_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

} // namespace velquor
