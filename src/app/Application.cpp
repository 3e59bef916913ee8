/*
 * Sets up the Qt application and its identity, answers the command line, then runs the main window
 * over the stored settings until the event loop ends.
 */
#include "app/Application.h"

#include "app/frmFormulas.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#ifndef VELQUOR_VERSION
#define VELQUOR_VERSION "0.0.0"
#endif

namespace velquor {

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velquor");
    QApplication::setOrganizationName("Brisquel Labs");
    QApplication::setApplicationVersion(VELQUOR_VERSION);

    QCommandLineParser options;
    options.setApplicationDescription(
        "Velquor, a calculator for traffic-accident reconstruction.\n"
        "Pick a formula, type every value but one, press Calculate.");
    options.addHelpOption();
    options.addVersionOption();
    // Ends the process itself for --help, --version or an unknown option, before any settings or
    // window exist.
    options.process(app);

    // Declared before the window, which holds on to it, so it is destroyed after it.
    QSettingsStore settings;
    frmFormulas window(settings);
    window.startUp();
    window.show();
    return QApplication::exec();
}

} // namespace velquor
