// Persistent windows of the core: the stored placement they start at, the window manager that tracks
// them, and the open mark they leave in their document's window positions.

#include "zaf/client/windows/PersistentWnd.h"
#include "platform/ComRuntime.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TApplication.h"
#include "zaf/interfaces/IDocument.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <map>
#include <utility>
#include <vector>

namespace {
constexpr DWORD kLibraryKey = 0x51;

// Window positions that answer as the root document's do; the document is its own root.
class PositionsDocument final : public IWindowPositions
{
public:
    // Answers for two interfaces only; for others the output is set to null before the call fails,
    // as COM requires.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = iid == IID_IUnknown || iid == IWindowPositions::iid ? this : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Never deletes: the document is a member of the test fixture, which ends its life.
    ULONG Release() override { return --refs; }
    HRESULT GetPosition(DWORD key, DWORD index, WindowPositionEntry *entry) override
    {
        // A missing entry is a failure and leaves the caller's entry untouched, which is how a
        // window learns that it has no stored placement.
        const auto found = stored.find({key, index});
        if (found == stored.end())
            return E_FAIL;
        *entry = found->second;
        return S_OK;
    }
    HRESULT SetPosition(DWORD key, DWORD index, const WindowPositionEntry *entry) override
    {
        stored[{key, index}] = *entry;
        return S_OK;
    }

    ULONG refs = 1;
    // Keyed by window key and index together, so windows of one key but different index keep
    // separate placements.
    std::map<std::pair<DWORD, DWORD>, WindowPositionEntry> stored;
};

// The host's window manager as the core sees it: placements from the document, tracked windows noted.
class FakeWindowManager final : public IWindowManager
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = iid == IID_IUnknown || iid == IWindowManager::iid ? this : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT TrackWindow(HWND window, const tagWindowContext *context) override
    {
        // The context is copied because the tests read it after the call has returned.
        tracked.emplace_back(window, *context);
        return S_OK;
    }
    HRESULT GetWindowPlacement(const tagWindowContext *context, WindowPositionEntry *entry) override
    {
        // The placement comes from the document named in the context; one that does not offer
        // IWindowPositions counts as having none.
        COMPtr<IWindowPositions> positions(context->document, IWindowPositions::iid);
        if (!positions)
            return E_FAIL;
        return positions->GetPosition(context->viewClassId, context->viewNumber, entry);
    }
    HRESULT Reserved5(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT WindowCommand(DWORD, DWORD, DWORD, DWORD, DWORD) override { return S_OK; }

    ULONG refs = 1;
    std::vector<std::pair<HWND, tagWindowContext>> tracked;
};

// One manager for the process: the core keeps the one it found first.
FakeWindowManager &Manager()
{
    static FakeWindowManager *manager = [] {
        auto *made = new FakeWindowManager;
        DWORD cookie = 0;
        CoRegisterClassObject(CLSID_ZAFWindowManager, made, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &cookie);
        return made;
    }();
    return *manager;
}

// A top-level window of the core that keeps its placement, built as the fixture-library dialogs are.
class LibraryWindow final : public PersistentWnd
{
public:
    // TWindow is initialised here because it is a virtual base, which the most derived class must
    // construct itself. The null parent makes this a top-level window.
    LibraryWindow(IUnknown *document, DWORD index)
        : TWindow(nullptr), PersistentWnd(document, kLibraryKey, index)
    {
    }
};

class PersistentWndTest : public ::testing::Test
{
protected:
    // The manager is shared by the tests, so windows noted by an earlier one are dropped. Calling
    // it here also registers it before a test builds its window.
    void SetUp() override { Manager().tracked.clear(); }

    // The rectangle holds edges, not a size: left 120 and right 520 mean a width of 400.
    WindowPositionEntry Placement(DWORD left, DWORD top, DWORD right, DWORD bottom, DWORD state)
    {
        WindowPositionEntry entry;
        entry.rect[0] = left;
        entry.rect[1] = top;
        entry.rect[2] = right;
        entry.rect[3] = bottom;
        entry.flags = state;
        return entry;
    }

    TApplication application{"persistentwnd"};
    // Windows are local to the test bodies and so are destroyed before the document they refer to.
    PositionsDocument document;
};

TEST_F(PersistentWndTest, AWindowWithoutAPlacementOpensAtItsDefaultAndLeavesAnOpenEntryWithoutARectangle)
{
    LibraryWindow window(&document, 0);
    ASSERT_TRUE(window.Create());
    const WindowPositionEntry &entry = document.stored.at({kLibraryKey, 0});
    EXPECT_EQ(entry.flags, WindowPositionEntry::kOpen);
    // All bits set in an edge marks a rectangle that was never stored.
    for (DWORD edge : entry.rect)
        EXPECT_EQ(edge, 0xFFFFFFFFu);
}

TEST_F(PersistentWndTest, AStoredPlacementIsWhereTheWindowOpensAndStaysStoredWithTheOpenMark)
{
    document.stored[{kLibraryKey, 2}] = Placement(120, 80, 520, 380, 0);
    LibraryWindow window(&document, 2);
    // The constructor has already read the placement, before Create: the width is 520 - 120 = 400
    // and the height 380 - 80 = 300.
    EXPECT_EQ(window.Attr.X, 120);
    EXPECT_EQ(window.Attr.Y, 80);
    EXPECT_EQ(window.Attr.W, 400);
    EXPECT_EQ(window.Attr.H, 300);
    ASSERT_TRUE(window.Create());
    const TRect rect = window.GetWindowRect();
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 80);
    // Creation adds the open mark to the stored flags of 0 and must keep the edges, or the
    // placement would be lost on opening.
    const WindowPositionEntry &entry = document.stored.at({kLibraryKey, 2});
    EXPECT_EQ(entry.flags, WindowPositionEntry::kOpen);
    EXPECT_EQ(entry.rect[0], 120u);
    EXPECT_EQ(entry.rect[2], 520u);
}

TEST_F(PersistentWndTest, AStoredLeftEdgeOfZeroIsNotApplied)
{
    document.stored[{kLibraryKey, 0}] = Placement(0, 80, 400, 380, 0);
    LibraryWindow window(&document, 0);
    // The stored width would be 400 - 0 = 400; any other width shows that the whole placement was
    // passed over because its left edge is 0, not just that edge.
    EXPECT_NE(window.Attr.W, 400);
    EXPECT_EQ(window.Attr.Style & (WS_MAXIMIZE | WS_MINIMIZE), 0u);
}

TEST_F(PersistentWndTest, AStoredShowStateMakesTheWindowMaximisedOrMinimised)
{
    struct Case
    {
        DWORD state;
        DWORD style;
    };
    // State 1 means minimised, 2 maximised and 0 neither.
    for (const Case &c : {Case{1, WS_MINIMIZE}, Case{2, WS_MAXIMIZE}, Case{0, 0}})
    {
        SCOPED_TRACE(c.state);
        // The left edge is 50 because a placement with a left edge of 0 is not applied.
        document.stored[{kLibraryKey, 0}] = Placement(50, 60, 350, 260, c.state);
        LibraryWindow window(&document, 0);
        EXPECT_EQ(window.Attr.Style & (WS_MAXIMIZE | WS_MINIMIZE), c.style);
    }
    // The loop checked only the style bits of windows that were never created; this one is created
    // to see that the widget follows them.
    document.stored[{kLibraryKey, 0}] = Placement(50, 60, 350, 260, 2);
    LibraryWindow maximised(&document, 0);
    maximised.Attr.Style |= WS_VISIBLE;
    ASSERT_TRUE(maximised.Create());
    EXPECT_TRUE(maximised.GetWidget()->isMaximized());
}

TEST_F(PersistentWndTest, TheWindowManagerTracksTheWindowUnderItsIdentity)
{
    LibraryWindow window(&document, 3);
    ASSERT_TRUE(window.Create());
    // SetUp emptied the list, so the single entry is this window's.
    ASSERT_EQ(Manager().tracked.size(), 1u);
    EXPECT_EQ(Manager().tracked[0].first, window.GetHandle());
    const tagWindowContext &context = Manager().tracked[0].second;
    EXPECT_EQ(context.document, static_cast<IUnknown *>(&document));
    EXPECT_EQ(context.viewClassId, kLibraryKey);
    EXPECT_EQ(context.viewNumber, 3u);
    // The manager receives the window's kind as flags, and the check below shows that this kind
    // includes the bit for screen coordinates.
    EXPECT_EQ(context.flags, WindowIdentity::kKind);
    EXPECT_TRUE(context.flags & kWindowScreenCoordinates);
}
} // namespace
