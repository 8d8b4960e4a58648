/*
 * Translates between an adjuster's position, a fraction from 0 to 1, and the integer thumb
 * positions of a trackbar. ShowValue carries the adjuster's state to the thumb; in the other
 * direction ParentMessage picks out this slider's scroll messages and Scrolled turns them into
 * adjuster actions, reading the thumb through ThumbValue. Binding may come before or after the
 * window exists, so SetupWindow repeats what SetAdjuster could not show earlier.
 */
#include "kscore/lib/windows/AdjusterSlider.h"

#include "platform/owl/CommonControls.h"

// The orientation comes from the argument and is not read from the dialog item, so it must agree
// with the item's style.
AdjusterSlider::AdjusterSlider(TWindow *parent, int resourceId, bool horizontal, TModule *)
    : TSlider(parent, resourceId), AdjusterControl(true), mVertical(!horizontal)
{
}

AdjusterSlider::AdjusterSlider(TWindow *parent, int id, bool horizontal, int x, int y, int w, int h,
                               TModule *)
    : TSlider(parent, id, x, y, w, h, horizontal ? TBS_HORZ : TBS_VERT), AdjusterControl(true),
      mVertical(!horizontal)
{
}

void AdjusterSlider::SetupWindow()
{
    TSlider::SetupWindow();
    // The range comes before any position, because a trackbar holds positions within its current
    // range.
    SetRange(0, kPositions);
    EnableWindow(GetAdjuster() != nullptr);
    if (!GetAdjuster())
        SetPosition(kPositions / 2);
    ShowValue();
    ShowRange();
    HookParent();
}

void AdjusterSlider::SetAdjuster(Adjuster *adjuster)
{
    AdjusterControl::SetAdjuster(adjuster);
    ShowRange();
    if (!IsCreated())
        return;
    EnableWindow(GetAdjuster() != nullptr);
    if (!GetAdjuster())
        SetPosition(kPositions / 2);
}

void AdjusterSlider::ShowValue()
{
    Adjuster *adjuster = GetAdjuster();
    if (!IsCreated() || !adjuster)
        return;
    const double value = adjuster->Position();
    // A vertical trackbar counts from the top, hence the reversal: position 0.25 puts the thumb at
    // 0.75 * 32000 = 24000.
    SetPosition(static_cast<int>((mVertical ? 1.0 - value : value) * kPositions));
}

void AdjusterSlider::ShowRange()
{
    Adjuster *adjuster = GetAdjuster();
    if (!adjuster || !IsCreated())
        return;
    ClearTics(true);
    const LONG count = adjuster->TickCount();
    for (LONG i = 0; i < count; ++i)
        SetTic(static_cast<int>(adjuster->TickPosition(i) * kPositions));
}

double AdjusterSlider::ThumbValue() const
{
    // The inverse of ShowValue: a vertical thumb at 24000 gives 0.75, and so 0.25.
    const double value = static_cast<unsigned>(GetPosition()) / static_cast<double>(kPositions);
    return mVertical ? 1.0 - value : value;
}

void AdjusterSlider::ParentMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A trackbar sends its scroll messages to its parent, with its own handle in lParam. The
    // comparison keeps out other sliders and scroll bars of the same parent.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && reinterpret_cast<HWND>(lParam) == GetHandle())
        Scrolled(LOWORD(wParam));
}

void AdjusterSlider::Scrolled(UINT code)
{
    Adjuster *adjuster = GetAdjuster();
    if (!adjuster)
        return;
    // The slider may let go of its adjuster while an action runs.
    COMPtr<Adjuster> held(adjuster);
    switch (code)
    {
    case TB_LINEUP:
        ExecuteAction(adjuster->MakeDecrementAction(1));
        break;
    case TB_LINEDOWN:
        ExecuteAction(adjuster->MakeIncrementAction(1));
        break;
    // The second action is made after the first has been executed, so it starts from the value the
    // first one left.
    case TB_PAGEUP:
        ExecuteAction(adjuster->MakeDecrementAction(1));
        ExecuteAction(adjuster->MakeDecrementAction(1));
        break;
    case TB_PAGEDOWN:
        ExecuteAction(adjuster->MakeIncrementAction(1));
        ExecuteAction(adjuster->MakeIncrementAction(1));
        break;
    case TB_THUMBTRACK:
        adjuster->SuspendSiteNotification();
        ExecuteAction(adjuster->MakeSetPositionAction(ThumbValue(), 1));
        break;
    case TB_THUMBPOSITION:
    case TB_TOP:
    case TB_BOTTOM:
        ExecuteAction(adjuster->MakeSetPositionAction(ThumbValue(), 1));
        break;
    case TB_ENDTRACK:
        // Suspending and resuming are not paired: a drag suspends at every track step and resumes
        // once here, and this code also ends key and page steps, which suspend nothing.
        adjuster->ResumeSiteNotification(true);
        break;
    default:
        break;
    }
}

HorzAdjusterSlider::HorzAdjusterSlider(TWindow *parent, int id, int x, int y, int w, int h, TModule *module)
    : AdjusterSlider(parent, id, true, x, y, w, h, module)
{
}

void HorzAdjusterSlider::GetLayoutSize(const AdjusterFormMetrics &metrics, ControlLayoutSize &size)
{
    // With a scroll bar 17 pixels high the row is 27 pixels high and the preferred width is 270.
    size.rowHeight = size.windowHeight = metrics.cyHScroll + 10;
    size.preferredWidth = 10 * size.rowHeight;
}
