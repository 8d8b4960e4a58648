/*
 * Shows an adjuster's name in a label and, in the composite control, keeps a label, a slider and a
 * text field acting as one. The composite is itself the label window; the other two are separate
 * windows, so binding, creation, placing, font and deletion are each overridden to reach all
 * three. An override that left one out would let that window fall out of step with the rest.
 */
#include "kscore/lib/windows/AdjusterStatic.h"

#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/AdjusterSlider.h"

#include <algorithm>

AdjusterStatic::AdjusterStatic(TWindow *parent, int id, int x, int y, int w, int h, TModule *)
    : TStatic(parent, id, {}, x, y, w, h), AdjusterControl(false)
{
}

AdjusterStatic::AdjusterStatic(TWindow *parent, int resourceId, TModule *)
    : TStatic(parent, resourceId), AdjusterControl(false)
{
}

void AdjusterStatic::SetupWindow()
{
    TStatic::SetupWindow();
    // Repeats the enabling done in SetAdjuster, for an adjuster that was bound before the window
    // existed.
    EnableWindow(GetAdjuster() != nullptr);
    ShowValue();
    ShowState();
}

void AdjusterStatic::SetAdjuster(Adjuster *adjuster)
{
    AdjusterControl::SetAdjuster(adjuster);
    EnableWindow(GetAdjuster() != nullptr);
}

void AdjusterStatic::ShowState()
{
    if (IsCreated())
        SetText(GetAdjuster() ? GetAdjuster()->Name() : ORX::String());
}

AdjusterSliderEdit::AdjusterSliderEdit(TWindow *parent, int labelId, int editId, int sliderId)
    : AdjusterStatic(parent, labelId), mSlider(new AdjusterSlider(parent, sliderId, true)),
      mEdit(new AdjusterSpinner(parent, editId))
{
}

AdjusterSliderEdit::AdjusterSliderEdit(TWindow *parent, int firstId)
    : AdjusterSliderEdit(parent, firstId, firstId + 2, firstId + 1)
{
}

AdjusterSliderEdit::AdjusterSliderEdit(TWindow *parent, int firstId, int x, int y, int w, int h,
                                       TModule *module)
    : AdjusterStatic(parent, firstId, x, y, 0, h, module),
      mSlider(new AdjusterSlider(parent, firstId + 1, true, x, y, w, h, module)),
      mEdit(new AdjusterSpinner(parent, firstId + 2, x, y, w, h, module))
{
}

void AdjusterSliderEdit::SetAdjuster(Adjuster *adjuster)
{
    AdjusterStatic::SetAdjuster(adjuster);
    mSlider->SetAdjuster(adjuster);
    mEdit->SetAdjuster(adjuster);
}

void AdjusterSliderEdit::GetLayoutSize(const AdjusterFormMetrics &metrics, ControlLayoutSize &size)
{
    AdjusterControl::GetLayoutSize(metrics, size);
    // Overrides the heights after the base has filled in the layout: scroll bar sizes of 17 give
    // max(27, 21) = 27.
    size.rowHeight = size.windowHeight = std::max(metrics.cyHScroll + 10, metrics.cyVScroll + 4);
}

bool AdjusterSliderEdit::CreateWindows()
{
    bool made = AdjusterStatic::CreateWindows();
    // The call stands left of && so that a failure of an earlier window does not keep this one
    // from being created.
    made = mSlider->CreateWindows() && made;
    return mEdit->CreateWindows() && made;
}

void AdjusterSliderEdit::Place(const TRect &rect)
{
    // A row from 0 to 300 gives the field 200 to 300 and the slider 0 to 196, with 4 pixels
    // between them.
    const int editWidth = rect.Width() / 3;
    MoveWindow(rect.left, rect.top, 0, rect.Height());
    mSlider->Place({rect.left, rect.top, rect.right - editWidth - 4, rect.bottom});
    mEdit->Place({rect.right - editWidth, rect.top, rect.right, rect.bottom});
}

void AdjusterSliderEdit::SetWindowsFont(const TFont &font)
{
    AdjusterStatic::SetWindowsFont(font);
    mSlider->SetWindowsFont(font);
    mEdit->SetWindowsFont(font);
}

void AdjusterSliderEdit::DeleteWindows()
{
    // Ends the life of both controls, so GetSlider, GetEdit, Place and the other methods that
    // reach them must not be called afterwards.
    delete mSlider;
    delete mEdit;
    AdjusterStatic::DeleteWindows();
}
