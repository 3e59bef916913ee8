#pragma once

#include <QObject>

#include <memory>
#include <string>

namespace velquor {

class frmFormulas;
class HelpWindow;
class SettingsStore;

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

    std::unique_ptr<frmFormulas> window_;
    HelpWindow* help_ = nullptr;
    std::string calculatorCommand_;
};

} // namespace velquor
