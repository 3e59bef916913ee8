/*
 * Computes window positions as plain rectangle arithmetic, without touching a widget. Placement is
 * done on frames, the client area plus its margins, and results are either pushed inside the
 * available area or accepted only if they already lie there. A secondary window is tried beside
 * its anchor first, then in a free place among the other windows, and is cascaded last. QRect's
 * right() and bottom() are the last pixel inside, left + width - 1, which is why a neighbour
 * starts at right() + 1.
 */
#include "common/WindowPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velquor {

QRect FrameOf(const QRect& client, const QMargins& frame) {
    return client.marginsAdded(frame);
}

QRect ClientOf(const QRect& frameRect, const QMargins& frame) {
    return frameRect.marginsRemoved(frame);
}

QRect KeepInside(const QRect& frameRect, const QRect& available) {
    QRect result = frameRect;
    // Shrinking comes first: it keeps the upper bound of each clamp below from falling under the
    // lower one, which std::clamp does not allow. A frame 300 wide at 900 in an area from 0 to
    // 1000 ends at 700.
    result.setWidth(std::min(result.width(), available.width()));
    result.setHeight(std::min(result.height(), available.height()));
    const int left = std::clamp(result.left(), available.left(),
                                available.left() + available.width() - result.width());
    const int top = std::clamp(result.top(), available.top(),
                               available.top() + available.height() - result.height());
    result.moveTo(left, top);
    return result;
}

QRect PlaceMainWindow(const MainWindowRequest& r) {
    const int horizontalFrame = r.frame.left() + r.frame.right();
    const int verticalFrame = r.frame.top() + r.frame.bottom();
    // Room below the designed top offset; when even the minimum does not fit
    // there, the window moves up instead of leaving the screen.
    const int roomBelowOffset = r.available.height() - r.topOffset - verticalFrame;
    const int roomOnScreen = r.available.height() - verticalFrame;
    // The minimum height outranks the top offset, and the screen outranks both. With 768
    // available, an offset of 100 and 34 of vertical frame, there is room for 634 below the offset
    // and 734 in all: a stored 700 with a minimum of 600 becomes 634, while a minimum of 700 stays
    // 700 and the top moves up to 34.
    int height = std::max(r.storedClientHeight, r.minimumClient.height());
    height = std::min(height, std::max(roomBelowOffset, r.minimumClient.height()));
    height = std::min(height, roomOnScreen);
    const int width = std::min(std::max(r.clientWidth, r.minimumClient.width()),
                               r.available.width() - horizontalFrame);
    const int frameWidth = width + horizontalFrame;
    const int frameHeight = height + verticalFrame;
    QRect frameRect(r.available.left() + (r.available.width() - frameWidth) / 2,
                    r.available.top() + std::min(r.topOffset, roomOnScreen - height), frameWidth,
                    frameHeight);
    return ClientOf(KeepInside(frameRect, r.available), r.frame);
}

QRect CentredFrame(const QSize& size, const QRect& available) {
    const QRect centred(available.left() + (available.width() - size.width()) / 2,
                        available.top() + (available.height() - size.height()) / 2, size.width(),
                        size.height());
    return KeepInside(centred, available);
}

// Tries full width on the right, full width on the left, then a narrower window on the roomier
// side, where a tie goes right. On a screen 1920 wide with an anchor from 600 to 1399, the room is
// 520 right and 600 left: a window 560 wide goes left at 40, and one 700 wide with a minimum of
// 350 is cut to 600 at 0.
QRect FrameBeside(const QRect& anchorFrame, const QSize& size, const QRect& available,
                  int minimumWidth) {
    const int roomRight = available.right() - anchorFrame.right();
    const int roomLeft = anchorFrame.left() - available.left();
    const bool rightIsLarger = roomRight >= roomLeft;
    const int room = std::max(roomRight, roomLeft);
    QSize placed = size;
    int left = 0;
    if (roomRight >= size.width()) {
        left = anchorFrame.right() + 1;
    } else if (roomLeft >= size.width()) {
        left = anchorFrame.left() - size.width();
    } else if (room >= minimumWidth) { // narrower, but still beside it
        placed.setWidth(room);
        left = rightIsLarger ? anchorFrame.right() + 1 : available.left();
    } else {
        // Over the anchor at the screen's edge, leaving the third of it on
        // the other side in view.
        const int third = anchorFrame.width() / 3;
        const int width = rightIsLarger ? available.right() + 1 - (anchorFrame.left() + third)
                                        : anchorFrame.right() + 1 - third - available.left();
        // minimumWidth must not exceed the wanted width, since the two are the clamp's bounds. For
        // an anchor from 0 to 899 on a screen 1000 wide, 700 would leave a third in view; a window
        // 600 wide keeps its width and starts at 400.
        placed.setWidth(std::clamp(width, minimumWidth, size.width()));
        left = rightIsLarger ? available.right() + 1 - placed.width() : available.left();
    }
    return KeepInside(QRect(QPoint(left, anchorFrame.top()), placed), available);
}

namespace {

// Frames that merely touch do not intersect, so windows may stand edge to edge.
bool coversAny(const QRect& frame, const std::vector<QRect>& frames) {
    return std::any_of(frames.begin(), frames.end(),
                       [&frame](const QRect& other) { return frame.intersects(other); });
}

// The free place nearest in reading order among those beside the anchor or
// beside another window, each at the anchor's top, another's top or just
// below another; none when every one covers a window or leaves the screen.
std::optional<QRect> freePlace(const QRect& anchorFrame, const QSize& size, const QRect& available,
                               const std::vector<QRect>& others) {
    std::vector<int> lefts = {anchorFrame.right() + 1, anchorFrame.left() - size.width()};
    std::vector<int> tops = {anchorFrame.top()};
    for (const QRect& other : others) {
        lefts.push_back(other.right() + 1);
        lefts.push_back(other.left() - size.width());
        tops.push_back(other.top());
        tops.push_back(other.bottom() + 1);
    }
    // A place beside another window can still fall on the anchor, so the anchor counts as taken
    // too.
    std::vector<QRect> taken = others;
    taken.push_back(anchorFrame);
    // The order of the lists is the preference: every top is tried right of the anchor, then left
    // of it, then around the other windows. The size is never reduced here.
    for (int left : lefts)
        for (int top : tops) {
            const QRect place(QPoint(left, top), size);
            if (available.contains(place) && !coversAny(place, taken))
                return place;
        }
    return std::nullopt;
}

// Both offsets must be under a step; a window level with another but well to its side hides no
// corner.
bool cornerTaken(const QRect& frame, const std::vector<QRect>& others, int step) {
    return std::any_of(others.begin(), others.end(), [&](const QRect& other) {
        return std::abs(other.left() - frame.left()) < step &&
               std::abs(other.top() - frame.top()) < step;
    });
}

} // namespace

std::optional<QRect> AnchorMovedForRoom(const QRect& anchorFrame, const QSize& size,
                                        const QRect& available, int minimumWidth) {
    const int roomRight = available.right() - anchorFrame.right();
    const int roomLeft = anchorFrame.left() - available.left();
    // At least one pixel is asked for, so a minimum of zero does not pass for room when there is
    // none.
    const int needed = std::min(size.width(), std::max(minimumWidth, 1));
    if (std::max(roomRight, roomLeft) >= needed)
        return std::nullopt; // FrameBeside finds its place without moving anything
    const int room = available.width() - anchorFrame.width();
    if (room < needed)
        return std::nullopt; // the screen is too narrow for the two side by side
    // Sliding to the left edge gathers the room of both sides on the right. An anchor 900 wide
    // centred on 1366 has 233 on each side, too little for a minimum of 300; moved to 0 it leaves
    // 466.
    return anchorFrame.translated(available.left() - anchorFrame.left(), 0);
}

QRect FrameBesideOthers(const QRect& anchorFrame, const QSize& size, const QRect& available,
                        int minimumWidth, const std::vector<QRect>& others, int cascadeStep) {
    QRect placed = FrameBeside(anchorFrame, size, available, minimumWidth);
    if (!coversAny(placed, others))
        return placed;
    if (const std::optional<QRect> free = freePlace(anchorFrame, size, available, others))
        return *free;
    // A step of at least one keeps the cascade moving. Near the bottom right corner KeepInside can
    // return the same place again, so the number of tries, not a free corner, is what guarantees
    // an end.
    const int step = std::max(1, cascadeStep);
    // Bounded: a screen holds only so many steps before the corner comes back.
    for (std::size_t tries = 0; tries <= others.size() && cornerTaken(placed, others, step);
         ++tries)
        placed = KeepInside(placed.translated(step, step), available);
    return placed;
}

} // namespace velquor
