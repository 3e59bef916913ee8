#include "viewerwindow/frmViewer.h"

#include "base/AppError.h"
#include "common/OutputTemporaries.h"
#include "common/ProgressWindow.h"
#include "common/WindowHelpers.h"
#include "viewer/FileDrawing.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/SaveImageChoice.h"
#include "viewer/render/DrawingExport.h"
#include "viewer/render/DrawingImage.h"
#include "report/render/ReportPrinter.h"
#include "viewerwindow/DrawingPanel.h"
#include "report/render/WorkedReportPrinter.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>

#include <exception>

namespace velquor {

namespace {

constexpr const char* kTitle = "Velquor";
// The reports "Print" offers, in the order of the choice.
constexpr const char* kWorkedReport = "Worked report";
constexpr const char* kClassicReport = "Classic report";

// The hourglass while the file is read, drawn or printed.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    // The focused button takes Enter; elsewhere in the window Enter prints.
    button->setAutoDefault(true);
    return button;
}

} // namespace

frmViewer::frmViewer(const std::string& calcFilePath, const std::string& calcFileName,
                     QWidget* parent)
    : frmViewer(calcFilePath, calcFileName, nullptr, parent) {}

frmViewer::frmViewer(const std::string& calcFilePath, const std::string& calcFileName,
                     ViewerPort& port, QWidget* parent)
    : frmViewer(calcFilePath, calcFileName, &port, parent) {}

frmViewer::frmViewer(const std::string& calcFilePath, const std::string& calcFileName,
                     ViewerPort* port, QWidget* parent)
    : QWidget(parent, Qt::Window), calcFilePath_(calcFilePath), calcFileName_(calcFileName) {
    if (!port) {
        ownPort_ = std::make_unique<QtViewerPort>(this);
        port = ownPort_.get();
    }
    port_ = port;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(kTitle));
    KeepOnScreenWhenShown(*this);
    createControls();
    setMinimumSize(TwipsToPixels(ViewerMinimumWidth(), this),
                   TwipsToPixels(ViewerMinimumHeight(), this));
    resize(TwipsToPixels(kViewerDesignWidth, this), TwipsToPixels(kViewerDesignHeight, this));
    CenterForm(*this);
    renderFile();
}

frmViewer::~frmViewer() = default;

void frmViewer::createControls() {
    picParent_ = new DrawingPanel(this);
    cboReport_ = new QComboBox(this);
    cboReport_->setObjectName(QStringLiteral("cboReport"));
    cboReport_->addItem(QString::fromUtf8(kWorkedReport));
    cboReport_->addItem(QString::fromUtf8(kClassicReport));
    // The worked report for files whose calculations can be worked out again;
    // a file of records stored without calculation rows prints as it always did.
    cboReport_->setCurrentIndex(worked::HasCalculationRows(calcFilePath_) ? 0 : 1);
    cmdPrint_ = makeButton(this, "cmdPrint", "Print");
    cmdPrint_->setDefault(true);
    cmdSave_ = makeButton(this, "cmdSave", "Save Image");
    cmdClose_ = makeButton(this, "cmdClose", "Close");
    connect(cmdPrint_, &QPushButton::clicked, this, &frmViewer::printReport);
    connect(cmdSave_, &QPushButton::clicked, this, &frmViewer::saveImage);
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(picParent_, cboReport_);
    setTabOrder(cboReport_, cmdPrint_);
    setTabOrder(cmdPrint_, cmdSave_);
    setTabOrder(cmdSave_, cmdClose_);
    picParent_->setFocus();
}

void frmViewer::renderFile() {
    WaitCursor wait;
    metrics_ = std::make_unique<QtTextMetrics>(ViewerFont(), *picParent_->viewport());
    banners_ = worked::VerificationBanners(calcFilePath_);
    FileDrawingResult result =
        DrawCalcFile(calcFilePath_, *metrics_, banners_, worked::ViewerCaseLines(calcFilePath_));
    drawing_ = std::make_unique<FileDrawing>(std::move(result.drawing));
    // Reported once the window is on screen, over what was drawn before it.
    loadFailure_ = result.failure;
    picParent_->setDrawing(*drawing_, *metrics_);
}

void frmViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loadFailure_) {
        const std::string failure = *loadFailure_;
        loadFailure_.reset();
        QMetaObject::invokeMethod(
            this, [this, failure] { report(failure); }, Qt::QueuedConnection);
    }
}

void frmViewer::report(const std::string& failure) {
    port_->showMessage(failure, kTitle);
}

void frmViewer::printReport() {
    std::unique_ptr<QPrinter> printer = port_->askPrinter(NamedAfterCalcFile(calcFilePath_, "pdf"));
    if (!printer)
        return;
    try {
        // A report printed to a file is written under a temporary name, so
        // that a run cancelled part-way leaves nothing under the name chosen.
        std::optional<PendingOutput> file;
        if (!printer->outputFileName().isEmpty()) {
            file.emplace(printer->outputFileName().toStdString());
            printer->setOutputFileName(QString::fromStdString(file->path()));
        }
        const std::optional<std::string> failure = printChosenReport(*printer);
        // A report that stopped early is kept as far as it went, and the
        // failure said.
        if (file)
            file->commit();
        if (failure)
            report(*failure);
    } catch (const RunCancelled&) {
        if (printer->outputFileName().isEmpty())
            printer->abort(); // nothing more goes to the printer
    } catch (const std::exception& e) {
        report(e.what());
    }
}

std::optional<std::string> frmViewer::printChosenReport(QPrinter& printer) {
    WaitCursor wait;
    ProgressWindow progress(this, QStringLiteral("Printing the report…"));
    // Checked again as it is printed: the head on the paper is the file's at
    // this moment, not when the window drew it.
    if (cboReport_->currentIndex() == 0)
        return worked::PrintWorkedReport(printer, calcFilePath_, calcFileName_,
                                         &progress.progress());
    return worked::PrintClassicReport(printer, calcFilePath_, calcFileName_, &progress.progress());
}

void frmViewer::saveImage() {
    const auto path = port_->askSaveFileName(kSaveImageTitle, SaveImageFilter(),
                                             NamedAfterCalcFile(calcFilePath_, "bmp"));
    if (!path)
        return;
    std::optional<std::string> cut;
    try {
        {
            WaitCursor wait;
            ProgressWindow progress(this, QStringLiteral("Saving the image…"));
            cut = SaveDrawingImage(*drawing_, ViewerFont(), metrics_->dpi(),
                                   picParent_->surfaceWidth(), *path, &progress.progress());
        }
        // A drawing larger than an image may be is saved cut, and the user told.
        if (cut)
            report(*cut);
    } catch (const RunCancelled&) {
        // Nothing was put in place; the window goes on as before.
    } catch (const AppError& e) {
        report(e.report());
    } catch (const std::exception& e) {
        report(e.what());
    }
}

void frmViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const ViewerGeometry g =
        LayoutViewerWindow(PixelsToTwips(width(), this), PixelsToTwips(height(), this));
    PlaceTwips(picParent_, g.panel);
    PlaceTwips(cboReport_, g.reportChoice);
    PlaceTwips(cmdPrint_, g.print);
    PlaceTwips(cmdSave_, g.save);
    PlaceTwips(cmdClose_, g.close);
}

void frmViewer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdPrint_->click();
        return;
    case Qt::Key_Escape:
        // Escape leaves the window as it leaves any other; saving is asked for by name.
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace velquor
