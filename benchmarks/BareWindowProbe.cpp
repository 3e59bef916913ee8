// The floor of the start-up benchmark: a bare QMainWindow holding a list of
// 17 items, in a program that links Qt Widgets only, started and timed the
// way StartUpProbe.cpp starts and times Velquor.
#include "benchmarks/ShownProbe.h"

#include <QListWidget>
#include <QMainWindow>

int main(int argc, char** argv) {
    velquor::ShownProbeApplication app(argc, argv);
    QMainWindow window;
    auto* list = new QListWidget(&window);
    for (int i = 1; i <= 17; ++i)
        list->addItem(QString("Formula %1").arg(i));
    window.setCentralWidget(list);
    app.watch(window);
    window.show();
    return QApplication::exec();
}
