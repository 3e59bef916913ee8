#pragma once

#include "app/windows/PictureStore.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>

namespace velquor {

class frmConversions;
class frmFormulas;
class frmFriction;
class frmViewer;
class HelpWindow;
class SettingsStore;
class VerifyFileWindow;
class CaseDialog;

// Owns the main window and connects it to the secondary windows and outside
// programs: help, about box, add-ins, tool windows. Tool windows are created
// on first use.
class ApplicationShell : public QObject {
    Q_OBJECT
public:
    explicit ApplicationShell(SettingsStore& settings);
    ~ApplicationShell() override;

    // Start-up: places the window, restores the stored choices, looks for a
    // calculator, and shows the window.
    void startUp();
    frmFormulas& window() { return *window_; }
    const std::string& calculatorCommand() const { return calculatorCommand_; }

private:
    void connectTools();
    void showHelp(int contextNumber);
    void runCalculator();
    void newOpenFile();
    void openRecentFile(const std::string& path);
    // Opens (or makes) the calculation file; one that opened becomes the
    // first recent file and its folder the dialogs' next start.
    void openCalcFile(const std::optional<std::string>& path);
    void closeFile();
    void addToFile();
    void viewFile();
    void verifyFile();
    void signFile();
    void showCase();

    SettingsStore& settings_;
    PictureStore pictures_; // outlives the window, whose list uses it
    std::unique_ptr<frmFormulas> window_;
    HelpWindow* help_ = nullptr;
    // Tool windows are created on first use and shown without blocking the
    // main window; the viewer deletes itself when closed.
    frmConversions* conversions_ = nullptr;
    frmFriction* friction_ = nullptr;
    QPointer<frmViewer> viewer_;
    QPointer<VerifyFileWindow> verifier_;
    QPointer<CaseDialog> case_;
    std::string calculatorCommand_;
};

} // namespace velquor
