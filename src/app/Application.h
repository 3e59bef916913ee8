#pragma once

namespace velquor {

// Starts the desktop program: answers --version and --help on the terminal,
// otherwise runs the main window until it closes. Returns the exit status.
int RunApplication(int argc, char** argv);

} // namespace velquor
