#pragma once

#include <QCoreApplication>

#include <memory>

namespace velquor::cli {

// Verbs that draw (pictures, report, image, solve --add-to) need Qt's GUI
// library, and only loading it costs more than a plain verb's whole work. So
// they run in a second program, velquor-cli-draw, installed next to
// velquor-cli: velquor-cli hands such a command over to it unchanged (the
// process is replaced, no shell), and velquor-cli-draw runs every verb itself.
//
// Starts drawing: in velquor-cli-draw, the GUI application object (offscreen
// unless QT_QPA_PLATFORM says otherwise); in velquor-cli, hands the command
// over and returns only by throwing Failure when that program cannot start.
std::unique_ptr<QCoreApplication> StartDrawing(int& qtArgc, char** argv);

} // namespace velquor::cli
