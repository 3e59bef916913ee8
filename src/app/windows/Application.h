#pragma once

#include <QIcon>

#include <memory>

namespace velquor {

class ApplicationShell;
class SettingsStore;

// Starts the desktop program: answers --version and --help on the terminal,
// otherwise runs the main window until it closes. Returns the exit status.
int RunApplication(int argc, char** argv);

// The two halves of a start, for RunApplication and the start-up benchmark:
// the application's style, names and icon, then the splash, the main window placed,
// restored and shown, and the splash closed again.
void SetUpApplication();
// The program's icon in its drawn sizes, each read when first shown.
QIcon ProgramIcon();
std::unique_ptr<ApplicationShell> ShowMainWindow(SettingsStore& settings);

} // namespace velquor
