#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace velquor {

// The application object of the start-up benchmark's probes. It reports the
// moment the watched window is shown: its first expose has been handled, so
// the first frame is painted and handed to the window system. It then writes
// "shown" on standard output, where the benchmark takes the time, and the
// window's size, and quits.
// Checking from a timer instead would also count whatever else the event loop
// handles first, such as a second expose of the same window. Started with
// --linger it runs on for a second before it quits, as a start that is used
// does: long enough to finish what it does once the window stands.
class ShownProbeApplication : public QApplication {
public:
    ShownProbeApplication(int& argc, char** argv) : QApplication(argc, argv) {
        linger_ = arguments().contains("--linger");
    }

    void watch(QWidget& window) { watched_ = &window; }

    bool notify(QObject* receiver, QEvent* event) override {
        const bool expose = event->type() == QEvent::Expose;
        const bool handled = QApplication::notify(receiver, event);
        if (expose && !reported_ && watched_ && receiver == watched_->windowHandle() &&
            watched_->windowHandle()->isExposed()) {
            reported_ = true;
            const QSize size = watched_->size();
            std::printf("shown\nsize %dx%d\n", size.width(), size.height());
            std::fflush(stdout);
            QTimer::singleShot(linger_ ? 1000 : 0, this, &QCoreApplication::quit);
        }
        return handled;
    }

private:
    QPointer<QWidget> watched_;
    bool reported_ = false;
    bool linger_ = false;
};

} // namespace velquor
