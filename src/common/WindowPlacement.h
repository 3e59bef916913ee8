#pragma once

// Where windows go on the screen, as plain rectangle arithmetic: no widgets,
// so every rule can be checked from a test. Rectangles are in device-
// independent pixels; `available` is the screen's available area (without
// panels and docks), and a window's frame is its geometry plus the frame
// margins the window manager adds (the title bar on top).
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace velquor {

// The frame rectangle of a window with the given client rectangle.
QRect FrameOf(const QRect& client, const QMargins& frame);
// The client rectangle of a window with the given frame rectangle.
QRect ClientOf(const QRect& frameRect, const QMargins& frame);

// Moves and, where it is larger than the available area, shrinks a frame
// rectangle until it lies inside `available` (its top-left corner, with the
// title bar, is kept visible first).
QRect KeepInside(const QRect& frameRect, const QRect& available);

// The main window at start-up: horizontally centred, `topOffset` below the
// top of the available area, with the stored client height. A stored height
// larger than the screen allows is clamped; a height below the minimum is
// raised to it. Returns the client rectangle.
struct MainWindowRequest {
    QRect available;
    QMargins frame;
    int clientWidth = 0;
    int storedClientHeight = 0;
    int topOffset = 0;
    QSize minimumClient;
};
QRect PlaceMainWindow(const MainWindowRequest& request);

// A frame of `size` centred on the available area, never above or left of it.
QRect CentredFrame(const QSize& size, const QRect& available);

// A secondary window's frame beside an anchor window's frame: to its right
// when it fits there, else to its left; else narrowed to the larger side's
// room when that leaves it `minimumWidth`; else over the anchor at the edge of
// the larger side, leaving a third of the anchor in view. Always inside the
// available area, and level with the anchor's top where possible.
QRect FrameBeside(const QRect& anchorFrame, const QSize& size, const QRect& available,
                  int minimumWidth);

// Where the anchor window may slide to, along its row, so that a window of
// `size` fits beside it (narrowed to no less than `minimumWidth`) instead of
// covering it: against the screen's left edge, else its right edge. None
// when the anchor leaves room already, or when even sliding leaves too little.
std::optional<QRect> AnchorMovedForRoom(const QRect& anchorFrame, const QSize& size,
                                        const QRect& available, int minimumWidth);

// FrameBeside for a window while `others` (the frames of the program's other
// open windows) stand around the anchor: where FrameBeside's place would
// cover one of them, the first place beside the anchor or beside one of them
// that covers neither them nor the anchor; where there is none, FrameBeside's
// place moved down and right by `cascadeStep` until no other window has its
// top-left corner there, so that every title bar stays in view.
QRect FrameBesideOthers(const QRect& anchorFrame, const QSize& size, const QRect& available,
                        int minimumWidth, const std::vector<QRect>& others, int cascadeStep);

} // namespace velquor
