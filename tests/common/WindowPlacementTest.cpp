/*
 * Checks window placement as plain rectangle arithmetic against one fixed screen area, without
 * opening a window. The main window is sized and centred first; a second window then goes beside
 * it, or overlaps it when neither side has room. Further windows must also avoid those already
 * placed, and the main window may slide left to make room. Tables give the exact rectangle for
 * each rule, and most tests also require the result to lie inside the available area.
 */
#include "common/WindowPlacement.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// A 1280 x 800 screen with a 30-pixel panel along its top.
const QRect kAvailable(0, 30, 1280, 770);
// Left, top, right and bottom borders: together they add 8 pixels to a client's width and 32 to
// its height.
const QMargins kFrame(4, 28, 4, 4);

// Only the stored height varies between cases; the rest is a request that fits the screen
// comfortably.
MainWindowRequest request(int storedHeight) {
    MainWindowRequest r;
    r.available = kAvailable;
    r.frame = kFrame;
    r.clientWidth = 560;
    r.storedClientHeight = storedHeight;
    r.topOffset = 7;
    r.minimumClient = QSize(480, 360);
    return r;
}

struct MainWindowCase {
    const char* name;
    int storedHeight;
    int expectedHeight;
};

class PlaceMainWindowTest : public testing::TestWithParam<MainWindowCase> {};

TEST_P(PlaceMainWindowTest, FrameLiesInsideTheAvailableArea) {
    const MainWindowCase& c = GetParam();
    const QRect client = PlaceMainWindow(request(c.storedHeight));
    // PlaceMainWindow returns the client area, while the limits apply to the window with its
    // borders, so the frame is rebuilt before checking.
    const QRect frame = FrameOf(client, kFrame);
    EXPECT_TRUE(kAvailable.contains(frame)) << frame.top() << " " << frame.bottom();
    EXPECT_EQ(client.height(), c.expectedHeight);
    EXPECT_EQ(client.width(), 560);
    // The frame is 560 + 8 = 568 wide, so it starts at (1280 - 568) / 2 = 356, and 356 + 284 = 640
    // is the middle of the screen.
    EXPECT_EQ(frame.left() + frame.width() / 2, 640); // centred
}

INSTANTIATE_TEST_SUITE_P(StoredHeights, PlaceMainWindowTest,
                         testing::Values(
                             // 770 available - 7 below the top - 32 of frame = 731 at most.
                             MainWindowCase{"FitsAsStored", 600, 600},
                             MainWindowCase{"TallerThanTheScreenIsClamped", 1200, 731},
                             MainWindowCase{"BelowTheMinimumIsRaised", 100, 360}),
                         [](const testing::TestParamInfo<MainWindowCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // its table and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(PlaceMainWindow, TitleBarStaysOnASmallScreen) {
    MainWindowRequest r = request(5000);
    // The minimum client height of 360 needs a 392-pixel frame, more than the 380 available. The
    // minimum has to give way here, or the frame would leave the screen.
    r.available = QRect(0, 24, 640, 380); // smaller than the minimum
    const QRect frame = FrameOf(PlaceMainWindow(r), kFrame);
    EXPECT_GE(frame.top(), 24);
    EXPECT_TRUE(r.available.contains(frame));
}

struct BesideCase {
    const char* name;
    QRect anchor;
    QSize size;
    QRect expected;
};

class FrameBesideTest : public testing::TestWithParam<BesideCase> {};

TEST_P(FrameBesideTest, StaysInsideTheScreen) {
    const BesideCase& c = GetParam();
    // 300 is the narrowest width accepted beside the anchor. With less room than that on both
    // sides, the window overlaps the anchor instead.
    const QRect placed = FrameBeside(c.anchor, c.size, kAvailable, 300);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(kAvailable.contains(placed));
}

// The right side is tried first, then the left, then the wider of the two if it has at least 300
// pixels. An anchor from 250 to 950 leaves 250 and 330, so a 400-pixel window narrows to 330. An
// anchor from 100 to 1100 leaves 100 and 180, so the window goes to the screen's edge at 1280 -
// 400 = 880. In the wide case the left edge stops at 140 + 1000 / 3 = 473, leaving a width of 807.
INSTANTIATE_TEST_SUITE_P(
    Anchors, FrameBesideTest,
    testing::Values(BesideCase{"RightOfTheAnchor", QRect(100, 40, 500, 700), QSize(400, 500),
                               QRect(600, 40, 400, 500)},
                    BesideCase{"LeftWhenTheRightIsFull", QRect(700, 40, 500, 700), QSize(400, 500),
                               QRect(300, 40, 400, 500)},
                    BesideCase{"NarrowedToTheLargerSide", QRect(250, 40, 700, 700), QSize(400, 500),
                               QRect(950, 40, 330, 500)},
                    BesideCase{"OverTheAnchorAtTheEdgeWhenNoSideHasRoom", QRect(100, 40, 1000, 700),
                               QSize(400, 500), QRect(880, 40, 400, 500)},
                    BesideCase{"WideOverlapLeavesTheAnchorsLeftThird", QRect(140, 40, 1000, 700),
                               QSize(1200, 500), QRect(473, 40, 807, 500)},
                    BesideCase{"TallerThanTheScreenIsShrunk", QRect(100, 300, 500, 400),
                               QSize(400, 2000), QRect(600, 30, 400, 770)},
                    BesideCase{"PulledUpFromBelowTheScreen", QRect(100, 500, 500, 300),
                               QSize(400, 500), QRect(600, 300, 400, 500)}),
    [](const testing::TestParamInfo<BesideCase>& info) { return std::string(info.param.name); });

struct OthersCase {
    const char* name;
    QRect anchor;
    // Frames already on the screen, apart from the anchor; empty when the new window is the first.
    std::vector<QRect> others;
    QSize size;
    QRect expected;
};

class FrameBesideOthersTest : public testing::TestWithParam<OthersCase> {};

// "How is this calculated?" and "Verify File" beside the main window: never
// one over the other, never over the main window while there is room.
TEST_P(FrameBesideOthersTest, NeverOnTopOfOneAnother) {
    const OthersCase& c = GetParam();
    // 28 is the cascade step, equal to the top border in kFrame, so each title bar shows above the
    // next window.
    const QRect placed = FrameBesideOthers(c.anchor, c.size, kAvailable, 300, c.others, 28);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(kAvailable.contains(placed));
    // Only the corners are compared, because cascaded windows do overlap.
    for (const QRect& other : c.others)
        EXPECT_NE(placed.topLeft(), other.topLeft()); // every title bar stays in view
}

// Below the first window is tried before beside it: 390 + 300 = 690 fits above the screen's end at
// 800, but 640 + 500 = 1140 does not, which sends that window on to x = 800. When no place is
// free, the top moves from 40 to 68, and to 96 if 68 is taken too.
INSTANTIATE_TEST_SUITE_P(
    Others, FrameBesideOthersTest,
    testing::Values(OthersCase{"AloneAsFrameBeside",
                               QRect(100, 40, 500, 700),
                               {},
                               QSize(400, 500),
                               QRect(600, 40, 400, 500)},
                    OthersCase{"AnOtherWindowElsewhereChangesNothing",
                               QRect(100, 40, 500, 700),
                               {QRect(1100, 600, 100, 100)},
                               QSize(400, 500),
                               QRect(600, 40, 400, 500)},
                    OthersCase{"BelowTheFirst",
                               QRect(100, 40, 500, 700),
                               {QRect(600, 40, 400, 350)},
                               QSize(400, 300),
                               QRect(600, 390, 400, 300)},
                    OthersCase{"BesideTheFirstWhenBelowIsFull",
                               QRect(0, 40, 400, 700),
                               {QRect(400, 40, 400, 600)},
                               QSize(400, 500),
                               QRect(800, 40, 400, 500)},
                    OthersCase{"LeftOfTheAnchorWhenTheRightIsTaken",
                               QRect(450, 40, 400, 700),
                               {QRect(850, 40, 400, 700)},
                               QSize(400, 500),
                               QRect(50, 40, 400, 500)},
                    OthersCase{"CascadedWhenNoPlaceIsFree",
                               QRect(100, 40, 1000, 700),
                               {QRect(880, 40, 400, 500)},
                               QSize(400, 500),
                               QRect(880, 68, 400, 500)},
                    OthersCase{"CascadedPastTwo",
                               QRect(100, 40, 1000, 700),
                               {QRect(880, 40, 400, 500), QRect(880, 68, 400, 500)},
                               QSize(400, 500),
                               QRect(880, 96, 400, 500)}),
    [](const testing::TestParamInfo<OthersCase>& info) { return std::string(info.param.name); });

// The main window slides to the screen's left edge when that makes room for
// a window beside it that would otherwise cover it.
TEST(AnchorMovedForRoom, SlidesOnlyWhenThatMakesRoom) {
    struct Case {
        const char* name;
        QRect anchor;
        QSize size;
        // No value means the anchor stays where it is, either because there is room already or
        // because sliding would not give enough.
        std::optional<QRect> moved;
    };
    // An 800-pixel anchor at 240 has 240 pixels on each side; at 0 it leaves 480 on the right,
    // enough for 400 and, narrowed, for 900. A 1000-pixel anchor leaves only 280 even at the edge,
    // under the 300 needed.
    const Case cases[] = {
        {"RoomAlreadyOnTheRight", QRect(100, 40, 500, 700), QSize(400, 500), std::nullopt},
        {"RoomAlreadyOnTheLeft", QRect(700, 40, 500, 700), QSize(400, 500), std::nullopt},
        {"CentredWithoutRoomSlidesLeft", QRect(240, 40, 800, 700), QSize(400, 500),
         QRect(0, 40, 800, 700)},
        {"NarrowedWindowIsEnough", QRect(240, 40, 800, 700), QSize(900, 500),
         QRect(0, 40, 800, 700)},
        {"TooNarrowAScreenMovesNothing", QRect(100, 40, 1000, 700), QSize(400, 500), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QRect> moved = AnchorMovedForRoom(c.anchor, c.size, kAvailable, 300);
        EXPECT_EQ(moved, c.moved) << c.name;
        if (moved) {
            // Feeds the moved anchor back into FrameBeside, so the two functions must agree on
            // what counts as room.
            const QRect placed = FrameBeside(*moved, c.size, kAvailable, 300);
            EXPECT_FALSE(placed.intersects(*moved)) << c.name;
            EXPECT_TRUE(kAvailable.contains(placed)) << c.name;
        }
    }
}

TEST(CentredFrame, LargerThanTheScreenGoesToTheTopLeftCorner) {
    EXPECT_EQ(CentredFrame(QSize(2000, 2000), kAvailable), kAvailable);
    // (1280 - 280) / 2 = 500 across, and 30 + (770 - 170) / 2 = 330 down, counted from below the
    // panel.
    EXPECT_EQ(CentredFrame(QSize(280, 170), kAvailable), QRect(500, 330, 280, 170));
}

} // namespace
} // namespace velquor
