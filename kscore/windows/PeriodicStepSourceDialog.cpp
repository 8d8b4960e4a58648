/*
 * Edits a step source's period through two controls bound to one adjuster.
 * RunPeriodicStepSourceDialog checks that the object is a periodic source and runs the dialog
 * modally; SetupWindow then binds the edit and the slider, and the destructor unbinds them. No
 * value is copied back on closing, since the controls work on the adjuster itself.
 */
#include "kscore/windows/PeriodicStepSourceDialog.h"

#include "kscore/engine/IStepSource.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "platform/owl/CommonControls.h"

namespace {
// In Tab order: the period's field first, so that the dialog opens with its text selected and a period typed
// at once replaces it; then the slider and the buttons.
const DialogItem kPeriodItems[] = {
    {"edit", PeriodicStepSourceDialog::kPeriodEdit, "", 75, 54, 49, 13,
     WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {kTrackbarClass, PeriodicStepSourceDialog::kPeriodSlider, "", 29, 19, 18, 86,
     WS_TABSTOP | TBS_VERT | TBS_BOTH | TBS_NOTICKS},
    {"button", IDOK, "OK", 39, 119, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 94, 119, 50, 14, WS_TABSTOP},
};
const DialogResource kPeriodDialog{"Step Source Properties",
                                   0,
                                   0,
                                   151,
                                   140,
                                   WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                   8,
                                   kPeriodItems};
} // namespace

PeriodicStepSourceDialog::PeriodicStepSourceDialog(TWindow *parent, IPeriodicStepSource *source,
                                                   TModule *module)
    : TDialog(parent, kPeriodDialog, module), mSource(source), mEdit(new ADJEdit(this, kPeriodEdit)),
      mSlider(new AdjusterSlider(this, kPeriodSlider, false, module))
{
}

// The controls let the adjuster go before the source does.
PeriodicStepSourceDialog::~PeriodicStepSourceDialog()
{
    // This body runs before the members are destroyed, so mSource still holds the source while the
    // controls are unbound.
    mEdit->SetAdjuster(static_cast<Adjuster *>(nullptr));
    mSlider->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

void PeriodicStepSourceDialog::SetupWindow()
{
    // The base sets up the dialog's controls first; the adjuster is bound to them only afterwards.
    TDialog::SetupWindow();
    // Without a source the dialog still opens, with its controls bound to nothing.
    if (!mSource)
        return;
    mEdit->SetAdjuster(mSource->GetPeriodAdjuster());
    mSlider->SetAdjuster(mSource->GetPeriodAdjuster());
}

HRESULT RunPeriodicStepSourceDialog(TWindow *parent, IUnknown *source)
{
    COMPtr<IPeriodicStepSource> periodic = QueryAs<IPeriodicStepSource>(source);
    if (!periodic)
        return E_INVALIDARG;
    PeriodicStepSourceDialog dialog(parent, periodic.get());
    // The button that closed the dialog is not passed on: S_OK says only that the dialog was run,
    // after Cancel as well.
    dialog.Execute();
    return S_OK;
}
