#include "app/windows/ApplicationShell.h"

#include "app/logic/CalcFileActions.h"
#include "app/logic/ExternalTools.h"
#include "app/logic/HelpTopics.h"
#include "app/windows/HelpKey.h"
#include "app/windows/HelpWindow.h"
#include "app/logic/SignFile.h"
#include "app/windows/CaseDialog.h"
#include "app/windows/VerifyFileWindow.h"
#include "app/windows/frmAbout.h"
#include "app/windows/frmFormulas.h"
#include "base/AppError.h"
#include "calcfile/CalcFile.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "common/Paths.h"
#include "common/WindowHelpers.h"
#include "settings/RecentFiles.h"
#include "tools/conversions/frmConversions.h"
#include "tools/formulacreator/frmFormulaCreator.h"
#include "tools/friction/frmFriction.h"
#include "viewer/render/ImagePixelSource.h"
#include "viewerwindow/frmViewer.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

#include <filesystem>

namespace velquor {

namespace {

// Shows a window beside the main window, in front, without waiting for it.
void present(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

ApplicationShell::ApplicationShell(SettingsStore& settings)
    : settings_(settings), pictures_(PictureStore::InUserCache()),
      window_(std::make_unique<frmFormulas>(settings)) {
    window_->usePictureStore(pictures_);
    connectTools();
}

ApplicationShell::~ApplicationShell() = default;

void ApplicationShell::connectTools() {
    frmFormulas& w = *window_;
    w.tools.showHelp = [this](int contextNumber) { showHelp(contextNumber); };
    w.tools.showAbout = [this] {
        frmAbout about(window_.get());
        about.exec();
    };
    w.tools.runCalculator = [this] { runCalculator(); };
    w.tools.showFormulaCreator = [this] {
        frmFormulaCreator creator(window_.get());
        creator.exec();
    };
    w.tools.showConversions = [this] {
        if (!conversions_)
            conversions_ = new frmConversions(window_.get());
        present(*conversions_);
    };
    w.tools.showFriction = [this] {
        if (!friction_)
            friction_ = new frmFriction(window_.get());
        present(*friction_);
    };
    w.tools.newOpenFile = [this] { newOpenFile(); };
    w.tools.closeFile = [this] { closeFile(); };
    w.tools.addToFile = [this] { addToFile(); };
    w.tools.viewFile = [this] { viewFile(); };
    w.tools.verifyFile = [this] { verifyFile(); };
    w.tools.signFile = [this] { signFile(); };
    w.tools.showCase = [this] { showCase(); };
    w.tools.openRecentFile = [this](const std::string& path) { openRecentFile(path); };
}

void ApplicationShell::newOpenFile() {
    // The dialog accepts the name of a file that does not exist yet: that is
    // how a new calculation file is made. Opening never overwrites anything.
    QFileDialog dialog(window_.get(), kFileDialogTitle);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QString::fromStdString(QtFileDialogFilter()));
    const QString folder = QString::fromStdString(ReadLastFolder(settings_));
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    std::optional<std::string> chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = CalcFileToOpen(dialog.selectedFiles().first().toStdString());
    openCalcFile(chosen);
}

void ApplicationShell::openRecentFile(const std::string& path) {
    // A recent file that has gone is not made anew under its old name: that
    // would open an empty file where the user expects their calculations.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        ForgetRecentFile(settings_, path);
        ShowMessageBox(window_.get(),
                       QString("%1 is no longer there; it is taken off the recent files.")
                           .arg(QString::fromStdString(path)),
                       "Velquor", QMessageBox::Warning);
        return;
    }
    openCalcFile(path);
}

void ApplicationShell::openCalcFile(const std::optional<std::string>& path) {
    if (NewOpenFile(window_->controller(), *window_, path) && path) {
        RememberRecentFile(settings_, *path);
        RememberLastFolder(settings_, std::filesystem::path(*path).parent_path().string());
    }
    window_->refresh();
}

void ApplicationShell::closeFile() {
    CloseFile(window_->controller());
    window_->refresh();
}

void ApplicationShell::addToFile() {
    FormulasController& controller = window_->controller();
    const FormulaListItem* item = controller.selectedItem();
    if (!item)
        return;
    AddToFile(controller, *window_, ImagePixelSource(FormulaPicture(StoredPictureName(*item))),
              window_->rangesForFile());
    window_->refresh();
}

void ApplicationShell::viewFile() {
    const FormulasController& controller = window_->controller();
    // Each press draws the file as it is now, with the calculations added since.
    if (viewer_)
        viewer_->close();
    viewer_ = new frmViewer(controller.calcFilePath(), controller.calcFileName(), window_.get());
    OpenHelpOnF1(*viewer_, kHelpWorkedReport, [this](int topic) { showHelp(topic); });
    present(*viewer_);
}

void ApplicationShell::verifyFile() {
    const FormulasController& controller = window_->controller();
    // Each press checks the file as it is now; an earlier list is replaced.
    if (verifier_)
        verifier_->close();
    verifier_ =
        new VerifyFileWindow(controller.calcFilePath(),
                             QString::fromStdString(controller.calcFileName()), window_.get());
    verifier_->setAttribute(Qt::WA_DeleteOnClose);
    OpenHelpOnF1(*verifier_, kHelpVerifyFile, [this](int topic) { showHelp(topic); });
    PlaceBesideOpenWindows(*verifier_, *window_);
    present(*verifier_);
}

void ApplicationShell::showCase() {
    const FormulasController& controller = window_->controller();
    // Each press reads the case of the file open now.
    if (case_)
        case_->close();
    case_ = new CaseDialog(
        controller.calcFilePath(), QString::fromStdString(controller.calcFileName()),
        [this](const std::string& text) { window_->showMessage(text, "Case"); }, window_.get());
    case_->setAttribute(Qt::WA_DeleteOnClose);
    PlaceBesideOpenWindows(*case_, *window_);
    present(*case_);
}

void ApplicationShell::signFile() {
    const FormulasController& controller = window_->controller();
    SignCalcFileWithKey(controller.calcFilePath(), controller.calcFileName(), *window_);
    window_->refresh();
}

void ApplicationShell::startUp() {
    // The template every new calculation file is copied from is made when it
    // is missing; a failure here is reported, and tried again on "New/Open",
    // which also remakes a template that is there but damaged.
    try {
        CreateMissingTemplate(TemplatePath());
    } catch (const AppError& error) {
        window_->showMessage(error.report(), "Velquor");
    }
    window_->startUp();
    calculatorCommand_ =
        FindFirstOnPath(KnownCalculators(), qEnvironmentVariable("PATH").toStdString());
    window_->addInAction(frmFormulas::AddIn::Calculator)->setVisible(!calculatorCommand_.empty());
    window_->show();
}

void ApplicationShell::showHelp(int contextNumber) {
    if (!help_) {
        help_ = new HelpWindow(DataDirectory() + "help/", window_.get());
        help_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    help_->showTopic(contextNumber);
}

void ApplicationShell::runCalculator() {
    // Started directly, without a shell, and not waited for.
    if (calculatorCommand_.empty() ||
        !QProcess::startDetached(QString::fromStdString(calculatorCommand_), {}))
        ShowMessageBox(window_.get(),
                       QString("The calculator %1 could not be started.")
                           .arg(QString::fromStdString(calculatorCommand_)),
                       "Velquor", QMessageBox::Warning);
}

} // namespace velquor
