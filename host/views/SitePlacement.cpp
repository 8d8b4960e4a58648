/*
 * Placement is applied in two stages that share one window context. The constructor runs before
 * the window exists, so it can only write the window manager's stored rectangle and show state
 * into the creation attributes. SetupPlacement needs a live handle: it starts tracking, then
 * compares the real corner with the one the root document keeps and writes that entry back. Both
 * stages begin from an empty placement and treat a left edge that is not positive as no position.
 */
#include "host/views/SitePlacement.h"

#include "platform/ComRuntime.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/Screen.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/FrameworkCache.h"

namespace {
constexpr DWORD kShowMinimised = 1;
constexpr DWORD kShowMaximised = 2;
// Cast to LONG this is -1, so an edge nobody filled fails the constructor's and SetupPlacement's
// tests for a positive left edge.
constexpr DWORD kNoEdge = 0xFFFFFFFF;
} // namespace

WindowContextInfo::WindowContextInfo(IUnknown *document, DWORD viewClassId, DWORD viewNumber, DWORD flags)
{
    this->document = document;
    this->viewClassId = viewClassId;
    this->viewNumber = viewNumber;
    this->flags = flags;
}

WindowPositionEntry SitePlacement::EmptyPlacement()
{
    WindowPositionEntry entry;
    for (DWORD &edge : entry.rect)
        edge = kNoEdge;
    entry.flags = 0;
    return entry;
}

namespace {
FrameworkCache<IWindowManager> sWindowManager;
} // namespace

IWindowManager *SitePlacement::WindowManager()
{
    // Kept without a reference once it could be had, like the framework's services: the host keeps the
    // manager until its windows are gone and forgets it with the other services when it ends. A kept
    // reference would outlive the manager's host, which never learns of it.
    if (IWindowManager *cached = sWindowManager.Load())
        return cached;
    COMPtr<IWindowManager> manager;
    if (FAILED(CoGetClassObject(CLSID_ZAFWindowManager, CLSCTX_ALL, nullptr, IWindowManager::iid,
                                manager.putVoid())) ||
        !manager)
        return nullptr;
    sWindowManager.Store(manager.get());
    // The local pointer drops its reference on return, so callers get a borrowed pointer and must
    // not release it.
    return manager.get();
}

SitePlacement::SitePlacement(TWindow &window, IUnknown *document, DWORD viewClassId, DWORD viewNumber,
                             DWORD flags)
    : mWindow(window), mContext(document, viewClassId, viewNumber, flags)
{
    IWindowManager *manager = WindowManager();
    WindowPositionEntry stored = EmptyPlacement();
    if (!manager || FAILED(manager->GetWindowPlacement(&mContext, &stored)))
        return;
    // A left edge of zero or less rejects the whole record, its show state included, and the
    // window keeps the attributes it came with.
    const auto left = static_cast<LONG>(stored.rect[0]);
    if (left <= 0)
        return;
    const auto top = static_cast<LONG>(stored.rect[1]);
    mWindow.Attr.X = left;
    mWindow.Attr.Y = top;
    // The record stores edges, the attributes a size: edges 100, 50, 500, 350 give position 100,
    // 50, width 400 and height 300.
    mWindow.Attr.W = static_cast<LONG>(stored.rect[2]) - left;
    mWindow.Attr.H = static_cast<LONG>(stored.rect[3]) - top;
    const DWORD showState = stored.flags & WindowPositionEntry::kShowStateMask;
    if (showState == kShowMinimised)
        mWindow.Attr.Style |= WS_MINIMIZE;
    else if (showState == kShowMaximised)
        mWindow.Attr.Style |= WS_MAXIMIZE;
}

void SitePlacement::SetupPlacement()
{
    // Comes before the document test so that a window of no document is tracked too.
    if (IWindowManager *manager = WindowManager())
        manager->TrackWindow(mWindow.GetHandle(), &mContext);
    COMPtr<IWindowPositions> positions(mContext.document, IWindowPositions::iid);
    if (!positions)
        return;
    WindowPositionEntry stored = EmptyPlacement();
    // Success codes other than S_OK also count as nothing stored; the record is then emptied
    // again, whatever the call left in it.
    if (positions->GetPosition(mContext.viewClassId, mContext.viewNumber, &stored) == S_OK)
    {
        const TPoint storedCorner(static_cast<LONG>(stored.rect[0]), static_cast<LONG>(stored.rect[1]));
        if (storedCorner.x > 0 && !(StoredCorner() == storedCorner))
        {
            // Only the corner comes from the document; the window keeps its present size.
            const TRect now = mWindow.GetWindowRect();
            mWindow.MoveWindow(storedCorner.x, storedCorner.y, now.Width(), now.Height(), true);
        }
    }
    else
        stored = EmptyPlacement();
    // A view without a stored placement is recorded as open too, so that it is reopened with its
    // document.
    stored.flags |= WindowPositionEntry::kOpen;
    positions->SetPosition(mContext.viewClassId, mContext.viewNumber, &stored);
}

TPoint SitePlacement::StoredCorner() const
{
    const TRect rect = mWindow.GetWindowRect();
    const HWND parent = ::GetParent(mWindow.GetHandle());
    if (!parent || (mContext.flags & kWindowScreenCoordinates))
        return rect.TopLeft();
    // With the window at screen (300, 200) and the parent's client origin at (250, 150), the
    // corner is (50, 50), the same space the stored corner is in.
    const TPoint origin = ClientToScreen(parent, TPoint(0, 0));
    return TPoint(rect.left - origin.x, rect.top - origin.y);
}
