// velquor-cli-draw's side of drawing: a GUI application object, never a display.
#include "cli/Drawing.h"

#include <QGuiApplication>

namespace velquor::cli {

std::unique_ptr<QCoreApplication> StartDrawing(int& qtArgc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(qtArgc, argv);
}

} // namespace velquor::cli
