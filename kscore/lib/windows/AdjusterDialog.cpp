/*
 * Gives dialogs a form of adjuster rows by passing calls on to a counted form object, and builds a
 * modal OK and Cancel dialog on it. Rows and the executor must be set before the dialog runs,
 * since its window setup lays them out once and then fits the dialog and its buttons to the
 * result.
 */
#include "kscore/lib/windows/AdjusterDialog.h"

#include "platform/owl/TButton.h"
#include "platform/owl/WindowPos.h"

#include <new>

namespace {
constexpr int kButtonGap = 10;

constexpr DialogItem kAdjusterDialogItems[] = {
    {"button", IDOK, "OK", 197, 201, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 252, 201, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
} // namespace

const DialogResource kAdjusterDialogResource{
    "", 0, 0, 309, 222, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kAdjusterDialogItems};

AdjusterDialogBase::AdjusterDialogBase() : mImpl(new AdjusterDialogImpl(this)) {}

AdjusterDialogBase::~AdjusterDialogBase()
{
    // Other references can keep the form alive beyond this object. In AdjusterDialog the TDialog
    // base is destroyed first, so the form's row windows are already gone here and it must drop
    // its pointers to them.
    mImpl->ForgetOwner();
}

void AdjusterDialogBase::AddAdjuster(DWORD kind, const ORX::String &label, Adjuster *adjuster)
{
    mImpl->AddAdjuster(kind, label, adjuster);
}

void AdjusterDialogBase::BeginGroup(const ORX::String &name)
{
    mImpl->BeginGroup(name);
}

void AdjusterDialogBase::Clear()
{
    mImpl->Clear();
}

int AdjusterDialogBase::CreateControls(TWindow *parent, int maximumWidth)
{
    return mImpl->CreateControls(parent, maximumWidth);
}

AdjusterControlClasses &AdjusterDialogBase::GetControlClasses()
{
    return mImpl->GetControlClasses();
}

void AdjusterDialogBase::SetFont(const TFont *font)
{
    mImpl->SetFont(font);
}

void AdjusterDialogBase::OnAdjusterChanged(IAdjuster *, bool) {}

void AdjusterDialogBase::SetExecutor(IExecutor *executor)
{
    mImpl->SetExecutor(executor);
}

void AdjusterDialogBase::SetFormMetrics(const AdjusterFormMetrics &metrics)
{
    mImpl->SetMetrics(metrics);
}

AdjusterDialog::AdjusterDialog(TWindow *parent, const ORX::String &caption, TModule *module)
    : TDialog(parent, kAdjusterDialogResource, module), mOk(new TButton(this, IDOK)),
      mCancel(new TButton(this, IDCANCEL))
{
    SetCaption(caption);
}

AdjusterDialog *AdjusterDialog::Make(TWindow *parent, const ORX::String &caption, TModule *module)
{
    return new (std::nothrow) AdjusterDialog(parent, caption, module);
}

int AdjusterDialog::Execute()
{
    // Both bases have an Execute; the qualified call picks the modal run over the one that answers
    // 0.
    return TDialog::Execute();
}

void AdjusterDialog::CreateOwnControls()
{
    CreateControls(this, -1);
}

void AdjusterDialog::SetupWindow()
{
    TDialog::SetupWindow();
    CreateOwnControls();
    const TRect ok = mOk->GetWindowRect();
    // The form's height already ends in a margin, so the buttons start right at it. With a form of
    // 300 x 120 and buttons of 75 x 23 the dialog becomes 300 x 153, Cancel stands at x 215 and OK
    // at x 130, both at y 120.
    const int width = GetForm().GetWidth();
    const int height = GetForm().GetHeight();
    // The size is the client area's: the window system adds the caption and the frame.
    SetWindowPos(GetHandle(), nullptr, 0, 0, width, height + ok.Height() + kButtonGap,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(mCancel->GetHandle(), nullptr, width - kButtonGap - ok.Width(), height, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(mOk->GetHandle(), nullptr, width - 2 * kButtonGap - 2 * ok.Width(), height, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
