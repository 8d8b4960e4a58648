/*
 * Takes a fixture type through a drag over the plan and hands it to the control on a drop.
 * Entering and moving keep a marker at the snapped point, leaving or dropping hides it, and each
 * method copes with a control that has no pane at the time.
 */
#include "kscore/plan/PlanDropTarget.h"

#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/LightingPlanControl.h"
#include "platform/owl/Screen.h"

namespace {
COMPtr<IFixtureClass> TypeOf(IDataObject *data)
{
    return data ? QueryAs<IFixtureClass>(data) : COMPtr<IFixtureClass>();
}

// The snapped drawing point under a screen point of the pane.
Point SnappedAt(DrawingPane &pane, const TPoint &screen)
{
    Point drawing;
    Point snapped;
    // The call yields both the plain and the snapped point; the plain one is dropped.
    pane.ClientToDrawing(ScreenToClient(pane.GetHandle(), screen), drawing, snapped);
    return snapped;
}
} // namespace

HRESULT PlanDropTarget::DragEnter(IDataObject *data, DWORD, TPoint point, DWORD *effect)
{
    mDragged = TypeOf(data);
    if (effect)
        *effect = DROPEFFECT_MOVE;
    if (DrawingPane *pane = mControl.GetPane())
        pane->ShowDragPoint(SnappedAt(*pane, point));
    return mDragged ? S_OK : E_UNEXPECTED;
}

HRESULT PlanDropTarget::DragOver(DWORD, TPoint point, DWORD *effect)
{
    DrawingPane *pane = mControl.GetPane();
    if (pane)
    {
        // Scrolling waits until the pointer has been over the pane once, so a drag still on its
        // way to the plan does not move it.
        if (pane->GetWindowRect().Contains(point))
            mEntered = true;
        pane->HideDragPoint();
        if (mEntered)
        {
            // Held outside the plan, the drag scrolls it.
            mControl.SetAutoScroll(true);
            mControl.AutoScrollTick();
            mControl.SetAutoScroll(false);
        }
        // Worked out after the scroll step, so the marker matches the view as it now stands.
        pane->ShowDragPoint(SnappedAt(*pane, point));
        pane->ReportPointer(ScreenToClient(pane->GetHandle(), point));
    }
    if (effect)
        *effect = DROPEFFECT_MOVE;
    return S_OK;
}

HRESULT PlanDropTarget::DragLeave()
{
    if (DrawingPane *pane = mControl.GetPane())
        pane->HideDragPoint();
    mDragged = nullptr;
    return S_OK;
}

HRESULT PlanDropTarget::Drop(IDataObject *data, DWORD, TPoint point, DWORD *)
{
    mEntered = false;
    // The type is asked from the dropped data itself, not taken from mDragged.
    COMPtr<IFixtureClass> type = TypeOf(data);
    DrawingPane *pane = mControl.GetPane();
    if (!type || !pane)
        return S_OK;
    pane->HideDragPoint();
    mControl.InsertFixture(SnappedAt(*pane, point), type.get());
    pane->SetFocus();
    return S_OK;
}
