// The global view manager: its classes, the views they make, and the "open the view of a view class"
// message, which sites a global view in an MDI child and always goes on to the later handlers.

#include "host/views/GlobalViewManager.h"
#include "platform/owl/TMDIChild.h"
#include "tests/host/views/ViewTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IStandardMsgFactory.h"

#include <memory>
#include <utility>
#include <vector>

namespace {
using namespace viewtest;

// The id that the view double reports and most classes below register under; adding one gives
// 0x70300002, which serves as an id that no class has or as a second class.
constexpr DWORD kMimicViewClass = 0x70300001;

// A view of no document; with a window part unless told otherwise.
class TestGlobalView final : public IView, public IGlobalView, public IClientWindow
{
public:
    // A false window makes QueryInterface refuse IClientWindow although the class still derives
    // from it, so one type plays both the view that can be sited and the one that cannot.
    TestGlobalView(IGlobalViewClass *viewClass, bool window) : mViewClass(viewClass), mWindow(window) {}

    // Each interface is a separate base with its own address, so the cast must pick the matching
    // one. IUnknown is answered through the IView base every time, which keeps the object's
    // identity pointer the same whichever face is asked.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IView::iid)
            *out = static_cast<IView *>(this);
        else if (iid == IGlobalView::iid)
            *out = static_cast<IGlobalView *>(this);
        else if (iid == IClientWindow::iid && mWindow)
            *out = static_cast<IClientWindow *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        // The new count is kept in a local because the object may be gone by the return; reading
        // the member after the delete would touch freed memory.
        const ULONG left = --refs;
        if (left == 0)
        {
            // The flag belongs to the view class, not to the view, so a test can still read it
            // once the view is deleted.
            if (destroyed)
                *destroyed = true;
            delete this;
        }
        return left;
    }

    // No caption is written, which leaves the site to take the name of the view class.
    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    HRESULT QueryClose(SHORT *mayClose) override
    {
        *mayClose = 1;
        return S_OK;
    }
    HRESULT Close() override { return S_OK; }
    HRESULT SetViewNumber(DWORD) override { return S_OK; }
    HRESULT GetViewNumber(DWORD *number) override
    {
        *number = 0;
        return S_OK;
    }
    // The id is fixed and does not follow the class that made the view, so tests that create views
    // here register their class under kMimicViewClass.
    HRESULT GetViewId(ViewId *id) override
    {
        id->viewClassId = kMimicViewClass;
        id->viewNumber = 0;
        return S_OK;
    }
    HRESULT ActivateView() override { return S_OK; }

    // The caller gets a reference of its own; the view keeps the one in mViewClass until it dies.
    HRESULT GetViewClass(IGlobalViewClass **out) override
    {
        *out = mViewClass.get();
        (*out)->AddRef();
        return S_OK;
    }

    // Makes a plain window as a child of the site's window. Create has to come before GetHandle,
    // since the handle passed back is that of the created window.
    HRESULT CreateInSite(IClientWindowSite *site, HWND *handle) override
    {
        HWND parent = nullptr;
        site->GetParentWindow(&parent);
        auto *window = new TWindow(GetWindowPtr(parent));
        window->Create();
        *handle = window->GetHandle();
        return S_OK;
    }
    HRESULT OnClosed() override { return S_OK; }
    HRESULT AdjustMinMaxInfo(void *) override { return S_OK; }
    HRESULT GetSite(IClientWindowSite **) override { return E_NOTIMPL; }

    ULONG refs = 0;
    bool *destroyed = nullptr;

private:
    // Private, so that only Release can end a view and none can be put on the stack.
    ~TestGlobalView() = default;
    COMPtr<IGlobalViewClass> mViewClass;
    bool mWindow;
};

// A view class that counts the requests it gets and can be told to refuse them, or to make views
// without a window part.
class TestGlobalViewClass final : public IGlobalViewClass
{
public:
    TestGlobalViewClass(DWORD id, std::string name, bool makesViews = true, bool windows = true)
        : mId(id), mName(std::move(name)), mMakesViews(makesViews), mWindows(windows)
    {
    }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = iid == IID_IUnknown || iid == IZAFClassObject::iid ? this : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    HRESULT GetClassId(ClassId *id) override
    {
        *id = mId;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = mName;
        return S_OK;
    }
    // The request is recorded before the refusal, so a class that makes no views still shows that
    // it was asked. The argument is kept as a bare pointer for comparison only, with no reference
    // taken.
    HRESULT CreateView(IUnknown **out, IUnknown *argument) override
    {
        ++asked;
        lastArgument = argument;
        if (!mMakesViews)
            return E_FAIL;
        auto *view = new TestGlobalView(this, mWindows);
        // The view starts with a count of zero, so the AddRef below gives the caller the only
        // reference, and its release deletes the view and sets viewDestroyed.
        view->destroyed = &viewDestroyed;
        *out = static_cast<IView *>(view);
        (*out)->AddRef();
        return S_OK;
    }

    // Lives in its test: the count only counts.
    ULONG refs = 1;
    int asked = 0;
    IUnknown *lastArgument = nullptr;
    bool viewDestroyed = false;

private:
    DWORD mId;
    std::string mName;
    bool mMakesViews;
    bool mWindows;
};

// Runs each test with its own manager on the shared world. The fixture owns the view classes,
// while the manager and the views only count references on them.
class GlobalViewManagerTest : public ViewWorldTest
{
protected:
    void SetUp() override
    {
        world = TheWorld();
        ASSERT_NE(world, nullptr);
        manager = GlobalViewManager::Create(world->application.get());
    }

    void TearDown() override
    {
        // The order matters: sites hold views and views hold classes, so the sites go first, then
        // the manager lets its classes go, and only then are the classes deleted. Clearing them
        // earlier would leave Release calls on deleted objects.
        CloseAllSites();
        manager->RemoveAllViewClasses();
        classes.clear();
    }

    // A view class that outlives the test's body: the manager may still hold it until TearDown.
    template <class... Args> TestGlobalViewClass &MakeClass(Args &&...args)
    {
        // Held by pointer, so a reference returned earlier stays valid when a second class makes
        // the vector grow.
        classes.push_back(std::make_unique<TestGlobalViewClass>(std::forward<Args>(args)...));
        return *classes.back();
    }

    // The open-view message through the manager's handler, as the application's chain offers it.
    LONG Open(DWORD viewClassId)
    {
        // The message carries the view class id as the single Id field of its data record.
        BinStruct record(BinStruct::Id);
        record.SetId(0, viewClassId);
        COMPtr<IMessage> message;
        IStandardMsgFactory *factory = nullptr;
        GetZAFClassObject(ZafClass::StandardMessage, IStandardMsgFactory::iid,
                          reinterpret_cast<void **>(&factory));
        EXPECT_NE(factory, nullptr);
        factory->CreateMessage(kOpenViewClassMsg, 0, 0, 0, nullptr, record.Data(), message.put());
        factory->Release();
        return manager->HandleMessage(message.get());
    }

    World *world = nullptr;
    COMPtr<GlobalViewManager> manager;
    std::vector<std::unique_ptr<TestGlobalViewClass>> classes;
};

TEST_F(GlobalViewManagerTest, AClassIsRegisteredOnceAndUnregisteredOnce)
{
    TestGlobalViewClass &mimic = MakeClass(kMimicViewClass, "Mimic");
    EXPECT_EQ(manager->RegisterViewClass(&mimic), S_OK);
    EXPECT_EQ(manager->RegisterViewClass(&mimic), E_FAIL);
    EXPECT_EQ(manager->ViewClasses().GetSize(), 1u);
    // One for the test's own count and one for the manager; the refused second registration must
    // not leave a third.
    EXPECT_EQ(mimic.refs, 2u);
    EXPECT_EQ(manager->UnregisterViewClass(&mimic), S_OK);
    EXPECT_EQ(manager->UnregisterViewClass(&mimic), E_FAIL);
    EXPECT_EQ(mimic.refs, 1u);
}

TEST_F(GlobalViewManagerTest, TheFirstClassOfAnIdMakesTheViewEvenWhenItMakesNone)
{
    TestGlobalViewClass &refusing = MakeClass(kMimicViewClass, "Mimic", false);
    TestGlobalViewClass &willing = MakeClass(kMimicViewClass, "Mimic too");
    manager->RegisterViewClass(&refusing);
    manager->RegisterViewClass(&willing);
    COMPtr<IUnknown> view;
    // The search stops at the first registered class with the id. Its failure is the result, and
    // the second class is not tried.
    EXPECT_EQ(manager->CreateGlobalView(kMimicViewClass, world->application.get(), view.put()), E_FAIL);
    EXPECT_EQ(view.get(), nullptr);
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(willing.asked, 0);

    manager->UnregisterViewClass(&refusing);
    // With the refusing class gone the other one is first for the id, and a null argument is no
    // obstacle.
    EXPECT_EQ(manager->CreateGlobalView(kMimicViewClass, nullptr, view.put()), S_OK);
    EXPECT_NE(view.get(), nullptr);
    EXPECT_EQ(willing.asked, 1);
}

TEST_F(GlobalViewManagerTest, AnIdThatNoClassHasGivesNoView)
{
    TestGlobalViewClass &mimic = MakeClass(kMimicViewClass, "Mimic");
    manager->RegisterViewClass(&mimic);
    COMPtr<IUnknown> view;
    EXPECT_EQ(manager->CreateGlobalView(kMimicViewClass + 1, nullptr, view.put()), E_FAIL);
    EXPECT_EQ(view.get(), nullptr);
    // The message for an unknown id is passed on just like one that opens a view, and no site is
    // left behind.
    EXPECT_EQ(Open(kMimicViewClass + 1), 0);
    EXPECT_TRUE(ViewSite::Sites().empty());
}

TEST_F(GlobalViewManagerTest, TheOpenMessageSitesTheViewInAnMdiChildNamedByItsClassAndGoesOn)
{
    TestGlobalViewClass &mimic = MakeClass(kMimicViewClass, "Mimic");
    manager->RegisterViewClass(&mimic);
    // Not consumed: the later handlers see it too.
    EXPECT_EQ(Open(kMimicViewClass), 0);
    // The manager hands the application it was created with to the view class as the argument.
    EXPECT_EQ(mimic.lastArgument, static_cast<IUnknown *>(world->application.get()));
    const std::vector<ViewSite *> sites = ViewSite::Sites();
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0]->Caption(), "Mimic");
    EXPECT_EQ(sites[0]->Document(), nullptr);
    EXPECT_NE(dynamic_cast<TMDIChild *>(&sites[0]->SiteWindow()), nullptr);
    // Open has returned and the message is gone, so the site's reference is what keeps the view
    // alive here.
    EXPECT_FALSE(mimic.viewDestroyed);
    // The site holds the view, which holds its class: the site goes first.
    CloseAllSites();
    EXPECT_TRUE(mimic.viewDestroyed);
}

TEST_F(GlobalViewManagerTest, AViewWithoutAWindowPartIsMadeAndLetGo)
{
    TestGlobalViewClass &windowless = MakeClass(kMimicViewClass, "Mimic", true, false);
    manager->RegisterViewClass(&windowless);
    EXPECT_EQ(Open(kMimicViewClass), 0);
    EXPECT_EQ(windowless.asked, 1);
    // The class was asked and a view was made, but without IClientWindow it cannot be sited, so
    // the last reference is dropped and the view deletes itself.
    EXPECT_TRUE(windowless.viewDestroyed);
    EXPECT_TRUE(ViewSite::Sites().empty());
}

TEST_F(GlobalViewManagerTest, RemovingAllClassesReleasesThem)
{
    TestGlobalViewClass &first = MakeClass(kMimicViewClass, "Mimic");
    TestGlobalViewClass &second = MakeClass(kMimicViewClass + 1, "Scope");
    manager->RegisterViewClass(&first);
    manager->RegisterViewClass(&second);
    EXPECT_EQ(manager->RemoveAllViewClasses(), S_OK);
    EXPECT_EQ(manager->ViewClasses().GetSize(), 0u);
    // Back to the test's own count, which shows that the manager released each class once.
    EXPECT_EQ(first.refs, 1u);
    EXPECT_EQ(second.refs, 1u);
    EXPECT_EQ(manager->Reserved3(0), E_NOTIMPL);
}

TEST_F(GlobalViewManagerTest, TheManagerAnswersItsFaces)
{
    for (const IID &iid :
         {IGlobalViewManager::iid, IGlobalViewFactory::iid, IMessageHandler::iid, IObjInfo::iid})
    {
        COMPtr<IUnknown> face;
        EXPECT_EQ(manager->QueryInterface(iid, face.putVoid()), S_OK);
    }
    // COM identity: asking for IUnknown through the factory base must give the same pointer as the
    // view manager base. The inner cast names one base, because a direct cast to IUnknown would be
    // ambiguous.
    COMPtr<IUnknown> identity(static_cast<IGlobalViewFactory *>(manager.get()), IID_IUnknown);
    EXPECT_EQ(identity.get(), static_cast<IUnknown *>(static_cast<IGlobalViewManager *>(manager.get())));
}
} // namespace
