#pragma once

#include <QDialog>

class QFrame;

namespace velquor {

// The window shown while the program starts: the product, a worked example of
// the kind of formula it solves (X = 8² / .2 = 320), platform and version.
// A key press or a click on its frame closes it early.
class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    // Shows the window and paints it at once, before start-up goes on.
    void showAndPaint();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* frame_;
};

} // namespace velquor
