#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace velquor {

// Quits the event loop once the window is exposed on the screen: the end of
// a start, for the start-up benchmark's probes.
inline void QuitWhenShown(QWidget& window) {
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window] {
        if (window.windowHandle() && window.windowHandle()->isExposed())
            QApplication::quit();
    });
    poll->start(0);
}

} // namespace velquor
