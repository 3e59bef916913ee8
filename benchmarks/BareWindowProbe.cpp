// The floor of the start-up benchmark: a bare QMainWindow holding a list of
// 17 items, in a program that links Qt Widgets only, started and ended the
// way StartUpProbe.cpp starts and ends Velquor.
#include "benchmarks/QuitWhenShown.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* list = new QListWidget(&window);
    for (int i = 1; i <= 17; ++i)
        list->addItem(QString("Formula %1").arg(i));
    window.setCentralWidget(list);
    window.show();
    velquor::QuitWhenShown(window);
    return QApplication::exec();
}
