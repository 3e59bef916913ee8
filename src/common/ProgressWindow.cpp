/*
 * Couples a modal progress dialog to the callbacks of a run on the same thread: the run reports
 * percentages through one and, by asking through the other whether to stop, also lets waiting
 * events be handled.
 */
#include "common/ProgressWindow.h"

#include <QCoreApplication>

namespace velquor {

namespace {

// How long a run goes without the bar, and how often it lets events through.
constexpr int kQuietMilliseconds = 500;
constexpr int kEventsEveryMilliseconds = 50;

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& label)
    : dialog_(label, QStringLiteral("Cancel"), 0, 100, parent) {
    dialog_.setObjectName(QStringLiteral("progressWindow"));
    dialog_.setWindowTitle(QStringLiteral("Velquor"));
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setMinimumDuration(kQuietMilliseconds);
    dialog_.setAutoClose(true);
    dialog_.setAutoReset(true);
    dialog_.setValue(0);
    sinceEvents_.start();
    // Both callbacks hold this object's address, so they must not be called after it is destroyed.
    progress_.shown = [this](int percent) { dialog_.setValue(percent); };
    progress_.stopWanted = [this] { return stopWanted(); };
}

bool ProgressWindow::stopWanted() {
    if (sinceEvents_.elapsed() >= kEventsEveryMilliseconds) {
        // Handled before the answer is read, so a Cancel click still waiting in the queue counts
        // at once.
        QCoreApplication::processEvents();
        sinceEvents_.restart();
    }
    return dialog_.wasCanceled();
}

} // namespace velquor
