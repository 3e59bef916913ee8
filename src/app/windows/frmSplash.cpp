/*
 * Builds the start-up window in its constructor, from fixed positions in twips that are turned
 * into pixels. Everything shown sits on one box frame, so child coordinates count from that frame,
 * not from the window. Once the texts are set, a few labels are resized to fit them. The caller
 * then shows the window, and a key or a click on the frame closes it.
 */
#include "app/windows/frmSplash.h"

#include "app/windows/AboutInfo.h"
#include "app/logic/Version.h"
#include "common/WindowHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace velquor {

namespace {

// Left, top, width and height are in twips, relative to the parent, which also owns the label. The
// alignment passed in is horizontal only, as vertical centring is added here.
QLabel* label(QWidget* parent, const QString& text, double points, bool bold, Qt::Alignment align,
              int left, int top, int width, int height) {
    auto* l = new QLabel(text, parent);
    QFont font = l->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    l->setFont(font);
    l->setAlignment(align | Qt::AlignVCenter);
    PlaceTwips(l, left, top, width, height);
    return l;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    // The frame leaves a margin of 120 twips at left, top and bottom (4290 - 120 - 4050) and 135
    // at right.
    setFixedSize(TwipsToPixels(7335, this), TwipsToPixels(4290, this));
    frame_ = new QFrame(this);
    frame_->setObjectName("Frame1");
    frame_->setFrameShape(QFrame::Box);
    PlaceTwips(frame_, 120, 120, 7080, 4050);
    // Mouse presses go to the frame, not the dialog, so the dialog has to watch it. Presses on the
    // labels reach it too, since plain labels pass them up to their parent.
    frame_->installEventFilter(this);

    auto* logo = new QLabel(frame_);
    logo->setObjectName("imgLogo");
    logo->setPixmap(QApplication::windowIcon().pixmap(128));
    logo->setScaledContents(true);
    PlaceTwips(logo, 240, 360, 1095, 1065);
    QLabel* maker = label(frame_, about::kMaker, 18, true, Qt::AlignHCenter, 1800, 600, 4245, 435);
    maker->setObjectName("lblCompanyProduct");
    auto* picture = new QLabel(frame_);
    picture->setObjectName("Image1");
    picture->setPixmap(QApplication::windowIcon().pixmap(64));
    picture->setScaledContents(true);
    PlaceTwips(picture, 6000, 600, 795, 495);
    QLabel* product =
        label(frame_, about::kTitle, 32.25, true, Qt::AlignLeft, 2280, 1440, 2940, 765);
    product->setObjectName("lblProductName");

    // The worked example: with Y = 8 and Z = .2, X = 8² / .2 = 320.
    const char* names[3] = {"X=", "Y=", "Z="};
    const char* values[3] = {"320", "8", ".2"};
    for (int i = 0; i < 3; ++i) {
        // Rows are 480 twips apart: tops at 2400, 2880 and 3360.
        label(frame_, names[i], 13.5, true, Qt::AlignLeft, 720, 2400 + 480 * i, 495, 375);
        QLabel* value =
            label(frame_, values[i], 13.5, true, Qt::AlignHCenter, 1200, 2400 + 480 * i, 615, 375);
        value->setObjectName(QString("lblVar%1").arg(i));
        value->setFrameShape(QFrame::Box);
        value->setAutoFillBackground(true);
        QPalette p = value->palette();
        p.setColor(QPalette::Window, p.color(QPalette::HighlightedText));
        value->setPalette(p);
    }
    QLabel* formula =
        label(frame_, "x = (y^2) / z", 18, true, Qt::AlignLeft, 2040, 2760, 2295, 495);
    QFont italic = formula->font();
    italic.setItalic(true);
    formula->setFont(italic);
    QLabel* platform = label(frame_, QString::fromStdString(PlatformName()), 15.75, true,
                             Qt::AlignRight, 4530, 2940, 2325, 360);
    platform->setObjectName("lblPlatform");
    QLabel* version = label(frame_, QString::fromStdString(VersionText()), 12, true, Qt::AlignLeft,
                            4560, 3300, 2295, 285);
    version->setObjectName("lblVersion");

    // These labels size themselves to their text (the desktop's faces are wider
    // than the designed ones): the left edge stays, the right-aligned platform
    // keeps its right edge.
    for (QLabel* autoSized : {maker, product, formula, version})
        autoSized->adjustSize();
    // right() is left + width - 1, hence the + 1 below: with a right edge of 149 and a new width
    // of 70, the label moves to x = 80 and still ends at 149.
    const int platformRight = platform->geometry().right();
    platform->adjustSize();
    platform->move(platformRight - platform->width() + 1, platform->y());
}

void frmSplash::showAndPaint() {
    CenterForm(*this);
    show();
    // No event loop need be running yet, so the pending paint events are handled here.
    QApplication::processEvents();
}

void frmSplash::keyPressEvent(QKeyEvent*) {
    close();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_ && event->type() == QEvent::MouseButtonPress)
        close();
    // The press is not swallowed: it goes on to the frame after the close.
    return QDialog::eventFilter(watched, event);
}

} // namespace velquor
