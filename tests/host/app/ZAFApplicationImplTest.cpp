// The application implementation inside the custom application: what it reads from the version
// record, the services it hands out, its handler chain, the notifications after registration, the
// context notifications and the configuration pages it collects.

#include "host/app/AppFrameWorkApplication.h"
#include "host/app/CustomApp.h"
#include "host/config/ConfigPages.h"
#include "tests/host/app/AppTestSupport.h"
#include "zaf/interfaces/IAppResources.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IZAFAppPrivate.h"
#include "zaf/interfaces/IZAFConfigDialog.h"
#include "zaf/interfaces/IZAFContext.h"

namespace {
// Checks the application implementation through the faces a custom application hands out. Make
// builds the application from a version record and fake services; the tests then work mainly on
// IZAFApplication, to read what it offers, and on IZAFAppPrivate, to set its managers, send the
// post-registration notices and shut it down. Recording parts and observers write into one shared
// log, so order is checked by comparing log lines, and tests clear it after their set-up so that
// joining lines do not count. SetUp makes a first application, which some tests replace by calling
// Make again.
class ZAFApplicationImplTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureRealFramework());
        // Without the class objects of earlier tests: a view-site class left behind would hear of contexts.
        FreshRealFramework();
        Make(MakeVersionBlock("Kestrane", "X", "2.5"));
    }

    // Replaces the fixture's application with one built from this record. A caller that brings no
    // extension manager factory gets the default fake, and manager then points at the new one. The
    // three faces share one count, so on a second call the old application lives until the last of
    // them has been reassigned.
    void Make(VersionBlock version, AppServices services = {})
    {
        services.version = std::move(version);
        if (!services.makeExtensionManager)
            services.makeExtensionManager = FakeServices({}, &manager).makeExtensionManager;
        app = COMPtr<ICustomApplication>(new CustomApp(services, lock));
        application = QueryAs<IZAFApplication>(app.get());
        privateFace = QueryAs<IZAFAppPrivate>(app.get());
    }

    // Outlives the application, whose parts write into it as they go.
    std::vector<std::string> log;
    // Declared before the faces below, so it is destroyed after them and is still there when the
    // application goes.
    ServerLock lock;
    // Holds no reference: it is good only while the application, or a test, keeps the manager
    // alive.
    FakeExtensionManager *manager = nullptr;
    COMPtr<ICustomApplication> app;
    COMPtr<IZAFApplication> application;
    COMPtr<IZAFAppPrivate> privateFace;
};

TEST_F(ZAFApplicationImplTest, NamesVersionsAndRegistryRootComeFromTheVersionRecord)
{
    ORX::String text;
    ASSERT_EQ(application->GetName(&text), S_OK);
    EXPECT_EQ(text, "Kestrane");
    ASSERT_EQ(application->GetCompanyName(&text), S_OK);
    EXPECT_EQ(text, "X");
    ASSERT_EQ(application->GetRegistryRoot(&text), S_OK);
    EXPECT_EQ(text, "SOFTWARE\\X\\Kestrane");
    DWORD most = 0, least = 0;
    ASSERT_EQ(application->GetFileVersion(&most, &least), S_OK);
    EXPECT_EQ(most, 0x00010002u);
    EXPECT_EQ(least, 0x00030022u);
    // low starts at 1, so the 0 expected below must have been written. The text 2.5 gives 2 in the
    // upper and 5 in the lower 16 bits of high, 0x00020005.
    DWORD high = 0, low = 1;
    ASSERT_EQ(application->GetInternalVersion(&high, &low), S_OK);
    EXPECT_EQ(high, 2u << 16 | 5u);
    EXPECT_EQ(low, 0u);
}

TEST_F(ZAFApplicationImplTest, TheExtensionManagerIsMadeAfterTheVersionsAreRead)
{
    ASSERT_NE(manager, nullptr);
    // The fake's factory asks the application for its file version while the application is being
    // built; zeros here would mean the manager was made before the record was read.
    EXPECT_EQ(manager->hostVersionMS, 0x00010002u);
    EXPECT_EQ(manager->hostVersionLS, 0x00030022u);
    COMPtr<IExtensionManager> handedOut;
    ASSERT_EQ(application->GetExtensionManager(handedOut.put()), S_OK);
    EXPECT_EQ(handedOut.get(), static_cast<IExtensionManager *>(manager));
}

TEST_F(ZAFApplicationImplTest, ARecordWithoutInternalVersionLeavesItUnread)
{
    Make(MakeVersionBlock("Kestrane", "X", ""));
    // Starts from 0, so the all-ones values below were written by the call and mark a version that
    // was not read.
    DWORD high = 0, low = 0;
    application->GetInternalVersion(&high, &low);
    EXPECT_EQ(high, 0xFFFFFFFFu);
    EXPECT_EQ(low, 0xFFFFFFFFu);
}

TEST_F(ZAFApplicationImplTest, ServicesNotSetYetAreHandedOutAsNull)
{
    COMPtr<IDocManager> documents;
    // A missing service is no error: the answer is S_OK with a null pointer, so a caller has to
    // test the pointer and not only the result.
    EXPECT_EQ(application->GetDocManager(documents.put()), S_OK);
    EXPECT_EQ(documents.get(), nullptr);
    COMPtr<IUnknown> views;
    EXPECT_EQ(application->GetGlobalViewManager(views.put()), S_OK);
    EXPECT_EQ(views.get(), nullptr);
    COMPtr<IZAFPrinter> printer;
    EXPECT_EQ(application->GetPrinter(printer.put()), S_OK);
    EXPECT_EQ(printer.get(), nullptr);
    COMPtr<IUnknown> ui;
    EXPECT_EQ(application->GetApplicationUI(ui.put()), S_OK);
    EXPECT_EQ(ui.get(), nullptr);
}

TEST_F(ZAFApplicationImplTest, FrameworkServicesAreTheFrameworksOwn)
{
    COMPtr<IObjectFactory> factory;
    ASSERT_EQ(application->GetObjectFactory(factory.put()), S_OK);
    EXPECT_EQ(factory.get(), GetObjectFactory());
    COMPtr<IDynamicIdFactory> ids;
    ASSERT_EQ(application->GetDynamicIdFactory(ids.put()), S_OK);
    EXPECT_EQ(ids.get(), GetDynamicIdFactory());
}

TEST_F(ZAFApplicationImplTest, TheSettingsAndThePrinterAreRegisteredByName)
{
    class Printer final : public ComObject<IZAFPrinter>
    {
    public:
        HRESULT Print(IZAFPrintout *, DWORD) override { return S_OK; }
        HRESULT ShowPrintDialog() override { return S_OK; }
        HRESULT PrinterSetup() override { return S_OK; }
        HRESULT PageSetup() override { return S_OK; }
        HRESULT PrintPreview(IZAFPrintout *) override { return S_OK; }
        HRESULT GetPageSetup(PageSetupMetric *) override { return S_OK; }
    };
    COMPtr<IZAFPrinter> printer(new Printer);
    // The names are free again for a new application.
    IRunningComponentRegistry *registry = GetRunningComponentRegistry();
    registry->RemoveAll();
    AppServices services;
    services.makePrinter = [&] { return printer; };
    Make(MakeVersionBlock("Kestrane", "X", "1.0"), services);

    COMPtr<ISettingsRegistrar> settings;
    ASSERT_EQ(application->GetSettings(settings.put()), S_OK);
    ASSERT_TRUE(settings);
    COMPtr<IZAFPrinter> handedOut;
    ASSERT_EQ(application->GetPrinter(handedOut.put()), S_OK);
    EXPECT_EQ(handedOut.get(), printer.get());

    ORX::String name("AppSettings");
    COMPtr<IUnknown> registered;
    ASSERT_EQ(registry->GetByName(&name, registered.put()), S_OK);
    // The registry hands back an IUnknown and the application an ISettingsRegistrar, so the two
    // are compared by identity rather than by pointer.
    EXPECT_EQ(IdentityOf(registered.get()), IdentityOf(settings.get()));
    name = "Printer";
    ASSERT_EQ(registry->GetByName(&name, registered.put()), S_OK);
    EXPECT_EQ(IdentityOf(registered.get()), IdentityOf(printer.get()));
    // The registry outlives this test, so the names are freed again for applications made later in
    // the process.
    registry->RemoveAll();
}

TEST_F(ZAFApplicationImplTest, TheApplicationFolderIsTheProgramsFolder)
{
    ORX::String folder;
    ASSERT_EQ(application->GetApplicationFolder(&folder), S_OK);
    EXPECT_EQ(folder.narrow(), ProgramFolder());
}

class FakeHost final : public AppFrameWorkApplication
{
public:
    HINSTANCE GetModuleHandle() override { return kProgramModule; }
    // Made-up handles that name no window; 0x10 and 0x20 differ so that a mix-up of main and
    // client window shows.
    HWND GetMainWindowHandle() override { return reinterpret_cast<HWND>(0x10); }
    HWND GetClientWindowHandle() override { return reinterpret_cast<HWND>(0x20); }
};

TEST_F(ZAFApplicationImplTest, InstanceAndWindowsComeFromTheHostApplicationWhileThereIsOne)
{
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    EXPECT_EQ(application->GetInstance(&instance), E_FAIL);
    EXPECT_EQ(application->GetMainWindow(&window), E_FAIL);
    EXPECT_EQ(application->GetMDIClient(&window), E_FAIL);

    FakeHost host;
    SetHostApplication(&host);
    EXPECT_EQ(application->GetInstance(&instance), S_OK);
    EXPECT_EQ(instance, kProgramModule);
    EXPECT_EQ(application->GetMainWindow(&window), S_OK);
    EXPECT_EQ(window, reinterpret_cast<HWND>(0x10));
    EXPECT_EQ(application->GetMDIClient(&window), S_OK);
    EXPECT_EQ(window, reinterpret_cast<HWND>(0x20));
    // The host is a local object, so the program must stop pointing at it before the test returns;
    // a later test would otherwise reach a dead object, and the E_FAIL checks above would not
    // hold.
    SetHostApplication(nullptr);
}

TEST_F(ZAFApplicationImplTest, ImagesComeFromTheApplicationsModule)
{
    ModuleResources resources(kProgramModule, {BitmapResource(WORD{7}, ":/app/seven.png")});
    COMPtr<IAppResources> images = QueryAs<IAppResources>(app.get());
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(images->LoadBitmap(WORD{7}, &bitmap), S_OK);
    EXPECT_EQ(BitmapLocation(bitmap), ":/app/seven.png");
    EXPECT_EQ(images->LoadBitmap(WORD{8}, &bitmap), E_FAIL);
    // bitmap still held the picture found for 7, so a failed load has to write null and not leave
    // the old handle standing.
    EXPECT_EQ(bitmap, nullptr);
    // The icon and cursor start from a made-up handle for the same reason: null afterwards proves
    // the failed call cleared it. Number 7 exists in the module only as a bitmap, so both lookups
    // fail.
    HICON icon = reinterpret_cast<HICON>(1);
    EXPECT_EQ(images->LoadIcon(WORD{7}, &icon), E_FAIL);
    EXPECT_EQ(icon, nullptr);
    HCURSOR cursor = reinterpret_cast<HCURSOR>(1);
    EXPECT_EQ(images->LoadCursor(WORD{7}, &cursor), E_FAIL);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(images->Reserved6(nullptr, nullptr, nullptr), E_FAIL);
}

TEST_F(ZAFApplicationImplTest, MessagesGoDownTheChainInTheOrderOfJoining)
{
    COMPtr<RecordingPart> views(new RecordingPart("views", &log));
    COMPtr<RecordingPart> ui(new RecordingPart("ui", &log, 1));
    COMPtr<RecordingPart> late(new RecordingPart("late", &log));
    // Setting the view manager also puts it into the chain, ahead of ui and late, which join
    // later.
    ASSERT_EQ(privateFace->SetGlobalViewManager(views->Identity()), S_OK);
    COMPtr<IMessageHandler> chain = QueryAs<IMessageHandler>(app.get());
    chain->AddHandler(ui.get());
    chain->AddHandler(late.get());
    log.clear();

    // views answers 0 and lets the message pass; the 1 that ui answers becomes the result of the
    // whole chain, and late hears nothing.
    EXPECT_EQ(chain->HandleMessage(nullptr), 1);
    // The handler that takes the message ends the walk.
    EXPECT_EQ(log, (std::vector<std::string>{"views:message", "ui:message"}));
}

TEST_F(ZAFApplicationImplTest, TheDocumentManagerJoinsTheChainAndThePostRegistrationList)
{
    COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(app.get());
    core->Initialize();
    COMPtr<IDocManager> documents;
    core->GetDocManager(documents.put());
    ASSERT_TRUE(documents);
    ASSERT_EQ(privateFace->SetDocumentManager(documents.get()), S_OK);

    COMPtr<IDocManager> handedOut;
    ASSERT_EQ(application->GetDocManager(handedOut.put()), S_OK);
    EXPECT_EQ(handedOut.get(), documents.get());
    COMPtr<IMessageHandler> chain = QueryAs<IMessageHandler>(app.get());
    COMPtr<IMessageHandler> documentHandler = QueryAs<IMessageHandler>(documents.get());
    ASSERT_TRUE(documentHandler);
    // The chain holds the manager: removing it from the chain succeeds exactly once.
    EXPECT_EQ(chain->RemoveHandler(documentHandler.get()), S_OK);
    EXPECT_EQ(chain->RemoveHandler(documentHandler.get()), E_FAIL);
    privateFace->Shutdown();
}

TEST_F(ZAFApplicationImplTest, AReplacedGlobalViewManagerLeavesTheChain)
{
    COMPtr<RecordingPart> first(new RecordingPart("first", &log));
    COMPtr<RecordingPart> second(new RecordingPart("second", &log));
    privateFace->SetGlobalViewManager(first->Identity());
    // Replacing first takes it out of the chain but not out of the post-registration list, which
    // keeps its own reference until the list is told.
    privateFace->SetGlobalViewManager(second->Identity());
    log.clear();
    QueryAs<IMessageHandler>(app.get())->HandleMessage(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"second:message"}));
    EXPECT_EQ(CountOf(first->Identity()), 2u); // the test's and the post-registration list's
}

TEST_F(ZAFApplicationImplTest, ShutdownTakesTheServicesDownAndEmptiesTheChain)
{
    COMPtr<RecordingPart> views(new RecordingPart("views", &log));
    privateFace->SetGlobalViewManager(views->Identity());
    // The test's own reference keeps the manager alive past Shutdown; without it the shutdowns
    // count below could be read from a destroyed object.
    COMPtr<IExtensionManager> extensions(manager);
    COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(app.get());
    core->Initialize();
    COMPtr<IDocManager> documents;
    core->GetDocManager(documents.put());
    privateFace->SetDocumentManager(documents.get());
    log.clear();

    ASSERT_EQ(privateFace->Shutdown(), S_OK);
    // The view classes are removed while the view manager still has its parent; only then does it
    // leave the chain.
    EXPECT_EQ(log, (std::vector<std::string>{"views:view classes removed", "views:no parent"}));
    EXPECT_EQ(manager->shutdowns, 1);
    EXPECT_EQ(CountOf(extensions.get()), 1u);
    COMPtr<IUnknown> none;
    application->GetGlobalViewManager(none.put());
    EXPECT_EQ(none.get(), nullptr);
    COMPtr<IDocManager> noDocuments;
    application->GetDocManager(noDocuments.put());
    EXPECT_EQ(noDocuments.get(), nullptr);
    COMPtr<IExtensionManager> noExtensions;
    application->GetExtensionManager(noExtensions.put());
    EXPECT_EQ(noExtensions.get(), nullptr);
    log.clear();
    EXPECT_EQ(QueryAs<IMessageHandler>(app.get())->HandleMessage(nullptr), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ZAFApplicationImplTest, PostRegistrationNotificationsRunOnceInTheOrderOfAdding)
{
    COMPtr<RecordingPart> first(new RecordingPart("first", &log));
    COMPtr<RecordingPart> second(new RecordingPart("second", &log));
    COMPtr<IUnknown> plain(new ComObject<IUnknown>);
    EXPECT_EQ(application->AddPostRegNotify(first->Identity()), S_OK);
    EXPECT_EQ(application->AddPostRegNotify(second->Identity()), S_OK);
    // Adding the same object again is not filtered out: first gets a second entry and is told
    // twice, as the log below shows.
    EXPECT_EQ(application->AddPostRegNotify(first->Identity()), S_OK);
    // An object without IPostRegNotify, like a null pointer, is passed over with S_FALSE. That is
    // a success code, so SUCCEEDED alone would not tell the difference.
    EXPECT_EQ(application->AddPostRegNotify(plain.get()), S_FALSE);
    EXPECT_EQ(application->AddPostRegNotify(nullptr), S_FALSE);

    ASSERT_EQ(privateFace->NotifyPostRegistration(), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"first:registered", "second:registered", "first:registered"}));
    log.clear();
    ASSERT_EQ(privateFace->NotifyPostRegistration(), S_OK);
    EXPECT_TRUE(log.empty());
    // The list let its references go.
    EXPECT_EQ(CountOf(first->Identity()), 1u);
}

TEST_F(ZAFApplicationImplTest, AnObjectAddedWhileTheListIsToldWaitsForTheNextCall)
{
    COMPtr<RecordingPart> first(new RecordingPart("first", &log));
    COMPtr<RecordingPart> late(new RecordingPart("late", &log));
    // Adds late from inside first's notification, in the middle of the round. The round must not
    // be upset by the growing list: it tells first only, and late stays stored for the second
    // call, in which first no longer takes part.
    first->onPostRegistration = [&] { application->AddPostRegNotify(late->Identity()); };
    application->AddPostRegNotify(first->Identity());
    privateFace->NotifyPostRegistration();
    EXPECT_EQ(log, (std::vector<std::string>{"first:registered"}));
    log.clear();
    privateFace->NotifyPostRegistration();
    EXPECT_EQ(log, (std::vector<std::string>{"late:registered"}));
}

TEST_F(ZAFApplicationImplTest, TheGlobalViewManagerJoinsThePostRegistrationList)
{
    COMPtr<RecordingPart> views(new RecordingPart("views", &log));
    privateFace->SetGlobalViewManager(views->Identity());
    log.clear();
    privateFace->NotifyPostRegistration();
    EXPECT_EQ(log, (std::vector<std::string>{"views:registered"}));
}

TEST_F(ZAFApplicationImplTest, TheApplicationUIIsKeptWithoutAReference)
{
    COMPtr<RecordingPart> ui(new RecordingPart("ui", &log));
    ASSERT_EQ(application->SetApplicationUI(ui->Identity()), S_OK);
    // Still the test's one reference: the application stores the bare pointer, so whoever sets the
    // UI has to keep it alive.
    EXPECT_EQ(CountOf(ui->Identity()), 1u);
    COMPtr<IUnknown> handedOut;
    ASSERT_EQ(application->GetApplicationUI(handedOut.put()), S_OK);
    EXPECT_EQ(handedOut.get(), ui->Identity());
    // Clears the bare pointer before ui is destroyed at the end of the test, because the
    // application in the fixture lives longer.
    application->SetApplicationUI(nullptr);
}

// Records the notifications of one subject into a shared log, with the context they carry.
class ContextObserver final : public ComObject<IObserver>
{
public:
    ContextObserver(std::string name, std::vector<std::string> *log, IUnknown *known)
        : mName(std::move(name)), mLog(log), mKnown(known)
    {
    }
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    // data is the address of a context pointer, not the context itself, so it is followed once;
    // the pointer found there may be null. An activation of the known context, event 0x80010000,
    // is written as app:80010000:site.
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        IUnknown *context = *static_cast<IUnknown **>(data);
        std::string what = context == nullptr ? "null" : context == mKnown ? "site" : "other";
        char id[16];
        std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(eventId));
        mLog->push_back(mName + ":" + id + ":" + what);
        return S_OK;
    }

private:
    std::string mName;
    std::vector<std::string> *mLog;
    IUnknown *mKnown;
};

// The view sites' class object as far as the application sees it: a subject under class id 0x80000010.
class ViewSiteClass final : public IZAFClassObject, public ISubject
{
public:
    explicit ViewSiteClass(IObserver *observer) : mObserver(observer) {}
    // Both bases bring an IUnknown, so the one of IZAFClassObject is chosen for every IUnknown
    // question; the identity has to stay the same whichever face is asked.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IZAFClassObject::iid)
            *out = static_cast<IZAFClassObject *>(this);
        else if (iid == ISubject::iid)
            *out = static_cast<ISubject *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Counts but never deletes, because the test's instance is a static object and not one from
    // the heap.
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = ZafClass::ViewSiteClass;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = "ViewSiteClass";
        return S_OK;
    }
    // Passes the event straight to the observer given to the constructor, with this object as the
    // subject; Subscribe and Attach are therefore not needed and answer E_NOTIMPL.
    HRESULT Notify(DWORD eventId, void *data) override
    {
        return mObserver->Notify(static_cast<ISubject *>(this), eventId, 0, data);
    }
    HRESULT Attach(IObserver *) override { return E_NOTIMPL; }
    HRESULT Detach(IObserver *) override { return E_NOTIMPL; }
    HRESULT Subscribe(IObserver *, DWORD, DWORD) override { return E_NOTIMPL; }

private:
    ULONG mRefs = 1;
    IObserver *mObserver;
};

TEST_F(ZAFApplicationImplTest, AContextIsAnnouncedToTheViewSitesFirstThenToTheApplicationsObservers)
{
    COMPtr<ComObject<IUnknown>> site(new ComObject<IUnknown>);
    COMPtr<ContextObserver> appObserver(new ContextObserver("app", &log, site.get()));
    COMPtr<ContextObserver> siteObserver(new ContextObserver("sites", &log, site.get()));
    COMPtr<ISubject> subject = QueryAs<ISubject>(app.get());
    ASSERT_EQ(subject->Subscribe(appObserver.get(), ContextActivatedEvent, 0), S_OK);
    ASSERT_EQ(subject->Subscribe(appObserver.get(), ContextDeactivatedEvent, 0), S_OK);

    // Without a view-site class object only the application's observers hear of it.
    ASSERT_EQ(application->ActivateContext(site.get()), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"app:80010000:site"}));
    log.clear();

    // Static, so the object the factory has registered does not end with this test's stack frame.
    static ViewSiteClass viewSites(siteObserver.get());
    ASSERT_EQ(GetObjectFactory()->RegisterClassObject(static_cast<IZAFClassObject *>(&viewSites)), S_OK);
    ASSERT_EQ(application->ActivateContext(site.get()), S_OK);
    ASSERT_EQ(application->ActivateContext(nullptr), S_OK);
    ASSERT_EQ(application->DeactivateContext(site.get()), S_OK);
    // Each activation gives two lines, view sites first, and a null context is announced like any
    // other. Deactivation gives one, as the view sites are not told, so three calls make five
    // lines.
    EXPECT_EQ(log,
              (std::vector<std::string>{"sites:08006002:site", "app:80010000:site", "sites:08006002:null",
                                        "app:80010000:null", "app:80010001:site"}));
    // The observer ends with the test, while the event map belongs to the framework, so its
    // subscriptions are removed by hand.
    GetEventMap()->RemoveObserverEverywhere(appObserver.get());
}

TEST_F(ZAFApplicationImplTest, TheConfigurationPagesAreSystemApplicationAndExtensions)
{
    class Collector final : public ComObject<IZAFConfigDialog>
    {
    public:
        HRESULT AddConfigInfo(IZAFConfigInfo *page) override { return pages.Add(page); }
        ConfigPages pages;
    };
    COMPtr<Collector> collector(new Collector);
    ASSERT_EQ(application->CollectConfigInfo(collector.get()), S_OK);
    ASSERT_EQ(collector->pages.Count(), 3u);
    EXPECT_EQ(collector->pages.Name(0), "System");
    EXPECT_EQ(collector->pages.Name(1), "Kestrane");
    EXPECT_EQ(collector->pages.Name(2), "Extensions");
    EXPECT_EQ(collector->pages.At(2), static_cast<IZAFConfigInfo *>(manager));
    // The application page shows the application's version record.
    EXPECT_EQ(collector->pages.Text(1, 0).narrow().rfind("Kestrane \r\nFile version: 1.2.3 Dev 34\r\n", 0),
              0u);
}

TEST_F(ZAFApplicationImplTest, WithoutAnExtensionManagerTheConfigurationHasTwoPages)
{
    AppServices services;
    // A factory may give back null; the application then collects without an extension page
    // instead of failing.
    services.makeExtensionManager = [](IZAFApplication *) { return COMPtr<IExtensionManager>(); };
    Make(MakeVersionBlock("Kestrane", "X", "1.0"), services);
    class Collector final : public ComObject<IZAFConfigDialog>
    {
    public:
        HRESULT AddConfigInfo(IZAFConfigInfo *page) override { return pages.Add(page); }
        ConfigPages pages;
    };
    COMPtr<Collector> collector(new Collector);
    ASSERT_EQ(application->CollectConfigInfo(collector.get()), S_OK);
    EXPECT_EQ(collector->pages.Count(), 2u);
}
} // namespace
