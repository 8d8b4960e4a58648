/*
 * Checks that a window's placement record, its show state together with its normal rectangle,
 * survives being read and written. The fixture puts up a visible frame of known position and size
 * around an MDI client; the tests then work on the frame itself or on a child created in that
 * client. They read the record back after a change and compare it with the window's actual state
 * and size. The last test covers calls that must fail.
 */
#include "platform/owl/WindowPlacement.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TMDIFrame.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
class WindowPlacementTest : public OwlTest
{
protected:
    void SetUp() override
    {
        mClient = new TMDIClient;
        mFrame = std::make_unique<TMDIFrame>("Main", 0, *mClient);
        mFrame->Attr.X = 10;
        mFrame->Attr.Y = 20;
        mFrame->Attr.W = 640;
        mFrame->Attr.H = 480;
        mFrame->Attr.Style |= WS_VISIBLE;
        // A fatal failure here keeps the test body from running, so the tests can use the frame's
        // handle unchecked.
        ASSERT_TRUE(mFrame->Create());
    }

    static WINDOWPLACEMENT Placement(HWND window)
    {
        WINDOWPLACEMENT placement;
        // EXPECT, since ASSERT needs a function returning void; after a failure the caller still
        // gets the record and goes on.
        EXPECT_TRUE(GetWindowPlacement(window, &placement));
        return placement;
    }

    TMDIClient *mClient = nullptr;
    std::unique_ptr<TMDIFrame> mFrame;
};

TEST_F(WindowPlacementTest, MaximisedFrameReportsItsNormalRectangle)
{
    WINDOWPLACEMENT normal = Placement(mFrame->GetHandle());
    EXPECT_EQ(normal.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // The record holds edges, not a size: 10 + 640 = 650 and 20 + 480 = 500.
    EXPECT_EQ(TRect(normal.rcNormalPosition.left, normal.rcNormalPosition.top, normal.rcNormalPosition.right,
                    normal.rcNormalPosition.bottom),
              TRect(10, 20, 650, 500));

    mFrame->Show(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(mFrame->GetHandle()));
    WINDOWPLACEMENT maximised = Placement(mFrame->GetHandle());
    EXPECT_EQ(maximised.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(maximised.rcNormalPosition.left, 10);
    EXPECT_EQ(maximised.rcNormalPosition.right, 650);
    EXPECT_EQ(maximised.rcNormalPosition.bottom, 500);
}

TEST_F(WindowPlacementTest, FramePlacementRoundTrips)
{
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = {30, 40, 530, 440};
    ASSERT_TRUE(SetWindowPlacement(mFrame->GetHandle(), &placement));
    EXPECT_TRUE(IsZoomed(mFrame->GetHandle()));
    WINDOWPLACEMENT back = Placement(mFrame->GetHandle());
    EXPECT_EQ(back.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(back.rcNormalPosition.left, 30);
    EXPECT_EQ(back.rcNormalPosition.top, 40);
    EXPECT_EQ(back.rcNormalPosition.right, 530);
    EXPECT_EQ(back.rcNormalPosition.bottom, 440);

    // The rectangle is still the one set above, so leaving the maximised state must give 530 - 30
    // = 500 by 440 - 40 = 400.
    placement.showCmd = SW_SHOWNORMAL;
    ASSERT_TRUE(SetWindowPlacement(mFrame->GetHandle(), &placement));
    EXPECT_FALSE(IsZoomed(mFrame->GetHandle()));
    EXPECT_EQ(mFrame->GetWidget()->size(), QSize(500, 400));
}

TEST_F(WindowPlacementTest, ChildPlacementRoundTripsThroughEveryState)
{
    auto *child = new TMDIChild(*mClient, "child");
    ASSERT_TRUE(child->Create());
    struct Case
    {
        UINT showCmd;
        RECT rect;
    };
    // One child goes through these in turn, so each step starts from the state the last one left.
    // The rectangles all differ, so a value left over from an earlier step cannot pass.
    const Case cases[] = {
        {SW_SHOWNORMAL, {5, 6, 205, 156}},
        {SW_SHOWMAXIMIZED, {15, 16, 315, 216}},
        {SW_SHOWMINIMIZED, {25, 26, 225, 126}},
        {SW_SHOWNORMAL, {35, 36, 135, 86}},
    };
    for (const Case &c : cases)
    {
        WINDOWPLACEMENT placement;
        placement.showCmd = c.showCmd;
        placement.rcNormalPosition = c.rect;
        ASSERT_TRUE(SetWindowPlacement(child->GetHandle(), &placement));
        WINDOWPLACEMENT back = Placement(child->GetHandle());
        EXPECT_EQ(back.showCmd, c.showCmd) << c.rect.left;
        EXPECT_EQ(TRect(back.rcNormalPosition.left, back.rcNormalPosition.top, back.rcNormalPosition.right,
                        back.rcNormalPosition.bottom),
                  TRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));
        EXPECT_EQ(IsZoomed(child->GetHandle()) != 0, c.showCmd == SW_SHOWMAXIMIZED);
        EXPECT_EQ(IsIconic(child->GetHandle()) != 0, c.showCmd == SW_SHOWMINIMIZED);
    }
    EXPECT_EQ(child->GetWidget()->geometry(), QRect(35, 36, 100, 50));
}

TEST_F(WindowPlacementTest, MaximisedChildRestoresToTheRectangleSetWhileMaximised)
{
    auto *child = new TMDIChild(*mClient, "child");
    ASSERT_TRUE(child->Create());
    ShowWindow(child->GetHandle(), SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = {50, 60, 250, 160};
    // The child is maximised already: the call must keep it so and replace the rectangle it
    // restores to, here 250 - 50 = 200 by 160 - 60 = 100.
    SetWindowPlacement(child->GetHandle(), &placement);
    EXPECT_TRUE(child->IsMaximized());
    ShowWindow(child->GetHandle(), SW_RESTORE);
    EXPECT_EQ(child->GetWidget()->geometry(), QRect(50, 60, 200, 100));
}

TEST_F(WindowPlacementTest, StaleHandlesAndNullRecordsFail)
{
    auto *child = new TMDIChild(*mClient, "child");
    ASSERT_TRUE(child->Create());
    HWND stale = child->GetHandle();
    // Asked while the handle is still live, so the null record alone is what makes it fail.
    EXPECT_FALSE(GetWindowPlacement(stale, nullptr));
    // Closing ends the window, which leaves the saved handle stale for the calls below.
    child->SendMessage(WM_CLOSE);
    WINDOWPLACEMENT placement;
    EXPECT_FALSE(GetWindowPlacement(stale, &placement));
    EXPECT_FALSE(SetWindowPlacement(stale, &placement));
    EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
    EXPECT_FALSE(IsZoomed(stale));
}
} // namespace
