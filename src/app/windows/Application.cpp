#include "app/windows/Application.h"

#include "app/windows/ApplicationShell.h"
#include "app/windows/ProgramStyle.h"
#include "app/windows/SizedIconEngine.h"
#include "app/logic/Version.h"
#include "app/windows/frmSplash.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <string>

namespace velquor {

namespace {

const char* const kUsage = "Usage: velquor [--help] [--version]\n"
                           "Velquor, a calculator for traffic-accident reconstruction.\n"
                           "Pick a formula, type every value but one, press Calculate.\n"
                           "velquor-cli runs the same calculations from the command line.\n";

// --help and --version answer on the terminal, also where no display is.
bool answeredOnTerminal(int argc, char** argv, int& status) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--version" || argument == "-v") {
            std::printf("velquor %s\n", VersionNumber().c_str());
            return status = 0, true;
        }
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return status = 0, true;
        }
    }
    return false;
}

} // namespace

QIcon ProgramIcon() {
    // The drawn sizes of the icon: a PNG needs no image plugin, so the splash,
    // which shows the icon first, does not wait for the SVG one to load. The
    // window manager is offered the sizes up to 128: a 256-pixel icon is
    // 256 KB sent with every window, for a size no title bar or task switcher
    // here shows.
    std::vector<SizedIconEngine::SizedFile> files;
    for (int side : {16, 32, 48, 64, 128, 256})
        files.push_back({side, QString(":/icons/velquor-%1.png").arg(side)});
    return QIcon(new SizedIconEngine(std::move(files), 128));
}

void SetUpApplication() {
    QApplication::setStyle(new ProgramStyle);
    QApplication::setApplicationName("Velquor");
    QApplication::setOrganizationName("Brisquel Labs");
    QApplication::setApplicationVersion(QString::fromStdString(VersionNumber()));
    QApplication::setDesktopFileName("velquor");
    QApplication::setWindowIcon(ProgramIcon());
}

std::unique_ptr<ApplicationShell> ShowMainWindow(SettingsStore& settings) {
    // The splash is shown first and closed last, once the main window stands.
    frmSplash splash;
    splash.showAndPaint();
    auto shell = std::make_unique<ApplicationShell>(settings);
    shell->startUp();
    splash.close();
    return shell;
}

int RunApplication(int argc, char** argv) {
    int status = 0;
    if (answeredOnTerminal(argc, argv, status))
        return status;
    QApplication app(argc, argv);
    SetUpApplication();
    QSettingsStore settings;
    const std::unique_ptr<ApplicationShell> shell = ShowMainWindow(settings);
    return QApplication::exec();
}

} // namespace velquor
