/*
 * Keeps a client window fitted to the frame, builds the frame's icon from one or two image
 * locations, and offers commands and command enablers to a chain of windows. The client and the
 * icon locations may be set before the frame is created: they are only stored then, and
 * SetupWindow applies them. EvCommand and EvCommandEnable both walk the list from RouteFromTarget,
 * so both are offered to the same windows in the same order.
 */
#include "platform/owl/TFrameWindow.h"

#include "platform/Resources.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/WindowHandles.h"

#include <QIcon>
#include <QWidget>

// clang-format off
DEFINE_RESPONSE_TABLE1(TFrameWindow, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

TFrameWindow::TFrameWindow(TWindow *parent, const ORX::String &title, TWindow *clientWindow, TModule *module)
    : TWindow(parent, title, module)
{
    Attr.Style = WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
    SetClientWindow(clientWindow);
}

// The previous client is only returned: it is neither destroyed nor hidden here, so the caller
// decides what becomes of it.
TWindow *TFrameWindow::SetClientWindow(TWindow *clientWindow)
{
    TWindow *previous = mClientWindow;
    mClientWindow = clientWindow;
    FitClientWindow();
    return previous;
}

void TFrameWindow::SetupWindow()
{
    TWindow::SetupWindow();
    ApplyIcons();
    FitClientWindow();
}

namespace {
std::string iconLocation(TModule *module, UINT resourceId)
{
    // The lookup falls back from the given module to the application's, then to kProgramModule. An
    // empty location means that no bitmap was found.
    if (!module)
        module = TWindow::GetApplication();
    HMODULE handle = module ? module->GetHandle() : kProgramModule;
    return BitmapLocation(LoadBitmapW(handle, ResourceName(static_cast<WORD>(resourceId))));
}
} // namespace

bool TFrameWindow::SetIcon(TModule *module, UINT resourceId)
{
    mIconLocation = iconLocation(module, resourceId);
    ApplyIcons();
    return !mIconLocation.empty();
}

bool TFrameWindow::SetIconSm(TModule *module, UINT resourceId)
{
    mSmallIconLocation = iconLocation(module, resourceId);
    ApplyIcons();
    return !mSmallIconLocation.empty();
}

void TFrameWindow::ApplyIcons()
{
    if (!IsCreated() || (mIconLocation.empty() && mSmallIconLocation.empty()))
        return;
    QIcon icon;
    // Both images go into one QIcon, which picks by the size asked for, so either of them alone is
    // enough.
    for (const std::string &location : {mIconLocation, mSmallIconLocation})
    {
        if (!location.empty())
            icon.addFile(QString::fromStdString(location));
    }
    GetWidget()->setWindowIcon(icon);
}

void TFrameWindow::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    FitClientWindow();
}

void TFrameWindow::FitClientWindow()
{
    if (mClientWindow && mClientWindow->IsCreated() && IsCreated())
        mClientWindow->MoveWindow(GetClientWindowArea());
}

TWindow *TFrameWindow::GetCommandTarget()
{
    if (IsCreated())
    {
        // The frame's focus child counts also while the frame is not the active window.
        for (TWindow *window = WindowFromWidget(GetWidget()->focusWidget()); window;
             window = window->GetParent())
        {
            // Only a focus window whose parent chain reaches this frame counts; otherwise the
            // client window is the target.
            if (window == this)
                return WindowFromWidget(GetWidget()->focusWidget());
        }
    }
    return mClientWindow ? mClientWindow : this;
}

LRESULT TFrameWindow::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // A control handle marks a control's notification, which is not routed; menu and accelerator
    // commands carry none.
    if (hWndCtl)
        return TWindow::EvCommand(id, hWndCtl, notifyCode);
    for (TWindow *window : RouteFromTarget())
    {
        if (window->DispatchTableCommand(id, notifyCode, false))
            return 0;
    }
    if (TApplication *application = GetApplication())
        application->DispatchTableCommand(id, notifyCode, false);
    return 0;
}

void TFrameWindow::EvCommandEnable(TCommandEnabler &commandEnabler)
{
    for (TWindow *window : RouteFromTarget())
    {
        if (window->DispatchTableCommandEnable(commandEnabler))
            return;
    }
    if (TApplication *application = GetApplication())
        application->DispatchTableCommandEnable(commandEnabler);
}

std::vector<TWindow *> TFrameWindow::RouteFromTarget()
{
    std::vector<TWindow *> route;
    // The loop stops short of the frame, which is then added once. With the focus in an edit
    // inside the client, the route is edit, client, frame.
    for (TWindow *window = GetCommandTarget(); window && window != this; window = window->GetParent())
        route.push_back(window);
    route.push_back(this);
    return route;
}
