// One start of a window, for the start-up benchmark: "velquor" starts the
// program as its main() does, "bare" a bare QMainWindow holding a list of 17
// items. Either way the process ends as soon as the window is shown on the
// screen (exposed), so the time from starting the process to its end is the
// time to a shown window.
#include "app/Application.h"
#include "app/ApplicationShell.h"
#include "app/frmFormulas.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Quits the event loop once the window is exposed.
void quitWhenShown(QWidget& window) {
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window] {
        if (window.windowHandle() && window.windowHandle()->isExposed())
            QApplication::quit();
    });
    poll->start(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "velquor") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fputs("usage: velquor_startup_probe velquor|bare\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    if (std::strcmp(argv[1], "bare") == 0) {
        QMainWindow window;
        auto* list = new QListWidget(&window);
        for (int i = 1; i <= 17; ++i)
            list->addItem(QString("Formula %1").arg(i));
        window.setCentralWidget(list);
        window.show();
        quitWhenShown(window);
        return QApplication::exec();
    }
    velquor::NameApplication();
    velquor::QSettingsStore settings;
    const std::unique_ptr<velquor::ApplicationShell> shell = velquor::ShowMainWindow(settings);
    quitWhenShown(shell->window());
    return QApplication::exec();
}
