// A reference for the start-up benchmark: the bare window of
// BareWindowProbe.cpp started the way Velquor has to start, with its style,
// names and icon, its splash shown first and closed once the window stands,
// and at the main window's size (--size WIDTHxHEIGHT, as Velquor's probe says
// it). What this takes beyond the bare window is the part of Velquor's start
// that the splash and the window's size alone cost.
#include "app/windows/Application.h"
#include "app/windows/frmSplash.h"
#include "benchmarks/ShownProbe.h"

#include <QListWidget>
#include <QMainWindow>

int main(int argc, char** argv) {
    velquor::ShownProbeApplication app(argc, argv);
    velquor::SetUpApplication();
    velquor::frmSplash splash;
    splash.showAndPaint();
    QMainWindow window;
    auto* list = new QListWidget(&window);
    for (int i = 1; i <= 17; ++i)
        list->addItem(QString("Formula %1").arg(i));
    window.setCentralWidget(list);
    const int sizeAt = static_cast<int>(QApplication::arguments().indexOf("--size"));
    if (sizeAt > 0 && sizeAt + 1 < QApplication::arguments().size()) {
        const QStringList side = QApplication::arguments().at(sizeAt + 1).split('x');
        if (side.size() == 2)
            window.resize(side[0].toInt(), side[1].toInt());
    }
    app.watch(window);
    window.show();
    splash.close();
    return QApplication::exec();
}
