/*
 * Carries out the palette's view and drawing tools, most of them finishing within a single click.
 * RotateTool keeps its target between clicks, so one click picks the item and a later drag of its
 * grip turns it. XORRectangleTool runs from one press to the next and hands the finished rectangle
 * to OnRectangle. ViewCommand has no gesture and acts as soon as it is activated.
 */
#include "kscore/plan/ViewTools.h"

#include "kscore/plan/DrawingCanvess.h"
#include "kscore/plan/DrawingView.h"
#include "kscore/plan/SetupGridDialog.h"
#include "kscore/plan/model/Drawing.h"

#include <numbers>

bool RotateTool::OnLButtonDown(const ToolMouseEvent &event)
{
    Drawing *drawing = mView.GetDrawing();
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (!drawing || !canvas)
        return true;
    // Only the item already in rotate mode has its grip tested, and before the search for another
    // item, so a grip lying over a different item still starts the turn.
    if (mTarget && mTarget->FindHandle(event.drawingPoint, canvas->HitTolerance(), &mHandleIndex))
    {
        Grip grip;
        mHandleStart = mTarget->GetHandle(mHandleIndex, &grip) ? grip.point : event.drawingPoint;
        mRotating = true;
        mStartAngle = AngleOf(mTarget->GetDirection());
        return false;
    }
    DrawingItem *item = drawing->FindItemAt(event.drawingPoint, 2.0 * canvas->HitTolerance(), false);
    if (item && item->CanRotate())
    {
        // One item at a time is in rotate mode, so the previous one leaves it before the new one
        // enters.
        if (mTarget)
        {
            mTarget->EndRotate();
            drawing->NotifyItemChanged(*mTarget.get());
        }
        item->BeginRotate();
        drawing->NotifyItemChanged(*item);
        mTarget = item;
    }
    return true;
}

void RotateTool::OnMouseMove(const ToolMouseEvent &event)
{
    if (mRotating && mTarget)
        mTarget->DragHandle(event.drawingPoint, mHandleIndex);
}

bool RotateTool::OnLButtonUp(const ToolMouseEvent &)
{
    if (!mRotating || !mTarget)
        return true;
    // The attached items get the drag's whole angle at once on release: a direction going from 30
    // to 75 degrees turns them by 45.
    mTarget->RotateAttachedAbout(AngleOf(mTarget->GetDirection()) - mStartAngle);
    if (Drawing *drawing = mView.GetDrawing())
        drawing->NotifyItemChanged(*mTarget.get());
    mRotating = false;
    return true;
}

void RotateTool::Deactivate()
{
    // Ends rotate mode for the whole drawing, so no item keeps its grip once another tool takes
    // over.
    if (Drawing *drawing = mView.GetDrawing())
        drawing->EndRotateAll();
    mTarget = nullptr;
    mRotating = false;
}

void RotateTool::CancelInteraction()
{
    if (!mRotating || !mTarget)
        return;
    mRotating = false;
    // The attached items are turned only on release, so taking the grip back is enough here. The
    // target stays in rotate mode for another try.
    mTarget->DragHandle(mHandleStart, mHandleIndex);
    if (Drawing *drawing = mView.GetDrawing())
        drawing->NotifyItemChanged(*mTarget.get());
}

bool ReferenceTool::OnLButtonDown(const ToolMouseEvent &event)
{
    if (Drawing *drawing = mView.GetDrawing())
        drawing->SetReferencePoint(event.snappedPoint);
    return true;
}

bool MarkerTool::OnLButtonDown(const ToolMouseEvent &event)
{
    mView.AddMarker(event.snappedPoint, false);
    if (Drawing *drawing = mView.GetDrawing())
        drawing->NotifyPointChanged(event.snappedPoint, 10);
    return true;
}

bool SetOriginTool::OnLButtonDown(const ToolMouseEvent &event)
{
    if (Drawing *drawing = mView.GetDrawing())
    {
        drawing->SetOrigin(event.snappedPoint);
        drawing->NotifyRedraw();
    }
    return true;
}

bool XORRectangleTool::OnLButtonDown(const ToolMouseEvent &event)
{
    if (!mStarted)
    {
        mBand = {event.drawingPoint.x, event.drawingPoint.y, event.drawingPoint.x, event.drawingPoint.y};
        mStarted = true;
        // No rectangle is on the canvas yet, so the first move must draw without erasing.
        mDrawn = false;
        return false;
    }
    ToggleFeedback();
    mStarted = false;
    mDrawn = false;
    // The flags are cleared before this call, so a repaint it sets off no longer draws the band.
    OnRectangle(mBand.Normalised());
    return true;
}

void XORRectangleTool::OnMouseMove(const ToolMouseEvent &event)
{
    if (!mStarted)
        return;
    // Erases the rectangle at its old corner, which has to happen before mBand changes.
    if (mDrawn)
        ToggleFeedback();
    mBand.right = event.snappedPoint.x;
    mBand.bottom = event.snappedPoint.y;
    ToggleFeedback();
    mDrawn = true;
}

void XORRectangleTool::CancelInteraction()
{
    // The erase comes before mStarted is cleared, because ToggleFeedback draws nothing without it.
    if (mDrawn)
        ToggleFeedback();
    mStarted = false;
    mDrawn = false;
}

void XORRectangleTool::ToggleFeedback()
{
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (canvas && mStarted && !canvas->IsScreenCanvas())
        canvas->XorRectangle(mBand);
}

void XORRectangleTool::RepaintFeedback()
{
    DrawingCanvess *canvas = mView.GetDrawingCanvas();
    if (canvas && mStarted && canvas->IsScreenCanvas())
        canvas->DrawRectangle(mBand);
}

void ZoomInAreaTool::OnRectangle(const WorldRect &band)
{
    mView.ZoomToRect(band);
}

bool PanTool::OnLButtonDown(const ToolMouseEvent &event)
{
    mGrabPoint = event.drawingPoint;
    mDragging = true;
    return false;
}

void PanTool::OnMouseMove(const ToolMouseEvent &event)
{
    // The grabbed point is kept in drawing coordinates and the pointer in client pixels, so
    // scrolling the view does not shift the target of the next move.
    if (mDragging)
        mView.ScrollPointTo(mGrabPoint, event.clientPoint);
}

bool PanTool::OnLButtonUp(const ToolMouseEvent &)
{
    mDragging = false;
    return true;
}

void ViewCommand::Activate(DrawingView *view)
{
    if (!view || !view->GetCanvas())
        return;
    switch (mAction)
    {
    case kZoomIn:
        view->ZoomIn();
        break;
    case kZoomOut:
        view->ZoomOut();
        break;
    case kZoomAll:
        view->ZoomAll();
        break;
    case kSetupGrid: {
        // The dialog edits a local copy, so Cancel leaves the view's grid as it was.
        DrawingGrid grid = view->GetGrid();
        if (SetupGridDlg(dynamic_cast<TWindow *>(view), grid.visibleSpacing, grid.snapSpacing) == IDOK)
            view->SetGridSettings(grid);
        break;
    }
    case kRotateLeft:
    case kRotateRight:
        if (Drawing *drawing = view->GetDrawing())
        {
            // A left turn is the positive quarter, pi / 2, and a right turn the negative one.
            drawing->RotateAll(mAction == kRotateLeft ? std::numbers::pi / 2 : -std::numbers::pi / 2);
            drawing->NotifyRedraw();
        }
        break;
    }
}
