/*
 * Builds an item from clicks and adds it to the drawing as an action. While an item is being
 * placed, mPoints holds the fixed points followed by one that tracks the pointer, and
 * ConstructItem copies them into the item for the feedback. A point typed after Tab goes through
 * the same move and click handlers as the mouse.
 */
#include "kscore/plan/ItemTools.h"

#include "kscore/plan/DrawingCanvess.h"
#include "kscore/plan/DrawingView.h"
#include "kscore/plan/ItemPainting.h"
#include "kscore/plan/PointDialog.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/DrawingEditActions.h"
#include "kscore/plan/model/TextItem.h"
#include "platform/owl/AsyncKeyState.h"
#include "platform/owl/MessageBeep.h"
#include "platform/owl/Screen.h"
#include "platform/owl/VirtualKeys.h"

void ConstructItem(DrawingItem &item, const std::vector<Point> &points)
{
    if (points.empty())
        return;
    std::vector<Point> &p = item.PointsMutable();
    if (auto *arc = dynamic_cast<ArcItem *>(&item))
    {
        if (points.size() == 1)
            p = {points[0], points[0], points[0]};
        else if (points.size() == 2)
            p = {points[0], points[1], points[1]};
        else
        {
            // The third point gives only a direction; the radius comes from the second. With
            // centre (0, 0), start (2, 0) and third point (0, 5), the end is (0, 2).
            const double radius = (points[1] - points[0]).Length();
            p = {points[0], points[1], points[0] + Normalised(points[2] - points[0]) * radius};
        }
        arc->UpdateAngles();
        return;
    }
    if (p.size() != 2)
        return;
    p[0] = points[0];
    // With one point both ends coincide, so the item starts without size.
    p[1] = points.size() >= 2 ? points[1] : points[0];
    item.OnGeometryChanged();
}

bool SimpleItemTool::OnLButtonDown(const ToolMouseEvent &event)
{
    Drawing *drawing = mView.GetDrawing();
    if (!drawing)
        return true;
    const DWORD layer = ItemLayer();
    // kNoLayer stands for the active layer, so that one is asked instead.
    if (layer == DrawingItem::kNoLayer ? !drawing->IsActiveLayerEditable() : !drawing->IsLayerEditable(layer))
    {
        MessageBeep(MB_ICONEXCLAMATION);
        return true;
    }
    if (mPoints.empty())
    {
        mItem = CreateItem();
        mPoints.push_back(event.snappedPoint);
    }
    // The finishing click adds no point of its own: the last one was set by OnMouseMove, Shift
    // snap included. For a two-point item, click one stores the point twice, moves change the
    // second copy, and click two finds 2 == 2 and adds the item.
    if (mPoints.size() == mItem->PointCount())
    {
        ConstructItem(*mItem.get(), mPoints);
        RunAction(mExecutor, MakeAddItemAction(*drawing, mItem.get(), layer));
        mPoints.clear();
        mItem = nullptr;
        return true;
    }
    mPoints.push_back(event.snappedPoint);
    ConstructItem(*mItem.get(), mPoints);
    return false;
}

void SimpleItemTool::OnMouseMove(const ToolMouseEvent &event)
{
    if (!mItem || mPoints.empty())
        return;
    Point next = event.snappedPoint;
    // The angle is taken from the last fixed point, the one before the point being moved.
    if (mPoints.size() >= 2 && (event.keys & MK_SHIFT))
        next = SnapAngle(mPoints[mPoints.size() - 2], next, kAngleStep);
    mPoints.back() = next;
    ConstructItem(*mItem.get(), mPoints);
}

bool SimpleItemTool::OnRButtonDown(const ToolMouseEvent &event)
{
    return mView.ShowItemMenuAt(event.drawingPoint, event.screenPoint);
}

bool SimpleItemTool::OnKeyDown(TWindow &pane, std::uint32_t key, std::uint32_t, std::uint32_t, bool &refresh)
{
    if (key != VK_TAB)
        return false;
    // Once a point is fixed the typed value is an offset: (1, 1) fixed and (2, 0) typed give (3,
    // 1).
    const bool offset = !mPoints.empty();
    Point typed;
    // Tab asked for a point: the key was used, whether a point was typed or the dialog cancelled.
    if (RunPointDialog(&pane, typed, offset ? PointDialogKind::Relative : PointDialogKind::Absolute) != IDOK)
        return true;
    // From the last fixed point: the one before the point that follows the pointer.
    const Point target = offset ? mPoints[mPoints.size() >= 2 ? mPoints.size() - 2 : 0] + typed : typed;
    ToolMouseEvent event;
    event.drawingPoint = target;
    event.snappedPoint = target;
    event.screenPoint = GetCursorPos();
    event.keys = GetAsyncKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0;
    // The move must come before the click, since a finishing click uses the point the move stored
    // and not the event's.
    OnMouseMove(event);
    refresh = OnLButtonDown(event);
    return true;
}

void SimpleItemTool::CancelInteraction()
{
    // Must run before the points are cleared, because ToggleFeedback draws nothing without them
    // and the XOR outline would stay on the canvas.
    ToggleFeedback();
    mPoints.clear();
    mItem = nullptr;
}

void SimpleItemTool::DrawFeedback()
{
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!canvas || !mItem)
        return;
    if (auto *arc = dynamic_cast<ArcItem *>(mItem.get()))
    {
        // With centre and start known only the radius is settled, so the whole circle is shown.
        if (mPoints.size() == 2)
            canvas->DrawCircle(arc->Centre(), arc->Radius());
        else if (mPoints.size() >= 3)
            canvas->DrawArc(arc->Centre(), arc->StartPoint(), arc->EndPoint(), arc->StartAngle(),
                            arc->Sweep());
        return;
    }
    RenderFeedback(*mItem.get(), *canvas);
}

void SimpleItemTool::RepaintFeedback()
{
    DrawFeedback();
}

void SimpleItemTool::ToggleFeedback()
{
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!canvas || canvas->IsScreenCanvas() || mPoints.empty())
        return;
    // XOR drawing undoes itself: a second call with the same points removes the outline, so calls
    // have to come in pairs around each change of the points.
    canvas->SetXorMode(true);
    DrawFeedback();
    canvas->SetXorMode(false);
}

COMPtr<DrawingItem> NewTextTool::CreateItem() const
{
    COMPtr<TextItem> text(new TextItem());
    // Only text and height are set here; the place comes from the clicks.
    text->SetText("Right Click to Edit text");
    text->SetTextHeight(0.003);
    return COMPtr<DrawingItem>(text.get());
}
