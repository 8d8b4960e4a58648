#pragma once
// The world of the view tests: the real framework server and the host's application, a document
// manager whose active root document each test sets, a top-level document that keeps window positions
// and records the window messages it receives, views that make a plain child window in their site, the
// view-site class registered with the object factory and the window manager published and chained into
// the application. The world is made once per process; each test closes the sites it made.

#include "host/app/CustomApp.h"
#include "host/views/ClientWindowSiteClass.h"
#include "host/views/ViewSite.h"
#include "host/views/WindowPositionController.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TMDIFrame.h"
#include "platform/owl/WindowHandles.h"
#include "tests/host/app/AppTestSupport.h"
#include "tests/host/contexts/ContextTestSupport.h"
#include "zaf/client/EventEntryInvokers.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IGlobalViewManager.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/IZAFAppPrivate.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace viewtest {
inline constexpr DWORD kPatchViewClass = 0x70200001;
inline constexpr DWORD kCueViewClass = 0x70200002;

// A window message that a document received: its id, view id and, for a move, the rectangle.
struct ReceivedMessage
{
    DWORD id = 0;
    DWORD viewClassId = 0;
    DWORD viewNumber = 0;
    RECT rect{};
};

// A top-level document with a title, window positions and the framework's window messages.
class TestDocument final : public contexttest::DocumentStub,
                           public ICustomDocument,
                           public IWindowPositions,
                           public ZAFEventHandler,
                           public ZAFSubject
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

public:
    explicit TestDocument(std::string title) : mTitle(std::move(title)) {}

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetRootDocument(IDocument **out) override;

    HRESULT GetTitle(ORX::String *title) override;
    HRESULT QueryClose(SHORT *mayClose) override;
    HRESULT Close() override { return contexttest::DocumentStub::Close(); }
    HRESULT Reserved6(IUnknown **) override { return E_NOTIMPL; }
    HRESULT Reserved7(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetUndoHistory(IUndoHistory **) override { return E_NOTIMPL; }
    HRESULT InitNew() override { return S_OK; }
    HRESULT OnActionExecuted(IAction *) override { return S_OK; }

    HRESULT GetPosition(DWORD viewClassId, DWORD number, WindowPositionEntry *entry) override;
    HRESULT SetPosition(DWORD viewClassId, DWORD number, const WindowPositionEntry *entry) override;

    // Changes the title and tells the document's observers.
    void Retitle(std::string title);
    IDocument *AsDocument() { return static_cast<contexttest::DocumentStub *>(this); }

    LONG OnMove(DWORD viewClassId, DWORD number, const RECT *rect);
    LONG OnClose(DWORD viewClassId, DWORD number);
    LONG OnMaximise(DWORD viewClassId, DWORD number);
    LONG OnMinimise(DWORD viewClassId, DWORD number);
    LONG OnRestore(DWORD viewClassId, DWORD number);

    std::map<std::pair<DWORD, DWORD>, WindowPositionEntry> positions;
    std::vector<ReceivedMessage> received;

private:
    ~TestDocument() override = default;
    LONG Record(DWORD id, DWORD viewClassId, DWORD number, const RECT *rect);

    ULONG mRefs = 0;
    std::string mTitle;
};

class TestViewClass final : public contexttest::ViewClassStub
{
public:
    explicit TestViewClass(DWORD id, std::string name) : mId(id), mName(std::move(name)) {}
    HRESULT GetClassId(ClassId *id) override
    {
        *id = mId;
        return S_OK;
    }
    HRESULT GetName(IAutoORXString *name) override
    {
        *name = mName;
        return S_OK;
    }

private:
    DWORD mId;
    std::string mName;
};

// A document view whose window is a plain child window of its site.
class TestView final : public IDocView, public IClientWindow
{
public:
    TestView(TestDocument *document, TestViewClass *viewClass, DWORD number)
        : mDocument(document), mViewClass(viewClass), mNumber(number)
    {
    }

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }
    IUnknown *Unknown() { return static_cast<IDocView *>(this); }

    HRESULT GetCaption(ORX::String *caption) override;
    HRESULT QueryClose(SHORT *mayClose) override;
    HRESULT Close() override;
    HRESULT SetViewNumber(DWORD number) override
    {
        mNumber = number;
        return S_OK;
    }
    HRESULT GetViewNumber(DWORD *number) override
    {
        *number = mNumber;
        return S_OK;
    }
    HRESULT GetViewId(ViewId *id) override;
    HRESULT ActivateView() override
    {
        ++activations;
        return S_OK;
    }
    HRESULT GetViewClass(IDocViewClass **out) override;
    HRESULT GetDocument(IDocument **out) override;
    HRESULT Reserved12(IUnknown **) override { return E_NOTIMPL; }

    HRESULT CreateInSite(IClientWindowSite *site, HWND *window) override;
    HRESULT OnClosed() override;
    HRESULT AdjustMinMaxInfo(void *) override { return S_OK; }
    HRESULT GetSite(IClientWindowSite **) override { return E_NOTIMPL; }

    // A caption of the view's own; empty: none (S_FALSE).
    std::string caption;
    bool mayClose = true;
    int activations = 0;
    int closes = 0;
    int closedWindows = 0;
    TWindow *window = nullptr;

private:
    ~TestView() = default;

    ULONG mRefs = 0;
    COMPtr<TestDocument> mDocument;
    COMPtr<TestViewClass> mViewClass;
    DWORD mNumber;
};

// The document manager of the world: its active root document is the test's to set.
class TestDocManager final : public contexttest::DocManagerStub
{
public:
    HRESULT GetActiveRootDocument(IDocument **out) override;
    HRESULT FindDocumentByTitle(ORX::String title, IDocument **out) override;

    COMPtr<TestDocument> active;
    std::vector<COMPtr<TestDocument>> open;
};

// Notifications of the view-site class's subject, as "created", "closed" and "activated" with the site's
// caption or "none".
class SiteEventLog final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

    std::vector<std::string> events;
};

struct World
{
    TApplication owl{"viewtests"};
    // The main frame and its MDI client, in which the MDI child sites open.
    TMDIClient *client = new TMDIClient;
    TMDIFrame frame{"Kestrane", 0, *client};
    COMPtr<ICustomApplication> app;
    COMPtr<IZAFApplication> application;
    COMPtr<TestDocManager> documents{new TestDocManager};
    COMPtr<ClientWindowSiteClass> sites;
    COMPtr<WindowPositionController> windows;
    COMPtr<SiteEventLog> siteEvents{new SiteEventLog};
    COMPtr<TestViewClass> patchClass{new TestViewClass(kPatchViewClass, "Patch")};
    COMPtr<TestViewClass> cueClass{new TestViewClass(kCueViewClass, "Cue List")};
    DWORD windowsCookie = 0;
};

// The world of the running test suite, made on first use; null when the framework cannot be had.
World *TheWorld();

// The suites of the views world: each has a world of its own (with the Qt application of its windows),
// gone at the end of the suite, before other suites of the process make theirs.
class ViewWorldTest : public ::testing::Test
{
public:
    static void TearDownTestSuite();
};

// Closes every site that is still open.
void CloseAllSites();

// clang-format off
inline EventTableEntry TestDocument::sEventTable[] = {
    EventTableHead(),
    InvokerMessageEntry(&FixedId<0x80010005>, &EventEntryInvoker<TestDocument, &TestDocument::OnMove>),
    InvokerMessageEntry(&FixedId<0x80010001>, &EventEntryInvoker2<TestDocument, &TestDocument::OnClose>),
    InvokerMessageEntry(&FixedId<0x80010002>, &EventEntryInvoker2<TestDocument, &TestDocument::OnMaximise>),
    InvokerMessageEntry(&FixedId<0x80010003>, &EventEntryInvoker2<TestDocument, &TestDocument::OnMinimise>),
    InvokerMessageEntry(&FixedId<0x80010004>, &EventEntryInvoker2<TestDocument, &TestDocument::OnRestore>),
    EventTableEnd(),
};
// clang-format on

inline HRESULT TestDocument::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IDocument::iid)
        *out = AsDocument();
    else if (iid == ICustomDocument::iid)
        *out = static_cast<ICustomDocument *>(this);
    else if (iid == IWindowPositions::iid)
        *out = static_cast<IWindowPositions *>(this);
    else if (iid == IMessageHandler::iid)
        *out = static_cast<IMessageHandler *>(this);
    else if (iid == ISubject::iid)
        *out = static_cast<ISubject *>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

inline HRESULT TestDocument::GetRootDocument(IDocument **out)
{
    *out = AsDocument();
    AddRef();
    return S_OK;
}

inline HRESULT TestDocument::GetTitle(ORX::String *title)
{
    *title = mTitle;
    return S_OK;
}

inline HRESULT TestDocument::QueryClose(SHORT *mayClose)
{
    *mayClose = 1;
    return S_OK;
}

inline HRESULT TestDocument::GetPosition(DWORD viewClassId, DWORD number, WindowPositionEntry *entry)
{
    const auto found = positions.find({viewClassId, number});
    if (found == positions.end())
        return E_FAIL;
    *entry = found->second;
    return S_OK;
}

inline HRESULT TestDocument::SetPosition(DWORD viewClassId, DWORD number, const WindowPositionEntry *entry)
{
    positions[{viewClassId, number}] = *entry;
    return S_OK;
}

inline void TestDocument::Retitle(std::string title)
{
    mTitle = std::move(title);
    ZAFSubject::Notify(kDocumentTitleChangedEvent, nullptr);
}

inline LONG TestDocument::Record(DWORD id, DWORD viewClassId, DWORD number, const RECT *rect)
{
    ReceivedMessage message;
    message.id = id;
    message.viewClassId = viewClassId;
    message.viewNumber = number;
    if (rect)
        message.rect = *rect;
    received.push_back(message);
    return 1;
}

// As the root document keeps them: a move sets the rectangle, a close clears the open bit, a show state
// replaces the low bits and marks the view open.
inline LONG TestDocument::OnMove(DWORD viewClassId, DWORD number, const RECT *rect)
{
    WindowPositionEntry &entry = positions[{viewClassId, number}];
    entry.rect[0] = static_cast<DWORD>(rect->left);
    entry.rect[1] = static_cast<DWORD>(rect->top);
    entry.rect[2] = static_cast<DWORD>(rect->right);
    entry.rect[3] = static_cast<DWORD>(rect->bottom);
    return Record(0x80010005, viewClassId, number, rect);
}

inline LONG TestDocument::OnClose(DWORD viewClassId, DWORD number)
{
    positions[{viewClassId, number}].flags &= ~WindowPositionEntry::kOpen;
    return Record(0x80010001, viewClassId, number, nullptr);
}

inline LONG TestDocument::OnMaximise(DWORD viewClassId, DWORD number)
{
    positions[{viewClassId, number}].flags = WindowPositionEntry::kOpen | 2;
    return Record(0x80010002, viewClassId, number, nullptr);
}

inline LONG TestDocument::OnMinimise(DWORD viewClassId, DWORD number)
{
    positions[{viewClassId, number}].flags = WindowPositionEntry::kOpen | 1;
    return Record(0x80010003, viewClassId, number, nullptr);
}

inline LONG TestDocument::OnRestore(DWORD viewClassId, DWORD number)
{
    positions[{viewClassId, number}].flags = WindowPositionEntry::kOpen | 3;
    return Record(0x80010004, viewClassId, number, nullptr);
}

inline HRESULT TestView::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IDocView::iid || iid == IView::iid)
        *out = static_cast<IDocView *>(this);
    else if (iid == IClientWindow::iid)
        *out = static_cast<IClientWindow *>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

inline HRESULT TestView::GetCaption(ORX::String *text)
{
    if (caption.empty())
        return S_FALSE;
    *text = caption;
    return S_OK;
}

inline HRESULT TestView::QueryClose(SHORT *answer)
{
    *answer = mayClose ? 1 : 0;
    return S_OK;
}

inline HRESULT TestView::Close()
{
    ++closes;
    return S_OK;
}

inline HRESULT TestView::GetViewId(ViewId *id)
{
    ClassId classId = 0;
    mViewClass->GetClassId(&classId);
    id->viewClassId = classId;
    id->viewNumber = mNumber;
    return S_OK;
}

inline HRESULT TestView::GetViewClass(IDocViewClass **out)
{
    *out = mViewClass.get();
    (*out)->AddRef();
    return S_OK;
}

inline HRESULT TestView::GetDocument(IDocument **out)
{
    *out = mDocument ? mDocument->AsDocument() : nullptr;
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

inline HRESULT TestView::CreateInSite(IClientWindowSite *site, HWND *handle)
{
    HWND parent = nullptr;
    site->GetParentWindow(&parent);
    // The site's window owns the view's window object from now on.
    window = new TWindow(GetWindowPtr(parent));
    window->Create();
    *handle = window->GetHandle();
    return S_OK;
}

inline HRESULT TestView::OnClosed()
{
    ++closedWindows;
    window = nullptr;
    return S_OK;
}

inline HRESULT TestDocManager::GetActiveRootDocument(IDocument **out)
{
    *out = active ? active->AsDocument() : nullptr;
    if (*out)
        (*out)->AddRef();
    return *out ? S_OK : S_FALSE;
}

inline HRESULT TestDocManager::FindDocumentByTitle(ORX::String title, IDocument **out)
{
    *out = nullptr;
    for (const COMPtr<TestDocument> &document : open)
    {
        ORX::String own;
        document->GetTitle(&own);
        if (own == title)
        {
            *out = document->AsDocument();
            (*out)->AddRef();
            return S_OK;
        }
    }
    return E_FAIL;
}

inline HRESULT SiteEventLog::Notify(IUnknown *, DWORD eventId, DWORD, void *data)
{
    const char *kind = eventId == ViewSiteEvent::Created     ? "created"
                       : eventId == ViewSiteEvent::Closed    ? "closed"
                       : eventId == ViewSiteEvent::Activated ? "activated"
                                                             : "other";
    IClientWindowSite *site = data ? *static_cast<IClientWindowSite **>(data) : nullptr;
    std::string name = "none";
    if (site)
    {
        // Every site of these tests is a view site of this process.
        name = static_cast<ViewSite *>(site)->Caption().narrow();
    }
    events.push_back(std::string(kind) + " " + name);
    return S_OK;
}

inline std::unique_ptr<World> &WorldOfTheSuite()
{
    static std::unique_ptr<World> world;
    return world;
}

inline World *TheWorld()
{
    std::unique_ptr<World> &world = WorldOfTheSuite();
    if (!world)
        world = []() -> std::unique_ptr<World> {
            if (!EnsureRealFramework())
                return nullptr;
            // Without the class objects of the suites before.
            FreshRealFramework();
            auto made = std::make_unique<World>();
            made->frame.Attr.X = 0;
            made->frame.Attr.Y = 0;
            made->frame.Attr.W = 900;
            made->frame.Attr.H = 700;
            made->frame.Attr.Style |= WS_VISIBLE;
            made->frame.Create();
            made->app = COMPtr<ICustomApplication>(
                new CustomApp(FakeServices(MakeVersionBlock("Kestrane", "X", "1.0"))));
            made->application = QueryAs<IZAFApplication>(made->app.get());
            COMPtr<IZAFAppPrivate> privateFace = QueryAs<IZAFAppPrivate>(made->app.get());
            privateFace->SetDocumentManager(made->documents.get());
            ClientWindowSiteClass *sites = nullptr;
            ClientWindowSiteClass::Register(made->client, made->application.get(), nullptr, &sites);
            made->sites = COMPtr<ClientWindowSiteClass>::adopt(sites);
            made->windows = WindowPositionController::Create(made->documents.get(), made->application.get());
            made->windows->Publish(&made->windowsCookie);
            COMPtr<IMessageHandler> chain = QueryAs<IMessageHandler>(made->app.get());
            chain->AddHandler(made->windows.get());
            for (DWORD id : {ViewSiteEvent::Created, ViewSiteEvent::Closed, ViewSiteEvent::Activated})
                made->sites->Subscribe(made->siteEvents.get(), id, 0);
            return made;
        }();
    return world.get();
}

inline void ViewWorldTest::TearDownTestSuite()
{
    std::unique_ptr<World> &world = WorldOfTheSuite();
    if (!world)
        return;
    CoRevokeClassObject(world->windowsCookie);
    QueryAs<IMessageHandler>(world->app.get())->RemoveHandler(world->windows.get());
    // The framework lets go of the world's class objects while their windows are still there.
    FreshRealFramework();
    world.reset();
}

inline void CloseAllSites()
{
    for (ViewSite *site : ViewSite::Sites())
        site->Close();
}
} // namespace viewtest
