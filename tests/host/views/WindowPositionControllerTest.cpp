// The window manager: what tracked windows report to their document, what it carries out for the
// window messages of the application's chain, and the placement a new site starts with.

#include "host/views/ChildViewSite.h"
#include "host/views/FrameViewSite.h"
#include "host/views/PersistentWndAlias.h"
#include "platform/owl/FrameMessages.h"
#include "platform/owl/MessageHook.h"
#include "tests/host/views/ViewTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QtCore/QPoint>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace {
using namespace viewtest;

// Lets the event loop turn twice, so that what a move puts off to the next turn has come.
bool LetTheLoopTurn()
{
    // The second timer is started only when the first one fires, so the flag turns true no sooner
    // than the turn after the one that ran the first. Work queued with a zero delay by an earlier
    // move has had its chance by then.
    bool turned = false;
    QTimer::singleShot(0, [&turned] { QTimer::singleShot(0, [&turned] { turned = true; }); });
    return RunUntil([&turned] { return turned; });
}

// The world is shared by the tests of the suite, so each test brings a new document with no
// positions and no received messages, and takes it out of the world again at its end. Windows are
// made through the helpers below, which also arrange for their removal.
class WindowPositionControllerTest : public ViewWorldTest
{
protected:
    void SetUp() override
    {
        // TheWorld gives null when the framework cannot be had. A fatal failure in SetUp keeps the
        // test body from running, so the bodies use the world without checking it.
        world = TheWorld();
        ASSERT_NE(world, nullptr);
        document = COMPtr<TestDocument>(new TestDocument("Untitled 1"));
        // The manager answers GetActiveRootDocument from this member and FindDocumentByTitle from
        // the list below, so a document has to be in both to be found in both ways.
        world->documents->active = document;
        world->documents->open = {document};
    }

    void TearDown() override
    {
        // Sites left open would still be in ViewSite::Sites() for the next test, and several tests
        // expect that list to be empty or to hold one site. They are closed while their documents
        // are still the world's active and open ones.
        CloseAllSites();
        // Destroying a window, as one test does itself, ends the window but not its C++ object;
        // the objects are deleted here in either case.
        for (TWindow *window : plainWindows)
            delete window;
        // The world outlives the test, so its references must be dropped here, or the next test
        // would still find this document by its title.
        world->documents->active.reset();
        world->documents->open.clear();
    }

    // Frame 0 makes an MDI child site and frame 1 a site in a frame of its own. The pointer
    // returned carries no reference, because the local one is released on return. Use it only
    // while the site is open, and take its window handle beforehand if that is needed after
    // closing.
    ViewSite *Site(TestDocument *owner, DWORD number, BYTE frame = 0)
    {
        // The view starts with a count of zero, and this pointer holds the first reference.
        // Without it, the first AddRef and Release pair during the creation would delete the view.
        COMPtr<TestView> view(new TestView(owner, world->patchClass.get(), number));
        COMPtr<IClientWindowSite> site;
        // An ASSERT macro returns without a value and so cannot stand in a function that returns
        // one; a failure here is recorded and the helper goes on.
        EXPECT_EQ(world->sites->CreateSite(frame, view->Unknown(), site.put()), S_OK);
        return static_cast<ViewSite *>(site.get());
    }

    ChildViewSite *ChildSite(DWORD number)
    {
        // The downcast is unchecked and holds because the default frame of 0 makes a child site.
        // It must not be used for a site made with another frame value.
        return static_cast<ChildViewSite *>(Site(document.get(), number));
    }

    // A plain child window of the main frame at (x, y), tracked under the context.
    TWindow *TrackedPlainWindow(IUnknown *owner, DWORD number, DWORD flags, int x, int y)
    {
        auto *window = new TWindow(&world->frame);
        // Create takes position and size from Attr, so these are set before it. The main frame is
        // the parent, not the MDI client, so x and y count from the frame's own widget area.
        window->Attr.X = x;
        window->Attr.Y = y;
        window->Attr.W = 100;
        window->Attr.H = 80;
        window->Create();
        // Kept from here on so that TearDown deletes the object even when a later expectation
        // fails.
        plainWindows.push_back(window);
        tagWindowContext context;
        // The owner may be null, which tracks the window as one that belongs to no document.
        context.document = owner;
        context.viewClassId = kPatchViewClass;
        context.viewNumber = number;
        context.flags = flags;
        EXPECT_EQ(world->windows->TrackWindow(window->GetHandle(), &context), S_OK);
        return window;
    }

    // Sends a window message through the application's handler chain, as a macro plays it.
    void SendThroughApplication(ZAFId id, DWORD number, const RECT *rect = nullptr)
    {
        // The two record layouts begin alike, with the view class in field 0 and the view number
        // in field 1. Only the move record has a field 2 for the rectangle, so the layout has to
        // be chosen by whether there is one.
        BinStruct record(rect ? ViewWindowMessage::MoveRecord : ViewWindowMessage::ViewRecord);
        record.SetId(0, kPatchViewClass);
        record.SetUInt32(1, number);
        if (rect)
            record.SetRect(2, *rect);
        // The window manager was added to this application's handlers when the world was made, so
        // a message sent to the application can reach it without the test naming it.
        COMPtr<IMessageHandler> chain(world->application.get(), IMessageHandler::iid);
        ZAFMessageSender sender;
        // A fatal failure leaves only this helper; the test that called it goes on to its own
        // checks.
        ASSERT_EQ(sender.SendData(chain.get(), id, record, 0), S_OK);
    }

    // A placement for the view number in the document's positions.
    void Store(DWORD number, DWORD left, DWORD top, DWORD right, DWORD bottom, DWORD flags)
    {
        // Indexing creates the entry when it is missing. That alone changes what a site finds on
        // opening, since the document's GetPosition fails for a view with no entry.
        WindowPositionEntry &stored = document->positions[{kPatchViewClass, number}];
        stored.rect[0] = left;
        stored.rect[1] = top;
        stored.rect[2] = right;
        stored.rect[3] = bottom;
        stored.flags = flags;
    }

    // The ids come in order of arrival, so comparing the whole list checks order and number as
    // well as kind.
    std::vector<DWORD> ReceivedIds() const
    {
        std::vector<DWORD> ids;
        for (const ReceivedMessage &message : document->received)
            ids.push_back(message.id);
        return ids;
    }

    // Borrowed from the suite, which destroys it in TearDownTestSuite; the fixture must not delete
    // it.
    World *world = nullptr;
    COMPtr<TestDocument> document;
    // Owning pointers to the windows of TrackedPlainWindow, deleted in TearDown.
    std::vector<TWindow *> plainWindows;
};

TEST_F(WindowPositionControllerTest, MovingAnMdiChildSiteStoresItsRectangleInTheClientAreasCoordinates)
{
    ChildViewSite *site = ChildSite(1);
    // Drops whatever the opening of the site reported, so that only the move below is judged.
    document->received.clear();
    site->MoveWindow(20, 30, 300, 200);
    ASSERT_FALSE(document->received.empty());
    // One move may be reported in several steps, so the number of messages is left open: each must
    // be a move of this view, and the last must hold the final place.
    for (const ReceivedMessage &message : document->received)
    {
        EXPECT_EQ(message.id, ViewWindowMessage::Move);
        EXPECT_EQ(message.viewClassId, kPatchViewClass);
        EXPECT_EQ(message.viewNumber, 1u);
    }
    const RECT last = document->received.back().rect;
    // MoveWindow takes a width and a height, the message carries edges: 20 + 300 gives the right
    // edge 320, and 30 + 200 the bottom edge 230.
    EXPECT_EQ(TRect(last.left, last.top, last.right, last.bottom), TRect(20, 30, 320, 230));
    // The document's OnMove has written the same edges to its positions, in the order left, top,
    // right, bottom.
    const WindowPositionEntry &entry = document->positions[{kPatchViewClass, 1}];
    EXPECT_EQ(entry.rect[0], 20u);
    EXPECT_EQ(entry.rect[3], 230u);
}

TEST_F(WindowPositionControllerTest, AFrameSiteMovedByTheUserStoresItsScreenRectangle)
{
    // The last argument asks for a frame of its own, which is what makes the cast to FrameViewSite
    // hold.
    auto *site = static_cast<FrameViewSite *>(Site(document.get(), 1, 1));
    document->received.clear();
    // The program's own move is no move of the user's.
    site->MoveWindow(30, 40, 300, 200);
    // The window system's report of that move may come late; it must not count as the user's move below.
    SyncWithWindowSystem();
    EXPECT_TRUE(document->received.empty());

    // The window system moves the window, as the user's dragging of its caption does. A loaded machine may
    // hand the move over in two reports with a turn of the loop between them, each a move of its own; the
    // last one stored is where the window stands.
    site->GetWidget()->windowHandle()->setPosition(120, 90);
    // Both conditions are needed: a first report may arrive while the window is still on its way,
    // and the widget may have its new place before the report is stored.
    ASSERT_TRUE(RunUntil([&] {
        return !document->received.empty() && site->GetWidget()->geometry().topLeft() == QPoint(120, 90);
    }));
    // A report put off to a later turn is let in before the last one is read, so that the
    // comparison with the window's rectangle uses the final state.
    ASSERT_TRUE(LetTheLoopTurn());
    ASSERT_FALSE(document->received.empty());
    for (const auto &report : document->received)
        EXPECT_EQ(report.id, ViewWindowMessage::Move);
    const RECT got = document->received.back().rect;
    const TRect moved = site->GetWindowRect();
    EXPECT_EQ(TRect(got.left, got.top, got.right, got.bottom), moved);
    EXPECT_EQ(site->GetWidget()->geometry().topLeft(), QPoint(120, 90));
    const WindowPositionEntry &entry = document->positions[{kPatchViewClass, 1}];
    EXPECT_EQ(entry.rect[0], static_cast<DWORD>(moved.left));
    EXPECT_EQ(entry.rect[1], static_cast<DWORD>(moved.top));
}

// The two messages bracket a drag by the user. With no change of place between them, the end of
// the drag has nothing to tell the document.
TEST_F(WindowPositionControllerTest, AMoveThatEndsWhereItBeganReportsNothing)
{
    ChildViewSite *site = ChildSite(1);
    document->received.clear();
    site->SendMessage(WM_ENTERSIZEMOVE);
    site->SendMessage(WM_EXITSIZEMOVE);
    EXPECT_TRUE(document->received.empty());
}

TEST_F(WindowPositionControllerTest, AWindowReportsInItsParentsCoordinatesUnlessItsFlagsAskForTheScreens)
{
    struct Case
    {
        const char *name;
        DWORD flags;
        bool screen;
    };
    const Case cases[] = {{"parent", 3, false}, {"screen", kWindowScreenCoordinates | 2, true}};
    // Raised before each use, so the cases run as views 11 and 12. Both windows stay tracked until
    // TearDown, and a shared view id would leave the second untracked.
    DWORD number = 10;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        document->received.clear();
        TWindow *window = TrackedPlainWindow(document->AsDocument(), ++number, c.flags, 10, 20);
        // Between the enter and exit messages the move counts as one drag, so exactly one report
        // is expected, sent at its end.
        window->SendMessage(WM_ENTERSIZEMOVE);
        window->MoveWindow(40, 50, 120, 90);
        window->SendMessage(WM_EXITSIZEMOVE);
        ASSERT_EQ(document->received.size(), 1u);
        const RECT got = document->received[0].rect;
        // The parent's top left corner on the screen is the whole difference between the two
        // cases. With an origin of (100, 60), the parent rectangle (40, 50, 160, 140) becomes
        // (140, 110, 260, 200) on the screen.
        const QPoint origin = window->GetWidget()->parentWidget()->mapToGlobal(QPoint(0, 0));
        const TRect expected =
            c.screen ? TRect(40 + origin.x(), 50 + origin.y(), 160 + origin.x(), 140 + origin.y())
                     : TRect(40, 50, 160, 140);
        EXPECT_EQ(TRect(got.left, got.top, got.right, got.bottom), expected);
        EXPECT_EQ(document->received[0].viewNumber, number);
    }
}

// The system keeps the low four bits of a WM_SYSCOMMAND parameter for itself, so a command must be
// compared without them. A double click on the caption sends SC_MAXIMIZE | HTCAPTION, which is
// 0xF032 and equals SC_MAXIMIZE, 0xF030, only once masked.
TEST_F(WindowPositionControllerTest, SystemCommandsAreReportedWithTheSystemsLowBitsMaskedOff)
{
    ChildViewSite *site = ChildSite(1);
    document->received.clear();
    const WPARAM commands[] = {
        SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE, SC_RESTORE | HTCAPTION, SC_MAXIMIZE | HTCAPTION,
        SC_MOVE /* not followed */};
    for (WPARAM command : commands)
        site->SendMessage(WM_SYSCOMMAND, command);
    // Six commands give five messages, since SC_MOVE adds none.
    EXPECT_EQ(ReceivedIds(), (std::vector<DWORD>{ViewWindowMessage::Minimise, ViewWindowMessage::Restore,
                                                 ViewWindowMessage::Maximise, ViewWindowMessage::Restore,
                                                 ViewWindowMessage::Maximise}));
    // The double click's maximise acted and was recorded.
    EXPECT_TRUE(site->IsMaximized());
    EXPECT_EQ(document->positions[std::make_pair(kPatchViewClass, 1u)].flags, WindowPositionEntry::kOpen | 2);

    // Read before the close, because the site must not be touched afterwards.
    const HWND handle = site->GetHandle();
    site->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_EQ(document->received.back().id, ViewWindowMessage::Close);
    EXPECT_TRUE(ViewSite::Sites().empty());
    // OnClose clears only the open bit and leaves the rest of the entry for the next opening.
    EXPECT_FALSE(document->positions[std::make_pair(kPatchViewClass, 1u)].flags & WindowPositionEntry::kOpen);
    // The follower went with its window.
    EXPECT_EQ(MessageHookCount(handle), 0u);
    EXPECT_EQ(world->windows->FindTrackedWindow(kPatchViewClass, 1, nullptr), nullptr);
}

TEST_F(WindowPositionControllerTest, WindowMessagesOfTheApplicationsChainActOnTheTrackedWindow)
{
    ChildViewSite *site = ChildSite(1);
    SendThroughApplication(ViewWindowMessage::Maximise, 1);
    EXPECT_TRUE(site->IsMaximized());
    SendThroughApplication(ViewWindowMessage::Minimise, 1);
    EXPECT_TRUE(site->IsMinimized());
    SendThroughApplication(ViewWindowMessage::Restore, 1);
    EXPECT_FALSE(site->IsMaximized() || site->IsMinimized());
    const RECT to{15, 25, 215, 175};
    SendThroughApplication(ViewWindowMessage::Move, 1, &to);
    // QRect::right() and bottom() name the last pixel inside, one less than the edges used by
    // RECT. A width of 200 from 15 gives right() 214, hence the added 1.
    const QRect geometry = site->GetWidget()->geometry();
    EXPECT_EQ(TRect(geometry.left(), geometry.top(), geometry.right() + 1, geometry.bottom() + 1),
              TRect(15, 25, 215, 175));
    SendThroughApplication(ViewWindowMessage::Close, 1);
    EXPECT_TRUE(ViewSite::Sites().empty());
}

// The results differ by message when no window is tracked for the view: a move gives 0 and a close
// gives 1. The close of view 7 also has to leave the site of view 1 open.
TEST_F(WindowPositionControllerTest, AMoveForAnUntrackedWindowStopsAtTheWindowManager)
{
    ChildSite(1);
    const RECT to{15, 25, 215, 175};
    EXPECT_EQ(world->windows->MoveTrackedWindow(kPatchViewClass, 7, &to), 0);
    EXPECT_EQ(world->windows->MoveTrackedWindow(kPatchViewClass, 1, &to), 1);
    EXPECT_EQ(world->windows->CloseTrackedWindow(kPatchViewClass, 7), 1);
    EXPECT_EQ(ViewSite::Sites().size(), 1u);
}

TEST_F(WindowPositionControllerTest, WindowCommandsMaximiseMinimiseRestoreAndCloseAndIgnoreOthers)
{
    ChildViewSite *site = ChildSite(1);
    EXPECT_EQ(world->windows->WindowCommand(WindowManagerCommand::Maximise, 0, kPatchViewClass, 1, 0), S_OK);
    EXPECT_TRUE(site->IsMaximized());
    EXPECT_EQ(world->windows->WindowCommand(WindowManagerCommand::Minimise, 0, kPatchViewClass, 1, 0), S_OK);
    EXPECT_TRUE(site->IsMinimized());
    EXPECT_EQ(world->windows->WindowCommand(WindowManagerCommand::Restore, 0, kPatchViewClass, 1, 0), S_OK);
    EXPECT_FALSE(site->IsMinimized());
    // The command 4 stands for the commands that are not followed: it is answered with S_OK and
    // the site stays.
    EXPECT_EQ(world->windows->WindowCommand(4, 0, kPatchViewClass, 1, 0), S_OK);
    EXPECT_EQ(ViewSite::Sites().size(), 1u);
    // S_OK does not mean that a window was closed. Number 9 has none, and the result is the same
    // as for the real close below.
    EXPECT_EQ(world->windows->WindowCommand(WindowManagerCommand::Close, 0, kPatchViewClass, 9, 0), S_OK);
    EXPECT_EQ(ViewSite::Sites().size(), 1u);
    EXPECT_EQ(world->windows->WindowCommand(WindowManagerCommand::Close, 0, kPatchViewClass, 1, 0), S_OK);
    EXPECT_TRUE(ViewSite::Sites().empty());
}

// With no document given, the search prefers a window of the active root document and falls back
// to one tracked without a document. Both windows here have view number 5, so only their owner
// tells them apart.
TEST_F(WindowPositionControllerTest, AWindowOfNoDocumentIsFoundWhenTheActiveDocumentHasNone)
{
    TWindow *loose = TrackedPlainWindow(nullptr, 5, 3, 0, 0);
    EXPECT_EQ(world->windows->FindTrackedWindow(kPatchViewClass, 5, nullptr), loose->GetHandle());
    TWindow *own = TrackedPlainWindow(document->AsDocument(), 5, 3, 0, 0);
    EXPECT_EQ(world->windows->FindTrackedWindow(kPatchViewClass, 5, nullptr), own->GetHandle());
    // Destroying a window ends its tracking by itself; nothing in the test asks the manager to
    // forget it.
    own->Destroy();
    loose->Destroy();
    EXPECT_EQ(world->windows->FindTrackedWindow(kPatchViewClass, 5, nullptr), nullptr);
}

// A second window with the same document, class and number does not replace the first. Its closing
// must not remove the entry either, or the first window would be lost while still open.
TEST_F(WindowPositionControllerTest, OfTwoWindowsWithOneViewIdTheFirstIsTrackedUntilItIsDestroyed)
{
    ViewSite *first = Site(document.get(), 1);
    ViewSite *second = Site(document.get(), 1);
    const HWND firstHandle = first->SiteWindow().GetHandle();
    EXPECT_EQ(world->windows->FindTrackedWindow(kPatchViewClass, 1, nullptr), firstHandle);
    // Destroying the untracked one leaves the first tracked.
    second->Close();
    EXPECT_EQ(world->windows->FindTrackedWindow(kPatchViewClass, 1, nullptr), firstHandle);
    first->Close();
    EXPECT_EQ(world->windows->FindTrackedWindow(kPatchViewClass, 1, nullptr), nullptr);
}

TEST_F(WindowPositionControllerTest, TheStoredPlacementComesFromTheRootDocumentsPositions)
{
    Store(1, 40, 50, 440, 350, 0);
    tagWindowContext context;
    context.document = document->AsDocument();
    context.viewClassId = kPatchViewClass;
    context.viewNumber = 1;
    WindowPositionEntry got;
    ASSERT_EQ(world->windows->GetWindowPlacement(&context, &got), S_OK);
    EXPECT_EQ(got.rect[2], 440u);
    // The document has no entry for view 2, and the failure of its GetPosition comes back as the
    // result.
    context.viewNumber = 2;
    EXPECT_EQ(world->windows->GetWindowPlacement(&context, &got), E_FAIL);
    context.document = nullptr;
    EXPECT_EQ(world->windows->GetWindowPlacement(&context, &got), E_FAIL);
}

// The stored edges become a position and a size: 440 - 40 gives the width 400 and 350 - 50 the
// height 300. The entry is stored without the open bit, so finding it set afterwards shows that
// opening the site wrote it.
TEST_F(WindowPositionControllerTest, ASiteOpensAtItsStoredPlacementAndMarksItsViewOpen)
{
    Store(1, 40, 50, 440, 350, 3);
    ChildViewSite *site = ChildSite(1);
    const QRect geometry = site->GetWidget()->geometry();
    EXPECT_EQ(geometry, QRect(40, 50, 400, 300));
    const WindowPositionEntry &now = document->positions[{kPatchViewClass, 1}];
    EXPECT_EQ(now.flags, WindowPositionEntry::kOpen | 3);
    EXPECT_EQ(now.rect[0], 40u);
}

// The stored entry would make a window of 100 by 300. Only the size is compared, since the place a
// site gets by default is not fixed here.
TEST_F(WindowPositionControllerTest, AStoredLeftEdgeOfZeroIsNotApplied)
{
    Store(1, 0, 50, 100, 350, 3);
    ChildViewSite *site = ChildSite(1);
    EXPECT_NE(site->GetWidget()->geometry().size(), QSize(100, 300));
}

// Opening leaves a mark even for a view the document knew nothing about. The edges checked are all
// ones, which is -1 as a DWORD, and the flags hold the open bit with no show state.
TEST_F(WindowPositionControllerTest, ASiteWithNoStoredPlacementLeavesAnOpenEntryWithoutARectangle)
{
    ChildSite(3);
    const WindowPositionEntry &entry = document->positions[{kPatchViewClass, 3}];
    EXPECT_EQ(entry.flags, WindowPositionEntry::kOpen);
    EXPECT_EQ(entry.rect[0], 0xFFFFFFFFu);
    EXPECT_EQ(entry.rect[3], 0xFFFFFFFFu);
}

// The value 2 is the show state that the document's OnMaximise stores, so this is the state a view
// has when it was maximised before.
TEST_F(WindowPositionControllerTest, AStoredMaximisedStateOpensTheSiteMaximised)
{
    Store(1, 40, 50, 440, 350, 2);
    ChildViewSite *site = ChildSite(1);
    EXPECT_TRUE(site->Attr.Style & WS_MAXIMIZE);
    EXPECT_TRUE(site->IsMaximized());
}
} // namespace

namespace {
// An application whose MDI client is the world's, for the activation that the window manager asks of it.
class MdiApplication final : public contexttest::ApplicationStub
{
public:
    explicit MdiApplication(HWND client) : mClient(client) {}
    HRESULT GetMDIClient(HWND *window) override
    {
        *window = mClient;
        return S_OK;
    }

private:
    // A plain handle with no ownership; the client window has to outlive this object, as the
    // world's does.
    HWND mClient;
};

// The whole round trip through the document's positions: the move stores the edges (60, 40, 340,
// 230), the close clears the open bit and keeps them, and the next site turns them back into a
// size of 280 by 190.
TEST_F(WindowPositionControllerTest, AMovedAndClosedViewReopensWhereItWasLeft)
{
    ChildViewSite *site = ChildSite(1);
    site->MoveWindow(60, 40, 280, 190);
    site->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    ASSERT_TRUE(ViewSite::Sites().empty());
    // A reference to the live map entry, not a copy. Opening the view again sets the open bit in
    // it, so the closed state must be checked before that.
    const WindowPositionEntry &closed = document->positions[std::make_pair(kPatchViewClass, 1u)];
    EXPECT_FALSE(closed.flags & WindowPositionEntry::kOpen);

    ChildViewSite *again = ChildSite(1);
    EXPECT_EQ(again->GetWidget()->geometry(), QRect(60, 40, 280, 190));
    EXPECT_TRUE(document->positions[std::make_pair(kPatchViewClass, 1u)].flags & WindowPositionEntry::kOpen);
}

TEST_F(WindowPositionControllerTest, ActivatingAViewMakesItsChildTheMdiClientsActiveOne)
{
    COMPtr<TestDocument> other(new TestDocument("Untitled 2"));
    // The search by title goes through this list, so without this line "Untitled 2" would not be
    // found.
    world->documents->open.push_back(other);
    ChildViewSite *mine = ChildSite(1);
    // Both views have the same class and number, and only the document tells them apart. The one
    // opened last starts as the active child, so the first activation below has something to
    // change.
    auto *theirs = static_cast<ChildViewSite *>(Site(other.get(), 1));
    ASSERT_EQ(world->client->GetActiveMDIChild(), theirs);

    // This controller works on the world's document manager but is neither published nor added to
    // the application's handlers, so the test reaches it by direct calls alone.
    COMPtr<MdiApplication> application(new MdiApplication(world->client->GetHandle()));
    COMPtr<WindowPositionController> windows =
        WindowPositionController::Create(world->documents.get(), application.get());
    // No title: the view of the active root document.
    EXPECT_EQ(windows->ActivateTrackedView(kPatchViewClass, 1, ORX::String()), 1);
    EXPECT_EQ(world->client->GetActiveMDIChild(), mine);
    EXPECT_EQ(ViewSite::ActiveSite(), mine);
    // By title: the other document's view.
    EXPECT_EQ(windows->ActivateTrackedView(kPatchViewClass, 1, "Untitled 2"), 1);
    EXPECT_EQ(world->client->GetActiveMDIChild(), theirs);
    EXPECT_EQ(ViewSite::ActiveSite(), theirs);
}

// A view in a frame of its own chosen from the Window menu comes in front as a top-level window does, and its
// site becomes the active one: the keys typed next act on its document.
TEST_F(WindowPositionControllerTest, ActivatingAViewInAFrameOfItsOwnBringsItsWindowInFront)
{
    COMPtr<TestDocument> other(new TestDocument("Untitled 2"));
    world->documents->open.push_back(other);
    ChildViewSite *mine = ChildSite(1);
    auto *theirs = dynamic_cast<FrameViewSite *>(Site(other.get(), 1, 1));
    // The checked cast and this assertion confirm that frame value 1 gave a frame site, before its
    // widget is used.
    ASSERT_NE(theirs, nullptr);
    // The main frame in front, its child the active site.
    ASSERT_TRUE(RunUntil([&] {
        world->frame.GetWidget()->activateWindow();
        return QGuiApplication::focusWindow() == world->frame.GetWidget()->windowHandle();
    }));
    ViewSite::FrontToMainFrame(world->frame.GetHandle());
    ASSERT_EQ(ViewSite::ActiveSite(), mine);

    COMPtr<MdiApplication> application(new MdiApplication(world->client->GetHandle()));
    COMPtr<WindowPositionController> windows =
        WindowPositionController::Create(world->documents.get(), application.get());
    EXPECT_EQ(windows->ActivateTrackedView(kPatchViewClass, 1, "Untitled 2"), 1);
    // The focus changes only when the window system has answered, so it is waited for, while the
    // active site is checked directly afterwards.
    EXPECT_TRUE(
        RunUntil([&] { return QGuiApplication::focusWindow() == theirs->GetWidget()->windowHandle(); }));
    EXPECT_EQ(ViewSite::ActiveSite(), theirs);
    // The frame site is no child of the MDI client, so activating it leaves the client's active
    // child as it was.
    EXPECT_EQ(world->client->GetActiveMDIChild(), mine);
}

TEST_F(WindowPositionControllerTest, ClosingTheLastActiveChildLeavesNoActiveSite)
{
    ChildViewSite *site = ChildSite(1);
    world->client->ActivateChild(*site);
    ASSERT_EQ(ViewSite::ActiveSite(), site);
    site->SendMessage(WM_CLOSE);
    EXPECT_EQ(ViewSite::ActiveSite(), nullptr);
    COMPtr<IClientWindowSite> active;
    // Having no active site is no error: the call succeeds and hands back a null pointer, so
    // callers must check the pointer as well as the result.
    ASSERT_EQ(world->sites->GetActiveSite(active.put()), S_OK);
    EXPECT_EQ(active.get(), nullptr);
}
} // namespace
