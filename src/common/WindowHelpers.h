#pragma once

#include "common/Twips.h"

#include <QList>
#include <QMargins>
#include <QMessageBox>
#include <QRect>

class QWidget;

namespace velquor {

// Window geometry is designed in twips (1440 per inch) and converted to
// pixels at the edge with the widget's logical DPI.
int TwipsToPixels(int twips, const QWidget* widget = nullptr);
int PixelsToTwips(int pixels, const QWidget* widget = nullptr);

// Places a control at a designed position and size, given in twips.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);
void PlaceTwips(QWidget* widget, const TwipsRect& rect);

// The available area of the window's screen: without panels and docks.
QRect AvailableArea(const QWidget& window);
// The margins the window manager adds round the window (none before the
// window is first shown); at a fractional scale a pixel wider on each side,
// for the rounding of each edge to logical pixels.
QMargins FrameMargins(const QWidget& window);
// The same, or, before the window is first shown, margins at least as large
// as a window manager's usual frame: a title bar a line of bold text high
// with some air, and thin borders. A window placed with them keeps its
// title bar on the screen whatever frame it then gets.
QMargins ExpectedFrameMargins(const QWidget& window);

// Centres the window on the available area of its screen without changing
// its size; a window larger than that area goes to its top left corner.
void CenterForm(QWidget& window);
// Moves (and if need be shrinks) a window until its frame, title bar
// included, lies inside the available area.
void KeepOnScreen(QWidget& window);
// Does KeepOnScreen each time the window is shown, once its frame is known.
void KeepOnScreenWhenShown(QWidget& window);
// Escape closes the tool window, wherever its focus is, as it closes a
// dialog: never a dialog of its own.
void CloseOnEscape(QWidget& window);
// Places a secondary window beside an anchor window, inside the screen.
void PlaceBeside(QWidget& window, const QWidget& anchor);
// PlaceBeside, clear of the program's other open windows where there is
// room, else cascaded below the last so that no title bar is hidden. An
// anchor with no room on either side slides to the screen's edge first when
// that makes room (AnchorMovedForRoom).
void PlaceBesideOpenWindows(QWidget& window, QWidget& anchor);

// The width a window needs for its whole title in the title bar, besides its
// icon and buttons; MakeTitleFit raises the window's minimum width to it.
int TitleWidthNeeded(const QWidget& window);
void MakeTitleFit(QWidget& window);

// A modal message box with an OK button whose title is never cut.
void ShowMessageBox(QWidget* parent, const QString& text, const QString& title,
                    QMessageBox::Icon icon = QMessageBox::NoIcon);

// Line edits claim some keys as editing commands (Ctrl+E is "end of line"
// on X11); in `window` the window's own shortcuts win over them.
void LetWindowShortcutsWin(QWidget& window);

} // namespace velquor
