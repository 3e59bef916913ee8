#pragma once

#include "common/Twips.h"

class QWidget;

namespace velquor {

// Window geometry is designed in twips (1440 per inch) and converted to
// pixels at the edge with the widget's logical DPI.
int TwipsToPixels(int twips, const QWidget* widget = nullptr);
int PixelsToTwips(int pixels, const QWidget* widget = nullptr);

// Places a control at a designed position and size, given in twips.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);
void PlaceTwips(QWidget* widget, const TwipsRect& rect);

// Centres the window on its screen without changing its size; a window larger
// than the screen goes to the screen's top left corner (never negative).
void CenterForm(QWidget& window);

} // namespace velquor
