/*
 * Ties a control to one adjuster at a time, in both directions. SetAdjuster registers the control
 * as a binding and as an observer; the event map answers with Subscribe, and later broadcasts
 * reach Notify, which picks the matching Show method. User input goes back as actions through
 * ExecuteAction. The window methods work on whatever GetControlWindow returns, and HookParent
 * feeds ParentMessage from the parent's messages.
 */
#include "kscore/lib/windows/AdjusterControl.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/WindowUpdate.h"
#include "zaf/client/FrameworkServices.h"

AdjusterFormMetrics AdjusterFormMetrics::Of(const TWindow &window, const TFont *font)
{
    const TEXTMETRIC text = font ? GetFontTextMetrics(font) : GetWindowTextMetrics(window);
    return {text.tmAveCharWidth, text.tmHeight, GetSystemMetrics(SM_CYVSCROLL),
            GetSystemMetrics(SM_CYHSCROLL)};
}

AdjusterControl::AdjusterControl(bool subscribeToValue) : mSubscribeToValue(subscribeToValue) {}

AdjusterControl::~AdjusterControl()
{
    // The hook's handler captures this, so it goes before the control is taken apart.
    mParentHook.Detach();
    Detach();
    // A detachment made while a notification runs is applied after it: the event map must hold nothing of
    // a control that is gone by then.
    if (IZAFEventMap *map = GetEventMap())
        map->RemoveObserverEverywhere(this);
}

void AdjusterControl::Detach()
{
    if (!mAdjuster)
        return;
    // Both registrations are undone through the adjuster, so the reference that keeps it alive is
    // given back last.
    mAdjuster->RemoveBinding(this);
    static_cast<ZAFSubject *>(mAdjuster.get())->Detach(this);
    mAdjuster.reset();
}

void AdjusterControl::AdjusterEnding(Adjuster *adjuster)
{
    // The adjuster's subject face leaves the event map with it; its reference is not counted (an
    // adjuster with a count does not end while the control holds one), so there is nothing to give back.
    if (adjuster == mAdjuster.get())
        mAdjuster.detach();
}

HRESULT AdjusterControl::Subscribe(IUnknown *subject)
{
    // A subject other than the bound adjuster's gets no subscriptions, yet the answer is the same
    // 0.
    if (!mAdjuster || subject != mAdjuster->SubjectIdentity())
        return 0;
    ZAFSubject *face = mAdjuster.get();
    if (mSubscribeToValue)
        face->Subscribe(this, mAdjuster->MessageId(), 0);
    face->Subscribe(this, kAdjusterRangeChanged, 0);
    face->Subscribe(this, kAdjusterStateChanged, 0);
    return 0;
}

HRESULT AdjusterControl::Notify(IUnknown *, DWORD eventId, DWORD, void *)
{
    if (eventId == kAdjusterRangeChanged)
        ShowRange();
    else if (eventId == kAdjusterStateChanged)
        ShowState();
    else
        ShowValue();
    return 0;
}

void AdjusterControl::SetAdjuster(Adjuster *adjuster)
{
    if (adjuster == mAdjuster.get())
        return;
    Detach();
    if (adjuster)
    {
        // Stored before Attach, because the Subscribe that follows compares the subject with
        // mAdjuster and would otherwise subscribe to nothing.
        mAdjuster = COMPtr<Adjuster>(adjuster);
        adjuster->AddBinding(this);
        static_cast<ZAFSubject *>(adjuster)->Attach(this);
    }
    // Reached after unbinding too, so overrides must cope with a null GetAdjuster.
    ShowValue();
    ShowState();
}

void AdjusterControl::SetAdjuster(IAdjuster *adjuster)
{
    // An object that is no Adjuster casts to null and so unbinds the control.
    SetAdjuster(dynamic_cast<Adjuster *>(adjuster));
}

void AdjusterControl::GetLayoutSize(const AdjusterFormMetrics &metrics, ControlLayoutSize &size)
{
    size.rowHeight = metrics.cyVScroll;
    size.windowHeight = metrics.cyVScroll + 4;
    size.preferredWidth = 30 * metrics.aveCharWidth;
}

void AdjusterControl::ExecuteAction(IAction *action)
{
    if (!action)
        return;
    COMPtr<IAction> held(action);
    if (mExecutor)
        mExecutor->Execute(action);
    else
    {
        SHORT flags = 0;
        action->Execute(&flags);
        // A control that does not subscribe to the value gets no notice of the change, so it is
        // shown here.
        ShowValue();
    }
}

void AdjusterControl::SetExecutor(IExecutor *executor)
{
    mExecutor = COMPtr<IExecutor>(executor);
}

bool AdjusterControl::CreateWindows()
{
    return GetControlWindow().IsCreated() || GetControlWindow().Create();
}

void AdjusterControl::Place(const TRect &rect)
{
    GetControlWindow().MoveWindow(rect);
}

void AdjusterControl::DeleteWindows()
{
    delete &GetControlWindow();
}

void AdjusterControl::SetWindowsFont(const TFont &font)
{
    GetControlWindow().SetWindowFont(font);
}

void AdjusterControl::HookParent()
{
    // A repeated setup replaces the hook instead of adding a second.
    mParentHook.Detach();
    TWindow *parent = GetControlWindow().GetParent();
    if (!parent || !parent->IsCreated())
        return;
    mParentHook.Attach(parent->GetHandle(),
                       [this](UINT message, WPARAM wParam, LPARAM lParam, TMessageChain &next, const bool &) {
                           ParentMessage(message, wParam, lParam);
                           return next();
                       });
}

void AdjusterControl::ParentMessage(UINT, WPARAM, LPARAM) {}

bool AdjusterControl::IsOwnNotification(UINT message, WPARAM wParam, LPARAM lParam, UINT code)
{
    TWindow &window = GetControlWindow();
    // WM_COMMAND carries 16 bits of the id, so the window's is cut to match: -1 compares as 65535.
    // The handle tells apart controls that share an id.
    return message == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(window.GetId()) &&
           HIWORD(wParam) == code && reinterpret_cast<HWND>(lParam) == window.GetHandle();
}
