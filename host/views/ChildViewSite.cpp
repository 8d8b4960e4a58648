/*
 * Hosts a view in an MDI child window and keeps its placement, caption and activation in step with
 * the window's messages. Create makes the child first, during which SetupWindow prepares placement
 * and caption, and then the view's window. Only after that do moves and sizes count as placement
 * changes, until EvDestroy switches this off again.
 */
#include "host/views/ChildViewSite.h"

#include "host/views/FrameViewSite.h"
#include "platform/owl/FrameMessages.h"

namespace {
constexpr UINT kSiteIcon = 1;
} // namespace

// clang-format off
EventTableEntry ChildViewSite::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&ChildViewSite::RefreshWindowCaption>(&FixedId<kDocumentTitleChangedEvent>),
    EventTableEnd(),
};

DEFINE_RESPONSE_TABLE1(ChildViewSite, TMDIChild)
    EV_MESSAGE(WM_MDIACTIVATE, EvMDIActivate),
    EV_WM_DESTROY,
    EV_WM_CLOSE,
    EV_MESSAGE(WM_GETMINMAXINFO, EvGetMinMaxInfo),
    EV_WM_MOVE,
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

ChildViewSite::ChildViewSite(TFrameWindow *mainFrame, TMDIClient &mdiClient,
                             IClientWindowSiteServerClientNotify *notify, IZAFApplication *application,
                             IUnknown *view)
    : TMDIChild(mdiClient), ViewSite(application, nullptr, notify, view),
      SitePlacement(*this, RootDocument().get(), GetViewId().viewClassId, GetViewId().viewNumber,
                    FrameViewSite::kPlacementFlags),
      mMainFrame(mainFrame)
{
    // The application's icon; a program without that resource keeps the default.
    SetIcon(nullptr, kSiteIcon);
    SetIconSm(nullptr, kSiteIcon);
}

ChildViewSite::~ChildViewSite()
{
    // The window goes while this is still a whole ChildViewSite; in a base destructor, EvDestroy
    // could no longer use this class's members.
    Unregister();
    Destroy();
}

bool ChildViewSite::Create()
{
    if (!TMDIChild::Create())
        return false;
    CreateViewWindow();
    // Moves and sizes during creation go unreported. The message sent next opens the loop that the
    // first FollowPlacement ends.
    mFollowing = true;
    SendMessage(WM_ENTERSIZEMOVE);
    return true;
}

void ChildViewSite::SetupWindow()
{
    TMDIChild::SetupWindow();
    SetupPlacement();
    SetCaption(Caption());
}

LRESULT ChildViewSite::EvMDIActivate(WPARAM, LPARAM activated)
{
    DefaultProcessing();
    OnMdiActivate(reinterpret_cast<HWND>(activated));
    return 0;
}

void ChildViewSite::EvClose()
{
    // A refusal leaves the window untouched. Once the default processing has run, no member may be
    // used.
    if (!OnClose())
        return;
    // The MDI child destroys its window and deletes itself, and the site goes with it.
    DefaultProcessing();
}

void ChildViewSite::EvDestroy()
{
    mFollowing = false;
    DefaultProcessing();
    OnDestroyed();
}

LRESULT ChildViewSite::EvGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    // The default limits are filled in first, so the placement code works on a complete structure.
    const LRESULT result = DefaultProcessing();
    OnGetMinMaxInfo(reinterpret_cast<void *>(lParam));
    return result;
}

void ChildViewSite::EvMove(const TPoint &)
{
    DefaultProcessing();
    FollowPlacement();
}

void ChildViewSite::EvSize(UINT sizeType, const TSize &size)
{
    TMDIChild::EvSize(sizeType, size);
    FollowPlacement();
}

void ChildViewSite::FollowPlacement()
{
    // A maximised or minimised rectangle is not the child's normal placement. For a normal child,
    // three moves send exit and enter three times, which leaves one loop open throughout.
    if (!mFollowing || IsMaximized() || IsMinimized())
        return;
    SendMessage(WM_EXITSIZEMOVE);
    SendMessage(WM_ENTERSIZEMOVE);
}
