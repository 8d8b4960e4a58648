/*
 * Brings a window back to its stored place in two stages around its creation. TakeStored runs
 * while only creation attributes exist and fills them from the window manager's record. Keep runs
 * once there is a handle: it registers the window for tracking, corrects the corner from the
 * document's window positions and writes the open mark back. Both stages look up the same identity
 * of document, key and index.
 */
#include "zaf/client/windows/PersistentWnd.h"

#include "platform/ComRuntime.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/FrameworkCache.h"
#include "zaf/interfaces/IDocument.h"

namespace {
// Becomes -1 when cast to LONG, so an unset record fails the left > 0 tests below.
constexpr DWORD kNoEdge = 0xFFFFFFFF;
constexpr DWORD kMinimised = 1;
constexpr DWORD kMaximised = 2;

WindowPlacement NoPlacement()
{
    WindowPlacement placement;
    for (DWORD &edge : placement.rect)
        edge = kNoEdge;
    placement.flags = 0;
    return placement;
}

// The window positions of the document's root document (or of the document itself).
COMPtr<IWindowPositions> PositionsOf(IUnknown *document)
{
    COMPtr<IDocument> face(document, IDocument::iid);
    COMPtr<IDocument> root;
    // The document itself is asked when it has no IDocument face, when the root call fails, and
    // when it succeeds with null.
    if (face && SUCCEEDED(face->GetRootDocument(root.put())) && root)
        return COMPtr<IWindowPositions>(root.get(), IWindowPositions::iid);
    return COMPtr<IWindowPositions>(document, IWindowPositions::iid);
}

const tagWindowContext *ContextOf(const WindowIdentity &identity)
{
    // The static_assert in the header compares sizes only, so the order of the fields has to be
    // kept in step with tagWindowContext by hand.
    return reinterpret_cast<const tagWindowContext *>(&identity);
}

FrameworkCache<IWindowManager> sWindowManager;
} // namespace

IWindowManager *PersistentWnd::WindowManager()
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
    // Reached only on success, so after a failed lookup the next call tries again.
    sWindowManager.Store(manager.get());
    return manager.get();
}

WindowPlacementKeeper::WindowPlacementKeeper(IUnknown *document, DWORD key, DWORD index)
{
    mIdentity.document = document;
    mIdentity.key = key;
    mIdentity.index = index;
}

bool WindowPlacementKeeper::TakeStored(TWindow &window) const
{
    IWindowManager *manager = PersistentWnd::WindowManager();
    WindowPlacement stored = NoPlacement();
    if (!manager || FAILED(manager->GetWindowPlacement(ContextOf(mIdentity), &stored)))
        return false;
    const auto left = static_cast<LONG>(stored.rect[0]);
    if (left <= 0)
        return false;
    const auto top = static_cast<LONG>(stored.rect[1]);
    window.Attr.X = left;
    window.Attr.Y = top;
    // The record holds edges, the attributes a size: edges 100, 50, 500, 350 give X 100, Y 50, W
    // 400, H 300.
    window.Attr.W = static_cast<LONG>(stored.rect[2]) - left;
    window.Attr.H = static_cast<LONG>(stored.rect[3]) - top;
    // Only the low byte is compared, so flags of 0x102 still mean maximised.
    const DWORD state = stored.flags & 0xFF;
    if (state == kMinimised)
        window.Attr.Style |= WS_MINIMIZE;
    else if (state == kMaximised)
        window.Attr.Style |= WS_MAXIMIZE;
    return true;
}

bool WindowPlacementKeeper::Keep(TWindow &window) const
{
    if (IWindowManager *manager = PersistentWnd::WindowManager())
        manager->TrackWindow(window.GetHandle(), ContextOf(mIdentity));
    COMPtr<IWindowPositions> positions = PositionsOf(mIdentity.document);
    if (!positions)
        return false;
    bool placed = false;
    WindowPlacement stored = NoPlacement();
    // Only S_OK counts as a stored position; any other answer, even a success code, resets the
    // record to no edges.
    if (positions->GetPosition(mIdentity.key, mIdentity.index, &stored) == S_OK)
    {
        const auto left = static_cast<LONG>(stored.rect[0]);
        const auto top = static_cast<LONG>(stored.rect[1]);
        const TRect now = window.GetWindowRect();
        // Screen coordinates, as the kind word says; the size stays.
        placed = left > 0;
        if (placed && (now.left != left || now.top != top))
            window.MoveWindow(left, top, now.Width(), now.Height(), true);
    }
    else
        stored = NoPlacement();
    // Added to the flags already there, so a stored minimised or maximised state survives the
    // write. The edges go back as they were read, not as the window stands now.
    stored.flags |= WindowPositionEntry::kOpen;
    positions->SetPosition(mIdentity.key, mIdentity.index, &stored);
    return placed;
}

PersistentWnd::PersistentWnd(IUnknown *document, DWORD key, DWORD index, TWindow *parent)
    : TWindow(parent), mPlacement(document, key, index)
{
    mPlacement.TakeStored(*this);
}

void PersistentWnd::SetupWindow()
{
    // Must come first, because Keep needs the window's handle and rectangle.
    TWindow::SetupWindow();
    mPlacement.Keep(*this);
}
