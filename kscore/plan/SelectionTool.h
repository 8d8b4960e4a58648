#pragma once
// The selection tool: a press on an item selects it (Ctrl keeps the selection, an unselected item without
// Ctrl replaces it), and a drag of at least 3 pixels moves the selection (or the item alone when nothing is
// selected) as one "Move items" step; a press on a grip of the item reshapes it; a press on empty space
// opens a rubber band that the next press closes, selecting the items it holds (with Ctrl adding them).
// A press on an item of a read-only layer does nothing. Cancelled, a band closes selecting nothing more, and
// a move or a grip's drag under way puts the item back where it was.

#include "kscore/plan/MouseTool.h"
#include "kscore/plan/model/DrawingItem.h"

#include <vector>

class SelectionTool final : public MouseTool
{
public:
    enum State : std::uint32_t
    {
        kIdle = 0,
        kPressed = 1,
        kMoving = 3,
        kBand = 5,
        kHandle = 6,
    };
    // A press and a move this far apart (pixels, squared) start a drag.
    static constexpr int kDragSquaredPixels = 9;

    SelectionTool(DrawingView &view, IExecutor *executor, TWindow *pane)
        : MouseTool(100), mView(view), mExecutor(executor), mPane(pane)
    {
    }

    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &event) override;
    bool OnLButtonUp(const ToolMouseEvent &event) override;
    bool OnRButtonDown(const ToolMouseEvent &event) override;
    ORX::String GetName() const override { return "Selection tool"; }
    void CancelInteraction() override;
    void RepaintFeedback() override;
    void ToggleFeedback() override;

    State GetState() const { return mState; }
    const WorldRect &Band() const { return mBand; }

private:
    void DrawOutline(bool xorMode);
    void DrawBand(bool xorMode);

    DrawingView &mView;
    IExecutor *mExecutor;
    TWindow *mPane;
    std::vector<WorldRect> mOldAreas;
    WorldRect mMovingBounds;
    WorldRect mOutline;
    Point mOutlineOffset;
    WorldRect mBand;
    Point mStartPosition;
    COMPtr<DrawingItem> mHitItem;
    DrawingItemContainer mMovingItems;
    Point mGrabOffset;
    int mHandleIndex = -1;
    // Where the grip being dragged was before the drag.
    Point mHandleStart;
    TPoint mDownClientPoint;
    Point mDownPoint;
    bool mCtrl = false;
    State mState = kIdle;
};
