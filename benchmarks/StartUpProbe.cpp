// One start of Velquor for the start-up benchmark, as its main() starts it;
// the process ends as soon as the main window is shown on the screen
// (exposed), so the time from starting the process to its end is the time to
// a shown window. BareWindowProbe.cpp is the floor it is compared with.
#include "app/Application.h"
#include "app/ApplicationShell.h"
#include "app/frmFormulas.h"
#include "benchmarks/QuitWhenShown.h"
#include "settings/SettingsStore.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velquor::NameApplication();
    velquor::QSettingsStore settings;
    const std::unique_ptr<velquor::ApplicationShell> shell = velquor::ShowMainWindow(settings);
    velquor::QuitWhenShown(shell->window());
    return QApplication::exec();
}
