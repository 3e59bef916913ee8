#pragma once

#include "base/Progress.h"

#include <QElapsedTimer>
#include <QProgressDialog>

class QWidget;

namespace velquor {

// A bar with a Cancel button for a long run made on the window's own thread
// (a report, an image, a check of a file). The run keeps the program
// answering: between its steps the events waiting are handled (repaints, the
// Cancel button) a few times a second. The dialog is application modal, so
// nothing else is started meanwhile, and it appears only when the run takes
// longer than a moment.
class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& label);

    // What the run is given to report to and to ask whether to stop.
    const Progress& progress() const { return progress_; }
    bool wasCancelled() const { return dialog_.wasCanceled(); }

private:
    bool stopWanted();

    QProgressDialog dialog_;
    QElapsedTimer sinceEvents_;
    Progress progress_;
};

} // namespace velquor
