// View sites of document views: captions, the site class's notifications and list, the Window menu,
// activation through the application, closing, and the frame site's full-screen mode.

#include "host/views/FrameViewSite.h"
#include "tests/host/views/ViewTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IZAFCommand.h"

#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {
using namespace viewtest;

// The menu paths of the framework's commands that list view sites.
class WindowMenuPaths final : public IZAFCommandVisitor
{
public:
    // Answers IUnknown alone; the visitor is handed over directly as an IZAFCommandVisitor, so the
    // tests need no other face.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = iid == IID_IUnknown ? this : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Counts without deleting, because the visitor is a local variable of MenuPaths.
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
    HRESULT Visit(const char16_t *menuPath, IZAFCommand *) override
    {
        const std::string path = ORX::String(menuPath).narrow();
        // A prefix test: searching backwards from position 0 can match only at the start.
        // "Window|&1 Untitled 1: Patch^DOCUMENTS" is kept, while a Window entry whose name does
        // not begin with an ampersand is left out.
        if (path.rfind("Window|&", 0) == 0)
            paths.push_back(path);
        return S_OK;
    }
    std::vector<std::string> paths;
};

// Gives each test one document, "Untitled 1", as the active and only open document of the shared
// world, and empties the event log that the tests compare in full.
class ViewSiteTest : public ViewWorldTest
{
protected:
    void SetUp() override
    {
        world = TheWorld();
        ASSERT_NE(world, nullptr);
        // The log belongs to the shared world, so events of an earlier test would otherwise appear
        // in this one's exact comparisons.
        world->siteEvents->events.clear();
        document = COMPtr<TestDocument>(new TestDocument("Untitled 1"));
        world->documents->active = document;
        world->documents->open = {document};
    }

    void TearDown() override
    {
        // Sites close while their document is still listed as open and active; only afterwards
        // does the world let go of it. The fixture's own pointer keeps the document until the test
        // object is destroyed.
        CloseAllSites();
        world->documents->active.reset();
        world->documents->open.clear();
    }

    COMPtr<TestView> MakeView(TestDocument *owner, TestViewClass *viewClass, DWORD number)
    {
        return COMPtr<TestView>(new TestView(owner, viewClass, number));
    }

    // A frame site for the view, as the framework asks for one.
    FrameViewSite *Site(TestView *testView)
    {
        // A null view is passed on as a null IUnknown instead of being dereferenced.
        IUnknown *view = testView ? testView->Unknown() : nullptr;
        COMPtr<IClientWindowSite> site;
        EXPECT_EQ(world->sites->CreateSite(1, view, site.put()), S_OK);
        // The casts are unchecked and rely on CreateSite having made a frame site. The returned
        // pointer carries no reference: the local one is released on return, so the site must be
        // kept alive elsewhere, and callers should not use it once the site has closed for good.
        return static_cast<FrameViewSite *>(static_cast<ViewSite *>(site.get()));
    }

    std::vector<std::string> MenuPaths()
    {
        WindowMenuPaths visitor;
        GetZAFCommandClass()->VisitCommands(nullptr, &visitor);
        // Sorting makes the result independent of the order in which commands are visited. It is a
        // text sort, so it follows the menu numbers only up to nine sites; a tenth would sort
        // before the second.
        std::sort(visitor.paths.begin(), visitor.paths.end());
        return visitor.paths;
    }

    World *world = nullptr;
    COMPtr<TestDocument> document;
};

TEST_F(ViewSiteTest, ADocumentViewWithoutACaptionIsNamedByItsRootDocumentAndViewClass)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    FrameViewSite *site = Site(view.get());
    // Built from the document title, a colon with a space, and the view class name: "Untitled 1"
    // and "Patch" give "Untitled 1: Patch".
    EXPECT_EQ(site->Caption(), "Untitled 1: Patch");
    EXPECT_EQ(site->GetCaption(), "Untitled 1: Patch");

    COMPtr<TestView> named = MakeView(document.get(), world->cueClass.get(), 1);
    // A caption of the view's own replaces the whole composed name, document title included.
    named->caption = "Main cue list";
    EXPECT_EQ(Site(named.get())->Caption(), "Main cue list");
}

// A document saved under a new name: its windows' captions and their Window menu entries take the name at
// once, not only once some window opens or closes.
TEST_F(ViewSiteTest, ARetitledDocumentRenamesItsSitesTheirWindowsAndTheirWindowMenuEntries)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    FrameViewSite *site = Site(view.get());
    COMPtr<TestView> cues = MakeView(document.get(), world->cueClass.get(), 1);
    Site(cues.get());
    EXPECT_EQ(MenuPaths(), (std::vector<std::string>{"Window|&1 Untitled 1: Patch^DOCUMENTS",
                                                     "Window|&2 Untitled 1: Cue List^DOCUMENTS"}));
    // No site opens or closes between the two menu checks, so the new entries can come only from
    // the retitling. The numbers 1 and 2 stay with their sites.
    document->Retitle("Gala.ksshow");
    EXPECT_EQ(site->Caption(), "Gala.ksshow: Patch");
    EXPECT_EQ(site->GetCaption(), "Gala.ksshow: Patch");
    EXPECT_EQ(site->GetWidget()->windowTitle().toStdString(), "Gala.ksshow: Patch");
    EXPECT_EQ(MenuPaths(), (std::vector<std::string>{"Window|&1 Gala.ksshow: Patch^DOCUMENTS",
                                                     "Window|&2 Gala.ksshow: Cue List^DOCUMENTS"}));
}

TEST_F(ViewSiteTest, TheSiteClassAnnouncesNewAndClosedSitesAndCountsThem)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    FrameViewSite *site = Site(view.get());
    DWORD count = 0;
    ASSERT_EQ(world->sites->GetSiteCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    // The view made its window inside the site, which keeps it as its client.
    ASSERT_NE(view->window, nullptr);
    // The qualified call asks the frame window base itself for its client.
    EXPECT_EQ(site->TFrameWindow::GetClientWindow(), view->window);

    EXPECT_EQ(site->Close(), S_OK);
    ASSERT_EQ(world->sites->GetSiteCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    // The full log is compared, so an extra or a repeated notification fails the test as well.
    EXPECT_EQ(world->siteEvents->events,
              (std::vector<std::string>{"created Untitled 1: Patch", "closed Untitled 1: Patch"}));
    // The view is told once that its window closed. It can still be read here because the test
    // holds its own reference.
    EXPECT_EQ(view->closedWindows, 1);
    EXPECT_TRUE(ViewSite::Sites().empty());
}

TEST_F(ViewSiteTest, ASiteThatTheClassDoesNotListIsAnnouncedAsClosedAndRefused)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    FrameViewSite *site = Site(view.get());
    // The first call takes the site off the list and succeeds; the second finds nothing to remove
    // and fails, yet both send a closed event.
    EXPECT_EQ(world->sites->OnSiteClosed(site), S_OK);
    EXPECT_EQ(world->sites->OnSiteClosed(site), E_FAIL);
    // Starts at 1 so that the expected 0 must have been written by the call.
    DWORD count = 1;
    ASSERT_EQ(world->sites->GetSiteCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    // The site's own closing is refused in the same way and still announced.
    site->Close();
    // One event for the creation, then three for closing: the two direct calls and the site's own
    // Close.
    EXPECT_EQ(world->siteEvents->events,
              (std::vector<std::string>{"created Untitled 1: Patch", "closed Untitled 1: Patch",
                                        "closed Untitled 1: Patch", "closed Untitled 1: Patch"}));
}

TEST_F(ViewSiteTest, TheSiteClassIsRegisteredUnderItsClassId)
{
    COMPtr<IClientWindowSiteClass> registered;
    ASSERT_EQ(GetZAFClassObject(ZafClass::ViewSiteClass, IClientWindowSiteClass::iid, registered.putVoid()),
              S_OK);
    // The lookup must give the very object the world uses, not another instance of the class.
    EXPECT_EQ(registered.get(), static_cast<IClientWindowSiteClass *>(world->sites.get()));
    ClassId id = 0;
    ASSERT_EQ(world->sites->GetClassId(&id), S_OK);
    EXPECT_EQ(id, 0x80000010u);
    ORX::String name;
    ASSERT_EQ(world->sites->GetClassName(&name), S_OK);
    EXPECT_EQ(name, "ZAF View Site");
    // Starts as a valid pointer, so that the null below proves the call wrote it.
    const GUID *category = &IID_IUnknown;
    ASSERT_EQ(world->sites->GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr);
}

TEST_F(ViewSiteTest, ANullViewGetsNoSite)
{
    COMPtr<IClientWindowSite> site;
    // The refusal comes before any announcement: the out pointer stays null and the event log
    // stays empty.
    EXPECT_EQ(world->sites->CreateSite(1, nullptr, site.put()), E_FAIL);
    EXPECT_EQ(site.get(), nullptr);
    EXPECT_TRUE(world->siteEvents->events.empty());
}

TEST_F(ViewSiteTest, TheWindowMenuNumbersTheSitesInOrderOfCreation)
{
    COMPtr<TestView> first = MakeView(document.get(), world->patchClass.get(), 1);
    COMPtr<TestView> second = MakeView(document.get(), world->cueClass.get(), 1);
    COMPtr<TestView> third = MakeView(document.get(), world->patchClass.get(), 2);
    // With its own caption the third entry reads "Patch 2"; without one it would have the same
    // text as the first apart from the number.
    third->caption = "Patch 2";
    FrameViewSite *firstSite = Site(first.get());
    Site(second.get());
    Site(third.get());
    EXPECT_EQ(MenuPaths(), (std::vector<std::string>{"Window|&1 Untitled 1: Patch^DOCUMENTS",
                                                     "Window|&2 Untitled 1: Cue List^DOCUMENTS",
                                                     "Window|&3 Patch 2^DOCUMENTS"}));
    firstSite->Close();
    // The numbers are positions, not fixed ids: after the first site closes, the second becomes 1
    // and the third becomes 2.
    EXPECT_EQ(MenuPaths(), (std::vector<std::string>{"Window|&1 Untitled 1: Cue List^DOCUMENTS",
                                                     "Window|&2 Patch 2^DOCUMENTS"}));
}

TEST_F(ViewSiteTest, AVeryLongCaptionIsCutInTheWindowMenu)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    view->caption = std::string(300, 'x');
    Site(view.get());
    const std::vector<std::string> paths = MenuPaths();
    ASSERT_EQ(paths.size(), 1u);
    // The prefix "Window|&1 " takes 10 characters and leaves 245 of the 300, so the limit is 255.
    // The cut falls on the whole path, which is why the "^DOCUMENTS" ending is missing too.
    EXPECT_EQ(paths[0].size(), ViewSite::kMaxMenuPath);
    EXPECT_EQ(paths[0], "Window|&1 " + std::string(245, 'x'));
}

TEST_F(ViewSiteTest, ActivationGoesThroughTheApplicationOnceAndDeactivationClearsTheActiveSite)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    FrameViewSite *site = Site(view.get());
    // Drops the created event, so that only the activation is compared.
    world->siteEvents->events.clear();
    const auto handle = reinterpret_cast<LPARAM>(site->GetHandle());

    // In WM_MDIACTIVATE as a child window gets it, the first parameter is the window losing
    // activation and the second the one gaining it. The handle in second place therefore activates
    // this site.
    site->SendMessage(WM_MDIACTIVATE, 0, handle);
    // The site announces itself, then the application announces the new context.
    EXPECT_EQ(world->siteEvents->events,
              (std::vector<std::string>{"activated Untitled 1: Patch", "activated Untitled 1: Patch"}));
    EXPECT_EQ(view->activations, 1);
    COMPtr<IClientWindowSite> active;
    ASSERT_EQ(world->sites->GetActiveSite(active.put()), S_OK);
    EXPECT_EQ(active.get(), static_cast<IClientWindowSite *>(site));

    // Already active: nothing new.
    site->SendMessage(WM_MDIACTIVATE, 0, handle);
    // The log still holds the two events of the first activation, and the view was not activated
    // again.
    EXPECT_EQ(world->siteEvents->events.size(), 2u);
    EXPECT_EQ(view->activations, 1);

    world->siteEvents->events.clear();
    // The handle is now in first place with nothing gaining activation, so the active site is
    // cleared and both announcements name none.
    site->SendMessage(WM_MDIACTIVATE, handle, 0);
    EXPECT_EQ(world->siteEvents->events, (std::vector<std::string>{"activated none", "activated none"}));
    ASSERT_EQ(world->sites->GetActiveSite(active.put()), S_OK);
    EXPECT_EQ(active.get(), nullptr);
}

TEST_F(ViewSiteTest, AClosedActiveSiteIsNoLongerActive)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    FrameViewSite *site = Site(view.get());
    site->SendMessage(WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(site->GetHandle()));
    site->Close();
    COMPtr<IClientWindowSite> active;
    ASSERT_EQ(world->sites->GetActiveSite(active.put()), S_OK);
    // The class must drop its active site when that site closes; otherwise it would go on handing
    // out a closed one.
    EXPECT_EQ(active.get(), nullptr);
}

TEST_F(ViewSiteTest, AViewThatRefusesToCloseKeepsItsWindowAndOneThatAgreesLeavesItsDocument)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    view->mayClose = false;
    FrameViewSite *site = Site(view.get());
    // WM_CLOSE asks the view first. A refusal leaves the site listed and its window created, and
    // the view's own Close is not called.
    site->SendMessage(WM_CLOSE);
    ASSERT_EQ(ViewSite::Sites().size(), 1u);
    EXPECT_TRUE(site->IsCreated());
    EXPECT_EQ(view->closes, 0);

    view->mayClose = true;
    site->SendMessage(WM_CLOSE);
    EXPECT_TRUE(ViewSite::Sites().empty());
    // Once the view agrees, it is closed once and told once that its window has gone.
    EXPECT_EQ(view->closes, 1);
    EXPECT_EQ(view->closedWindows, 1);
}

TEST_F(ViewSiteTest, CloseOnASiteWhoseViewRefusedClosesItAndASecondCloseDoesNothing)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    view->mayClose = false;
    FrameViewSite *site = Site(view.get());
    site->SendMessage(WM_CLOSE);
    // The view still refuses at this point, but a direct Close is not stopped by that as WM_CLOSE
    // is.
    EXPECT_EQ(site->Close(), S_OK);
    EXPECT_TRUE(ViewSite::Sites().empty());
}

TEST_F(ViewSiteTest, FindSiteTellsDocumentsApartAndOtherwiseGivesTheLaterSite)
{
    COMPtr<TestDocument> other(new TestDocument("Untitled 2"));
    COMPtr<TestView> inFirst = MakeView(document.get(), world->patchClass.get(), 1);
    COMPtr<TestView> inSecond = MakeView(other.get(), world->patchClass.get(), 1);
    FrameViewSite *first = Site(inFirst.get());
    FrameViewSite *second = Site(inSecond.get());

    COMPtr<IClientWindowSite> found;
    // Both views have the same class and number, so only the document tells them apart.
    ASSERT_EQ(world->sites->FindSite(kPatchViewClass, 1, document->AsDocument(), found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IClientWindowSite *>(first));
    // A null document matches views of either document, and of the two matches the site created
    // later is given.
    ASSERT_EQ(world->sites->FindSite(kPatchViewClass, 1, nullptr, found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IClientWindowSite *>(second));
    // Finding nothing is still S_OK, so a caller has to test the pointer and not the result; the
    // site from the previous search is not left in it.
    ASSERT_EQ(world->sites->FindSite(kPatchViewClass, 2, nullptr, found.put()), S_OK);
    EXPECT_EQ(found.get(), nullptr);
}

TEST_F(ViewSiteTest, TheSitesAreEnumeratedInOrderOfCreation)
{
    COMPtr<TestView> first = MakeView(document.get(), world->patchClass.get(), 1);
    COMPtr<TestView> second = MakeView(document.get(), world->cueClass.get(), 1);
    FrameViewSite *a = Site(first.get());
    FrameViewSite *b = Site(second.get());
    COMPtr<IEnumClientWindowSite> sites;
    ASSERT_EQ(world->sites->EnumSites(sites.put()), S_OK);
    IClientWindowSite *got[3] = {};
    ULONG fetched = 0;
    // Three are asked for and two exist, so Next fills two places and answers S_FALSE; the fetched
    // count says how many entries are valid.
    EXPECT_EQ(sites->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[0], static_cast<IClientWindowSite *>(a));
    EXPECT_EQ(got[1], static_cast<IClientWindowSite *>(b));
    // Next gives a counted reference for each entry, and the plain array does not release them by
    // itself.
    got[0]->Release();
    got[1]->Release();
}

TEST_F(ViewSiteTest, AWindowMenuCommandAsksTheWindowManagerToActivateTheView)
{
    COMPtr<TestDocument> other(new TestDocument("Untitled 2"));
    // The second document has to be among the open ones, because the lookup of the site's window
    // goes by document title.
    world->documents->open.push_back(other);
    COMPtr<TestView> view = MakeView(other.get(), world->patchClass.get(), 4);
    FrameViewSite *site = Site(view.get());
    // The command reaches the application's chain, where the window manager finds the site's window
    // by the document's title; without an MDI client there is nothing to activate, and nothing fails.
    EXPECT_EQ(site->ExecuteCommand(0), S_OK);
    // View class, view number 4 and document together lead to the window of this site.
    EXPECT_EQ(world->windows->FindTrackedWindow(kPatchViewClass, 4, other->AsDocument()), site->GetHandle());
}

TEST_F(ViewSiteTest, FullScreenSavesThePlacementOnceAndRestoresIt)
{
    COMPtr<TestView> view = MakeView(document.get(), world->patchClass.get(), 1);
    FrameViewSite *site = Site(view.get());
    // A restore without a full screen before it does nothing.
    EXPECT_EQ(site->SendMessage(WM_USER, 0), 1);
    EXPECT_FALSE(site->IsFullScreen());

    // A known placement, so that the restored rectangle can be compared with it exactly.
    site->MoveWindow(30, 40, 300, 200);
    const TRect before = site->GetWindowRect();
    EXPECT_EQ(site->SendMessage(WM_USER, 1), 1);
    EXPECT_TRUE(site->IsFullScreen());
    // The style is exactly WS_VISIBLE in full screen, with no caption or border bits left.
    EXPECT_EQ(site->Attr.Style, WS_VISIBLE);
    // The expected size comes from the screen the widget is on, so the test does not depend on the
    // monitor.
    const QRect monitor = site->GetWidget()->screen()->geometry();
    EXPECT_EQ(site->GetWidget()->geometry(), monitor);
    // A second request keeps the first saved placement.
    site->SendMessage(WM_USER, 1);
    // If the second request had saved again, the stored placement would be the full-screen
    // rectangle, and this restore would not bring back the one from before.
    site->SendMessage(WM_USER, 0);
    EXPECT_FALSE(site->IsFullScreen());
    EXPECT_EQ(site->GetWindowRect(), before);
}
} // namespace
