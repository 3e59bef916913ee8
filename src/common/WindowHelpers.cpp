#include "common/WindowHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velquor {

namespace {

double logicalDpi(const QWidget* widget) {
    if (widget)
        return widget->logicalDpiY();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int TwipsToPixels(int twips, const QWidget* widget) {
    return static_cast<int>(std::lround(twips * logicalDpi(widget) / 1440.0));
}

int PixelsToTwips(int pixels, const QWidget* widget) {
    return static_cast<int>(std::lround(pixels * 1440.0 / logicalDpi(widget)));
}

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsToPixels(left, widget), TwipsToPixels(top, widget),
                        TwipsToPixels(width, widget), TwipsToPixels(height, widget));
}

void PlaceTwips(QWidget* widget, const TwipsRect& rect) {
    PlaceTwips(widget, rect.left, rect.top, rect.width, rect.height);
}

void CenterForm(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->geometry();
    const QSize size = window.frameGeometry().size();
    const int left = std::max(0, (available.width() - size.width()) / 2);
    const int top = std::max(0, (available.height() - size.height()) / 2);
    window.move(available.left() + left, available.top() + top);
}

} // namespace velquor
