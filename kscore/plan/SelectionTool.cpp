/*
 * Turns mouse presses, moves and releases on the plan into selecting, moving and reshaping items.
 * mState carries a gesture from one event to the next: a press leaves it at kPressed or kBand,
 * OnMouseMove turns kPressed into kMoving or kHandle, and a release, a closing press or
 * CancelInteraction brings it back to kIdle. During a move only the pressed item follows the
 * pointer, with an outline standing for the whole group; the release then moves them all in one
 * action. Feedback is drawn by XOR as the pointer moves or, on a screen canvas, by
 * RepaintFeedback.
 */
#include "kscore/plan/SelectionTool.h"

#include "kscore/plan/DrawingCanvess.h"
#include "kscore/plan/DrawingView.h"
#include "kscore/plan/ItemPainting.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/DrawingEditActions.h"
#include "platform/owl/WindowMessages.h"

namespace {
bool CtrlHeld(const ToolMouseEvent &event)
{
    return (event.keys & MK_CONTROL) != 0;
}
} // namespace

// Returns false when the press leaves a gesture under way (a band opened or an item pressed), true
// when there is nothing to follow.
bool SelectionTool::OnLButtonDown(const ToolMouseEvent &event)
{
    Drawing *drawing = mView.GetDrawing();
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!drawing || !canvas)
        return true;
    if (mState == kBand)
    {
        // The Ctrl state that counts here is that of the closing press, not the one that opened
        // the band.
        if (!CtrlHeld(event))
            drawing->DeselectAll();
        mBand.right = event.drawingPoint.x;
        mBand.bottom = event.drawingPoint.y;
        DrawBand(true);
        // The closing corner can lie on any side of the opening one: from (8, 3) to (2, 7) left is
        // 8 and right is 2, so the rectangle is put in order first.
        drawing->SelectInRect(mBand.Normalised());
        mState = kIdle;
        return true;
    }
    mDownClientPoint = event.clientPoint;
    mDownPoint = event.drawingPoint;
    mCtrl = CtrlHeld(event);
    // Within 6 pixels of an item, or on one of its grips, where the pointer is: the grid point the pointer
    // snaps to can lie off a sloping item by more than that when the plan is zoomed in, as the right
    // button's menu already knows.
    const double tolerance = canvas->HitTolerance();
    const Point at = event.drawingPoint;
    DrawingItem *hit = nullptr;
    for (const COMPtr<DrawingItem> &item : drawing->Items())
    {
        int index = -1;
        // The first match in the drawing's order wins. The grip test lets a press count on a grip
        // lying off the item's own lines; its index is dropped here and found again on the first
        // move.
        if (item->HitTest(at, 2.0 * tolerance, true) || item->FindHandle(at, tolerance, &index))
        {
            hit = item.get();
            break;
        }
    }
    // Tested before any deselecting, so a press on a read-only item leaves the selection as it
    // was.
    if (hit && drawing->IsLayerReadOnly(hit->Layer()))
        return true;
    if (!hit)
    {
        // With Ctrl the band adds to the selection, so opening it keeps what is selected.
        if (!mCtrl)
            drawing->DeselectAll();
        mBand = {event.snappedPoint.x, event.snappedPoint.y, event.snappedPoint.x, event.snappedPoint.y};
        // This first XOR drawing is the one the next mouse move erases; without it the erase would
        // leave a stray rectangle.
        DrawBand(true);
        mState = kBand;
        return false;
    }
    // An item already selected keeps the whole selection, so that a group can be dragged by any of
    // its members.
    if (!hit->IsSelected() && !mCtrl)
        drawing->DeselectAll();
    drawing->SelectAt(at, 2.0 * tolerance);
    mHitItem = hit;
    mMovingItems = drawing->AnySelected() ? drawing->GetSelection() : DrawingItemContainer{mHitItem};
    mMovingBounds = {};
    bool first = true;
    for (const COMPtr<DrawingItem> &item : mMovingItems)
    {
        // The first item's bounds start the union, so the zero rectangle set above never becomes
        // part of it.
        const WorldRect bounds = item->UpdateTotalBounds().Offset(item->Position() - item->GetFirstPoint());
        mMovingBounds = first ? bounds : mMovingBounds.United(bounds);
        first = false;
    }
    mOutline = mMovingBounds;
    // Taken before anything moves: once the item has left, these areas are what must be repainted
    // at its old place.
    mOldAreas = mHitItem->GetInvalidRects();
    mState = kPressed;
    return false;
}

void SelectionTool::OnMouseMove(const ToolMouseEvent &event)
{
    Drawing *drawing = mView.GetDrawing();
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!drawing || !canvas)
        return;
    switch (mState)
    {
    case kPressed: {
        // Grips come before the distance test, so on a selected item a reshape starts with the
        // first move, however small.
        if (mHitItem->IsSelected() &&
            mHitItem->FindHandle(event.drawingPoint, canvas->HitTolerance(), &mHandleIndex))
        {
            Grip grip;
            mHandleStart = mHitItem->GetHandle(mHandleIndex, &grip) ? grip.point : event.drawingPoint;
            mState = kHandle;
            ToggleFeedback();
            return;
        }
        const int dx = event.clientPoint.x - mDownClientPoint.x;
        const int dy = event.clientPoint.y - mDownClientPoint.y;
        // Measured in client pixels, so zoom makes no difference: a move of (2, 2) gives 8 and is
        // still a click, (3, 0) gives 9 and starts the drag.
        if (dx * dx + dy * dy < kDragSquaredPixels)
            return;
        mState = kMoving;
        // The moving items' points go along with the pointer: snapping to them would put the items where
        // they already are under the pointer, not where the drag takes them.
        mView.SetItemsNotSnappedTo(mMovingItems);
        // Stays open for the whole drag; OnLButtonUp and CancelInteraction each make the matching
        // EndUpdate.
        drawing->BeginUpdate();
        mStartPosition = mHitItem->Position();
        // Keeps the item from jumping to the pointer. Pressed at (12, 6) with its position at (10,
        // 5), the offset is (2, 1), so a pointer at (15, 9) asks for (13, 8) before snapping.
        mGrabOffset = mDownPoint - mStartPosition;
        mOutlineOffset = Point{mMovingBounds.left, mMovingBounds.top} - mStartPosition;
        mView.ShowDragPoint(mStartPosition);
        DrawOutline(true);
        return;
    }
    case kMoving: {
        mView.HideDragPoint();
        // Drawing the same rectangle twice by XOR restores the pixels, so this call removes the
        // old outline and must come before mOutline changes.
        DrawOutline(true);
        Point position;
        // The item's position is snapped, not the pointer, so the item itself lands on the snap
        // point wherever it was grabbed.
        mView.Snap(event.drawingPoint - mGrabOffset, position);
        mHitItem->MoveTo(position);
        const double width = mOutline.right - mOutline.left;
        const double height = mOutline.top - mOutline.bottom;
        const Point corner = position + mOutlineOffset;
        // The corner is the top left one and y grows upwards, hence the bottom is the corner's y
        // less the height.
        mOutline = {corner.x, corner.y, corner.x + width, corner.y - height};
        mView.ShowDragPoint(position);
        DrawOutline(true);
        return;
    }
    case kBand:
        DrawBand(true);
        mBand.right = event.drawingPoint.x;
        mBand.bottom = event.drawingPoint.y;
        DrawBand(true);
        return;
    case kHandle:
        ToggleFeedback();
        mHitItem->DragHandle(event.snappedPoint, mHandleIndex);
        mHitItem->OnGeometryChanged();
        ToggleFeedback();
        return;
    default:
        return;
    }
}

bool SelectionTool::OnLButtonUp(const ToolMouseEvent &)
{
    Drawing *drawing = mView.GetDrawing();
    if (!drawing)
        return true;
    switch (mState)
    {
    case kPressed:
        mState = kIdle;
        mHitItem = nullptr;
        return true;
    case kMoving: {
        // An empty container lifts the exclusion set when the drag began.
        mView.SetItemsNotSnappedTo({});
        drawing->EndUpdate();
        mView.HideDragPoint();
        DrawOutline(true);
        mHitItem->SetSelected(true);
        drawing->NotifyAreasChanged(mOldAreas);
        drawing->NotifyItemChanged(*mHitItem.get());
        // The move is made again as one undoable step: the item goes back first.
        const Point offset = mHitItem->Position() - mStartPosition;
        // The other items have not moved yet, so with this one back all of them stand at their
        // starting positions and one offset serves for all. If this item went from (10, 5) to (13,
        // 8), another at (20, 0) gets (23, 3).
        mHitItem->MoveTo(mStartPosition);
        std::vector<Point> positions;
        for (const COMPtr<DrawingItem> &item : mMovingItems)
            positions.push_back(item->Position() + offset);
        // An item dropped back where it started adds no step to undo.
        if (!(offset == Point{}))
            RunAction(mExecutor, new MoveItemsAction(drawing, mMovingItems, positions));
        mState = kIdle;
        mHitItem = nullptr;
        mMovingItems.clear();
        return true;
    }
    case kHandle:
        ToggleFeedback();
        drawing->NotifyAreasChanged(mOldAreas);
        drawing->NotifyItemChanged(*mHitItem.get());
        mState = kIdle;
        mHitItem = nullptr;
        return true;
    // A band stays open when the button is released, since it is the next press that closes it.
    default:
        return false;
    }
}

bool SelectionTool::OnRButtonDown(const ToolMouseEvent &event)
{
    Drawing *drawing = mView.GetDrawing();
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!drawing || !canvas)
        return false;
    DrawingItem *item = drawing->FindItemAt(event.drawingPoint, 2.0 * canvas->HitTolerance(), true);
    if (!item)
        return false;
    // A right press on a selected item keeps the group, so the menu opens with the whole selection
    // in place.
    if (!item->IsSelected())
        drawing->DeselectAll();
    drawing->SelectAt(event.drawingPoint, 2.0 * canvas->HitTolerance());
    return mView.ShowItemMenuAt(event.drawingPoint, event.screenPoint);
}

void SelectionTool::CancelInteraction()
{
    Drawing *drawing = mView.GetDrawing();
    // Must run while mState still names the gesture, because the state decides which shape is
    // erased.
    ToggleFeedback();
    switch (mState)
    {
    case kMoving:
        mView.SetItemsNotSnappedTo({});
        mView.HideDragPoint();
        // Only the pressed item was moved during the drag, so putting it back restores the whole
        // group.
        mHitItem->MoveTo(mStartPosition);
        if (drawing)
        {
            drawing->EndUpdate();
            drawing->NotifyAreasChanged(mOldAreas);
            drawing->NotifyItemChanged(*mHitItem.get());
        }
        break;
    case kHandle:
        mHitItem->DragHandle(mHandleStart, mHandleIndex);
        mHitItem->OnGeometryChanged();
        if (drawing)
        {
            drawing->NotifyAreasChanged(mOldAreas);
            drawing->NotifyItemChanged(*mHitItem.get());
        }
        break;
    default:
        break;
    }
    mState = kIdle;
    mHitItem = nullptr;
    mMovingItems.clear();
}

void SelectionTool::DrawOutline(bool xorMode)
{
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!canvas || (xorMode && canvas->IsScreenCanvas()))
        return;
    canvas->XorRectangle(mOutline);
}

void SelectionTool::DrawBand(bool xorMode)
{
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!canvas || (xorMode && canvas->IsScreenCanvas()))
        return;
    canvas->SetXorMode(true);
    canvas->DrawRectangle(mBand);
    canvas->SetXorMode(false);
}

// Draws or erases the current shape by XOR. A grip's drag has no shape here, as the item itself is
// reshaped.
void SelectionTool::ToggleFeedback()
{
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!canvas || canvas->IsScreenCanvas())
        return;
    if (mState == kMoving)
        DrawOutline(true);
    else if (mState == kBand)
        DrawBand(true);
}

// The screen canvas counterpart of ToggleFeedback: the shape is drawn plainly at each repaint, so
// nothing has to be erased. The canvas's colour is put back afterwards.
void SelectionTool::RepaintFeedback()
{
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!canvas || !canvas->IsScreenCanvas())
        return;
    const std::uint32_t colour = canvas->GetColour();
    canvas->SetColour(0xFF000000);
    if (mState == kMoving)
        canvas->DrawRectangle(mOutline);
    else if (mState == kBand)
        canvas->DrawRectangle(mBand);
    else if (mState == kHandle && mHitItem)
        RenderItem(*mHitItem.get(), *canvas);
    canvas->SetColour(colour);
}
