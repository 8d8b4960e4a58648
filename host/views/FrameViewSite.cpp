#include "host/views/FrameViewSite.h"

#include "platform/owl/FrameMessages.h"
#include "platform/owl/FullScreen.h"
#include "platform/owl/TAcceleratorTable.h"

// clang-format off
EventTableEntry FrameViewSite::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&FrameViewSite::RefreshWindowCaption>(&FixedId<kDocumentTitleChangedEvent>),
    EventTableEnd(),
};

DEFINE_RESPONSE_TABLE1(FrameViewSite, TFrameWindow)
    EV_MESSAGE(WM_MDIACTIVATE, EvMDIActivate),
    EV_WM_ACTIVATE,
    EV_WM_DESTROY,
    EV_WM_CLOSE,
    EV_MESSAGE(WM_GETMINMAXINFO, EvGetMinMaxInfo),
    EV_MESSAGE(WM_USER, EvFullScreen),
END_RESPONSE_TABLE;
// clang-format on

FrameViewSite::FrameViewSite(TFrameWindow *mainFrame, IClientWindowSiteServerClientNotify *notify,
                             IZAFApplication *application, IUnknown *view)
    : TFrameWindow(nullptr, ORX::String()), ViewSite(application, nullptr, notify, view),
      SitePlacement(*this, RootDocument().get(), GetViewId().viewClassId, GetViewId().viewNumber,
                    kPlacementFlags),
      mMainFrame(mainFrame)
{
    Attr.Style |= WS_VISIBLE;
}

FrameViewSite::~FrameViewSite()
{
    Unregister();
    Destroy();
}

bool FrameViewSite::Create()
{
    if (!TFrameWindow::Create())
        return false;
    CreateViewWindow();
    return true;
}

void FrameViewSite::SetupWindow()
{
    TFrameWindow::SetupWindow();
    SetupPlacement();
    SetCaption(Caption());
    // The site has no menu bar of its own: the main frame's keys work here as they do in the frame.
    if (mMainFrame)
    {
        TAcceleratorTable::ShareKeys(*this, *mMainFrame);
        mMainFrameHandle = mMainFrame->GetHandle();
    }
}

LRESULT FrameViewSite::EvMDIActivate(WPARAM, LPARAM activated)
{
    DefaultProcessing();
    OnMdiActivate(reinterpret_cast<HWND>(activated));
    return 0;
}

void FrameViewSite::EvActivate(UINT state, bool, HWND)
{
    DefaultProcessing();
    // Going behind changes nothing: the window that comes in front decides, and a dialog opened from here
    // leaves this site the active one.
    if (state != WA_INACTIVE)
        OnFrameActivate();
}

void FrameViewSite::EvClose()
{
    if (!OnClose())
        return;
    DefaultProcessing();
    // The window is gone once the window layer closed it, and the site goes with it.
    if (!IsCreated())
        delete this;
}

void FrameViewSite::EvDestroy()
{
    // The site in front goes: the main frame's active child takes the front back, as an MDI child going hands
    // it to the one before it.
    if (ActiveSite() == this)
        FrontToMainFrame(mMainFrameHandle);
    DefaultProcessing();
    OnDestroyed();
}

LRESULT FrameViewSite::EvGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    const LRESULT result = DefaultProcessing();
    OnGetMinMaxInfo(reinterpret_cast<void *>(lParam));
    return result;
}

LRESULT FrameViewSite::EvFullScreen(WPARAM wParam, LPARAM)
{
    if (!IsCreated())
        return 1;
    if (wParam == 1 && !mFullScreen)
    {
        mFullScreen = true;
        mSavedStyle = Attr.Style;
        Attr.Style = WS_VISIBLE;
        // The frame's inner rectangle, which is what comes back exactly.
        mSavedRect = EnterFullScreen(GetHandle());
    }
    else if (wParam != 1 && mFullScreen)
    {
        Attr.Style = mSavedStyle;
        LeaveFullScreen(GetHandle(), mSavedRect);
        mFullScreen = false;
    }
    return 1;
}
