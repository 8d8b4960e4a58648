// Keeping a rectangle on the work area, and a control's place in its dialog.

#include "host/controls/ControlPlacement.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDialog.h"

#include <gtest/gtest.h>

// Checks two geometry helpers: one shifts a rectangle onto a work area and keeps its size, the
// other reads a control's rectangle, id and parent from its dialog. The first works on plain
// numbers, while the second needs an application, an owner window and a created dialog.
TEST(ControlPlacementTest, RectanglesMoveOntoTheWorkAreaWithoutResizing)
{
    struct Case
    {
        const char *name;
        TRect rect;
        TRect workArea;
        TRect expected;
    };
    // The first case is 300 by 200: its bottom passes 738 by 362, so the top moves from 900 to
    // 538, and the left from -50 to 0. When the size cannot fit, the left and top edges win and
    // the rest overhangs.
    const Case cases[] = {
        {"below and left of the screen", {-50, 900, 250, 1100}, {0, 0, 1024, 738}, {0, 538, 300, 738}},
        {"inside stays", {10, 10, 110, 60}, {0, 0, 1024, 738}, {10, 10, 110, 60}},
        {"beyond the right edge", {1000, 10, 1100, 60}, {0, 0, 1024, 738}, {924, 10, 1024, 60}},
        {"above a work area below a panel", {10, 0, 110, 50}, {0, 30, 1024, 738}, {10, 30, 110, 80}},
        {"larger than the work area keeps top-left",
         {-10, -10, 2000, 1000},
         {0, 0, 1024, 738},
         {0, 0, 2010, 1010}},
    };
    for (const Case &c : cases)
    {
        TRect rect = c.rect;
        FitRectToWorkArea(rect, c.workArea);
        EXPECT_EQ(rect, c.expected) << c.name;
    }
}

TEST(ControlPlacementTest, ControlRectIsInTheParentsClientCoordinates)
{
    static constexpr DialogItem kItems[] = {{"edit", 7, "", 20, 10, 40, 12, 0}};
    static constexpr DialogResource kResource{"Place", 100, 100, 120, 60, WS_POPUP | WS_CAPTION, 8, kItems};
    TApplication application{"controlplacementtests"};
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    TDialog dialog(&owner, kResource);
    ASSERT_TRUE(dialog.Create());
    ControlRect place(&dialog, 7);
    // The item's 20, 10, 40, 12 are position and size in dialog units, so its corners are 20, 10
    // and 60, 22 before mapping to pixels.
    EXPECT_EQ(place.GetRect(), dialog.MapDialogRect(TRect(20, 10, 60, 22)));
    EXPECT_EQ(place.GetId(), 7);
    EXPECT_EQ(place.GetParent(), &dialog);
    // An id that no item of the dialog has gives an empty rectangle.
    EXPECT_EQ(ControlRect(&dialog, 99).GetRect(), TRect());
}
