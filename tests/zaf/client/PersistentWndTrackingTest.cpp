// Persistent windows of the core under the host's own window manager: the manager hooks the window it
// is asked to track, so the user's moves and system commands of the window land in the placement that
// its root document keeps, for a window of the root document and of a child document alike, and the
// window is forgotten with its end.

#include "host/views/WindowPositionController.h"
#include "platform/owl/FrameMessages.h"
#include "platform/owl/MessageHook.h"
#include "platform/owl/TApplication.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/windows/PersistentWnd.h"

#include <gtest/gtest.h>

using namespace tstdoc;

namespace {
constexpr DWORD kLibraryKey = 0x51;

// The host's window manager, published once for the process: the core keeps the first it finds.
WindowPositionController &Manager()
{
    static WindowPositionController *manager = [] {
        WindowPositionController *made = WindowPositionController::Create(nullptr, nullptr).detach();
        DWORD cookie = 0;
        made->Publish(&cookie);
        return made;
    }();
    return *manager;
}

// A top-level window of the core that keeps its placement, built as the fixture-library dialogs are.
class LibraryWindow final : public PersistentWnd
{
public:
    LibraryWindow(IUnknown *document, DWORD index)
        : TWindow(nullptr), PersistentWnd(document, kLibraryKey, index)
    {
        Attr.X = 60;
        Attr.Y = 50;
        Attr.W = 300;
        Attr.H = 200;
    }
};

// The manager's count of references, read without changing it.
ULONG ReferencesOf(WindowPositionController &manager)
{
    const ULONG count = manager.AddRef() - 1;
    manager.Release();
    return count;
}

COMPtr<IDocument> FirstChild(IDocument *document)
{
    COMPtr<IEnumDocuments> children;
    COMPtr<IDocument> child;
    ULONG fetched = 0;
    if (SUCCEEDED(document->EnumChildDocuments(children.put())) && children)
        children->Next(1, child.put(), &fetched);
    return child;
}

class PersistentWndTrackingTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        rootClass = new TstDocumentClass(3);
        childClass = new TstChildDocumentClass;
        ASSERT_EQ(rootClass->GetFrameworkDocClass()->AttachCustomClass(childClass->GetFrameworkDocClass()),
                  S_OK);
        ASSERT_EQ(manager->RegisterDocumentClass(rootClass->GetFrameworkDocClass()), S_OK);
        ASSERT_EQ(manager->NewDocument(&kTstGuid, root.put()), S_OK);
        child = FirstChild(root.get());
        ASSERT_TRUE(child);
        Manager();
    }

    void TearDown() override
    {
        child.reset();
        root.reset();
        DocumentTest::TearDown();
    }

    // What the root document keeps for the window; E_FAIL when it keeps nothing.
    HRESULT Stored(DWORD index, WindowPositionEntry &entry)
    {
        COMPtr<IWindowPositions> positions = QueryAs<IWindowPositions>(root.get());
        return positions ? positions->GetPosition(kLibraryKey, index, &entry) : E_NOINTERFACE;
    }

    TApplication application{"persistentwndtracking"};
    COMPtr<TstDocumentClass> rootClass;
    COMPtr<TstChildDocumentClass> childClass;
    COMPtr<IDocument> root;
    COMPtr<IDocument> child;
};

TEST_F(PersistentWndTrackingTest, MovesAndSystemCommandsOfTheWindowAreKeptInItsRootDocumentsPositions)
{
    struct Case
    {
        const char *name;
        bool ofChild;
        DWORD index;
    };
    for (const Case &c : {Case{"root document", false, 1}, Case{"child document", true, 2}})
    {
        SCOPED_TRACE(c.name);
        LibraryWindow window(c.ofChild ? child.get() : root.get(), c.index);
        ASSERT_TRUE(window.Create());
        ASSERT_EQ(MessageHookCount(window.GetHandle()), 1u);

        // A move loop, as the window layer reports the user's drag of a caption.
        window.SendMessage(WM_ENTERSIZEMOVE);
        window.MoveWindow(120, 90, 320, 240);
        window.SendMessage(WM_EXITSIZEMOVE);
        WindowPositionEntry entry;
        ASSERT_EQ(Stored(c.index, entry), S_OK);
        // The core's windows report in screen coordinates.
        const TRect rect = window.GetWindowRect();
        EXPECT_EQ(TRect(static_cast<LONG>(entry.rect[0]), static_cast<LONG>(entry.rect[1]),
                        static_cast<LONG>(entry.rect[2]), static_cast<LONG>(entry.rect[3])),
                  rect);
        EXPECT_EQ(rect.Width(), 320);

        struct Command
        {
            WPARAM command;
            DWORD flags;
        };
        const Command commands[] = {
            {SC_MAXIMIZE, WindowPositionEntry::kOpen | 2},
            {SC_MINIMIZE, WindowPositionEntry::kOpen | 1},
            {SC_RESTORE, WindowPositionEntry::kOpen | 3},
            {SC_MAXIMIZE | HTCAPTION, WindowPositionEntry::kOpen | 2},
            {SC_CLOSE, 2},
        };
        for (const Command &command : commands)
        {
            SCOPED_TRACE(command.command);
            window.SendMessage(WM_SYSCOMMAND, command.command);
            ASSERT_EQ(Stored(c.index, entry), S_OK);
            EXPECT_EQ(entry.flags, command.flags);
        }
    }
}

TEST_F(PersistentWndTrackingTest, TheWindowIsTrackedUntilItIsDestroyedAndItsHookGoesWithIt)
{
    LibraryWindow window(root.get(), 4);
    ASSERT_TRUE(window.Create());
    const HWND handle = window.GetHandle();
    IUnknown *document = root.get();
    EXPECT_EQ(Manager().FindTrackedWindow(kLibraryKey, 4, document), handle);
    window.Destroy();
    EXPECT_EQ(MessageHookCount(handle), 0u);
    EXPECT_EQ(Manager().FindTrackedWindow(kLibraryKey, 4, document), nullptr);

    // Made again, the window is tracked again under its new handle, and later moves are still kept.
    ASSERT_TRUE(window.Create());
    EXPECT_EQ(Manager().FindTrackedWindow(kLibraryKey, 4, document), window.GetHandle());
    window.SendMessage(WM_ENTERSIZEMOVE);
    window.MoveWindow(200, 150, 250, 180);
    window.SendMessage(WM_EXITSIZEMOVE);
    WindowPositionEntry entry;
    ASSERT_EQ(Stored(4, entry), S_OK);
    EXPECT_EQ(static_cast<LONG>(entry.rect[2] - entry.rect[0]), 250);
}
// The window fetches the manager anew (the caches were emptied) and keeps it without a reference: a kept
// one would hold the manager after its host let go of it.
TEST_F(PersistentWndTrackingTest, FindingTheManagerTakesNoReferenceOfIt)
{
    ForgetFrameworkServices();
    const ULONG before = ReferencesOf(Manager());
    LibraryWindow window(root.get(), 5);
    ASSERT_TRUE(window.Create());
    EXPECT_EQ(Manager().FindTrackedWindow(kLibraryKey, 5, root.get()), window.GetHandle());
    EXPECT_EQ(ReferencesOf(Manager()), before);
    window.Destroy();
    EXPECT_EQ(ReferencesOf(Manager()), before);
}
} // namespace
