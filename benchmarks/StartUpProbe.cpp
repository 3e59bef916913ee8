// One start of Velquor for the start-up benchmark, as its main() starts it;
// it says "shown" the moment the main window's first frame is on the screen
// (ShownProbe.h). BareWindowProbe.cpp is the floor it is compared with.
#include "app/windows/Application.h"
#include "app/windows/ApplicationShell.h"
#include "app/windows/frmFormulas.h"
#include "benchmarks/ShownProbe.h"
#include "settings/SettingsStore.h"

#include <memory>

int main(int argc, char** argv) {
    velquor::ShownProbeApplication app(argc, argv);
    velquor::SetUpApplication();
    velquor::QSettingsStore settings;
    const std::unique_ptr<velquor::ApplicationShell> shell = velquor::ShowMainWindow(settings);
    app.watch(shell->window());
    return QApplication::exec();
}
