/*
 * Creates the main window and fills its tool hooks with calls back into the shell, which opens the
 * help window, the about box or an outside calculator. The hooks are set on construction, but the
 * calculator is looked up in startUp(), so that must run before the calculator hook is of use.
 */
#include "app/ApplicationShell.h"

#include "app/ExternalTools.h"
#include "app/HelpWindow.h"
#include "app/frmAbout.h"
#include "app/frmFormulas.h"
#include "common/Paths.h"

#include <QAction>
#include <QMessageBox>
#include <QProcess>

namespace velquor {

ApplicationShell::ApplicationShell(SettingsStore& settings)
    : window_(std::make_unique<frmFormulas>(settings)) {
    connectTools();
}

// Defined here because destroying window_ needs the complete frmFormulas type, which the header
// only declares.
ApplicationShell::~ApplicationShell() = default;

void ApplicationShell::connectTools() {
    frmFormulas& w = *window_;
    w.tools.showHelp = [this](int contextNumber) { showHelp(contextNumber); };
    w.tools.showAbout = [this] {
        frmAbout about(window_.get());
        about.exec();
    };
    w.tools.runCalculator = [this] { runCalculator(); };
}

void ApplicationShell::startUp() {
    window_->startUp();
    calculatorCommand_ = FindFirstOnPath(KnownCalculators(), qEnvironmentVariable("PATH").toStdString());
    window_->addInAction(3)->setVisible(!calculatorCommand_.empty());
    window_->show();
}

void ApplicationShell::showHelp(int contextNumber) {
    if (!help_) {
        help_ = new HelpWindow(DataDirectory() + "help/", window_.get());
        // Closing then only hides the window, so help_ stays valid for the next topic; the main
        // window, its parent, deletes it.
        help_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    help_->showTopic(contextNumber);
}

void ApplicationShell::runCalculator() {
    // Started directly, without a shell, and not waited for.
    if (calculatorCommand_.empty() || !QProcess::startDetached(QString::fromStdString(calculatorCommand_), {}))
        QMessageBox::warning(window_.get(), "Velquor",
                             QString("The calculator %1 could not be started.")
                                 .arg(QString::fromStdString(calculatorCommand_)));
}

} // namespace velquor
