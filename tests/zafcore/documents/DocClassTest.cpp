// Document-class parts: view classes, file types and child classes, the walk over view classes, the
// Window-menu commands of a root class, command routing to the current document and publication.

#include "zafcore/documents/DocClass.h"

#include "platform/ComRuntime.h"
#include "tests/zafcore/documents/DocManagerTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zafcore/documents/DocManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace doctest;

namespace {
// The client class hands this id out in GetClassGuid, and the publication test also gives it to a
// FakeDocClass. That shared id is how a factory published for one class ends up making the
// documents of the other.
constexpr GUID kClassGuid = MakeGuid("{8A3C1E42-5D66-4A21-9C83-4E9DA0B12C33}");

// A client document class that aggregates a document-class part. It lives on the stack of its test.
class ClientDocClass final : public ICustomDocClass2
{
public:
    ClientDocClass(const char *name, bool root, IZAFApplication *application, std::vector<std::string> *log)
        : mName(name), mLog(log)
    {
        DocumentClassAggBaseClass parts(application);
        parts.AddRef();
        // The part is created with this object as its outer one, and the last argument picks the
        // flavour: 1 for a root class, 0 for a child class. mPart has to be filled before
        // QueryInterface is asked for an interface this class does not answer itself, because such
        // requests are passed on to it.
        parts.CreateDocumentClassBase(mPart.put(), static_cast<ICustomDocClass2 *>(this), root ? 1 : 0);
        COMPtr<IDocManager> manager;
        // The manager's handler is kept just for a root class whose application hands out a
        // manager. A child class leaves mManagerHandler empty, and the destructor then skips
        // RemoveHandler.
        if (root && application && SUCCEEDED(application->GetDocManager(manager.put())))
            mManagerHandler = QueryAs<IMessageHandler>(manager.get());
    }
    // A root class leaves the manager's handlers first: the manager would otherwise outlive it holding it.
    ~ClientDocClass()
    {
        // This has to come before mPart is reset. IMessageHandler is not among the interfaces this
        // class answers itself, so the query for it runs through mPart, which must still be there.
        if (mManagerHandler)
            mManagerHandler->RemoveHandler(
                QueryAs<IMessageHandler>(static_cast<ICustomDocClass2 *>(this)).get());
        mPart.reset();
    }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        // These four ids are answered with this object, so a caller sees the client class as the
        // identity of the whole aggregate. Every other id goes to the part. An id added here would
        // hide the part's own answer to it.
        if (iid == IID_IUnknown || iid == ICustomDocClass::iid || iid == ICustomDocClass2::iid ||
            iid == IZAFClassObject::iid)
            return HandOut(static_cast<ICustomDocClass2 *>(this), out);
        return mPart->QueryInterface(iid, out);
    }
    // The count is kept but deletes nothing at zero, since the object belongs to the stack frame
    // of its test. Holders must therefore let go before the test ends.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    HRESULT GetClassId(ClassId *id) override
    {
        *id = 0x70002000;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override { return GetName(name); }
    HRESULT GetName(ORX::String *name) override
    {
        *name = mName;
        return S_OK;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = 0;
        return S_OK;
    }
    // This class makes no documents itself. Tests that need one register a FakeDocClass with the
    // manager and get their documents from there.
    HRESULT CreateDocument(IDocManager *, IDocumentSite *, DWORD, IUnknown **) override { return E_NOTIMPL; }
    HRESULT OnClassesRegistered(IDocumentClass *owner) override
    {
        // The owner tells the two cases apart: it is set when the class is attached to another
        // class. Attaching Cues to Show thus logs "Cues:registered under a class".
        Log(owner ? "registered under a class" : "registered");
        return S_OK;
    }
    HRESULT OnShutdown() override
    {
        Log("shutdown");
        return S_OK;
    }
    HRESULT GetMaxDocuments(DWORD *count) override
    {
        *count = 1;
        return S_OK;
    }
    HRESULT ClassNotify() override { return S_OK; }
    HRESULT GetClassGuid(const GUID **guid) override
    {
        *guid = &kClassGuid;
        return S_OK;
    }

    // The interface is fetched through the outer object's QueryInterface, the way a client would
    // reach it. The returned pointer lives until the end of the full expression, which is long
    // enough for a call written directly on Part().
    COMPtr<IDocumentClass> Part() { return QueryAs<IDocumentClass>(static_cast<ICustomDocClass2 *>(this)); }
    COMPtr<IZAFCommandHandler> Handler()
    {
        return QueryAs<IZAFCommandHandler>(static_cast<ICustomDocClass2 *>(this));
    }

    // Starts at 1 for the test's own hold, so a value of 2 means that one other holder exists. The
    // test of the message handlers reads it directly.
    ULONG refs = 1;

private:
    void Log(const std::string &event)
    {
        if (mLog)
            mLog->push_back(mName.narrow() + ":" + event);
    }

    ORX::String mName;
    // Not owned, and may be null, in which case Log does nothing. When set, the vector must
    // outlive this object, as the fixture's log does for classes that are local to a test.
    std::vector<std::string> *mLog;
    COMPtr<IUnknown> mPart;
    COMPtr<IMessageHandler> mManagerHandler;
};

// Names the view classes a walk visits; stops at `stopAt`.
class NamingAction final : public IViewClassAction
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The action lives on the stack of its test, so the counts are constants and Release frees
    // nothing. A walk may use it during the call but must not keep it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Execute(IDocViewClass *viewClass) override
    {
        ORX::String name;
        viewClass->GetName(&name);
        names.push_back(name.narrow());
        // S_FALSE ends the walk and S_OK lets it go on. The name is stored before the comparison,
        // so the class that stops the walk is itself in names: stopping at C on the way through A,
        // C, B leaves A and C.
        return names.back() == stopAt ? S_FALSE : S_OK;
    }
    std::vector<std::string> names;
    std::string stopAt;
};

// Each test gets a new manager joined to a fake application, and the tests create their client
// classes after that. The order matters because the constructor of a root ClientDocClass asks the
// application for its manager.
class DocClassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Framework();
        // The site state is reached through a static accessor and outlives a single test, so it is
        // reset here. Otherwise an active window set by an earlier test would decide which
        // document is active in this one.
        FakeSiteClass::Sites().hasActiveSite = false;
        FakeSiteClass::Sites().window.reset();
        manager = COMPtr<ZafCoreDocManager>(new ZafCoreDocManager);
        manager->SetApplication(application.get());
        application->manager = manager.get();
    }
    void TearDown() override
    {
        // Shutdown runs while the application still points to the manager. After that the
        // application's pointer is cleared, and so is the window, so that no view is carried over
        // to the next test.
        manager->Shutdown();
        application->manager.reset();
        FakeSiteClass::Sites().window.reset();
    }

    COMPtr<FakeApplication> application{new FakeApplication};
    COMPtr<ZafCoreDocManager> manager;
    std::vector<std::string> log;
};
} // namespace

TEST_F(DocClassTest, TheTwoFlavoursAnswerTheirOwnInterfaces)
{
    ClientDocClass root("Show", true, application.get(), nullptr);
    ClientDocClass child("Cues", false, application.get(), nullptr);
    struct Case
    {
        const char *name;
        IID iid;
        bool root;
        bool child;
    };
    // The first three interfaces belong to both flavours and the last four to a root class alone.
    // A child class therefore takes part in commands and observation but cannot be reached for
    // post-registration, messages, view class serving or settings.
    const Case cases[] = {
        {"IDocumentClass", IDocumentClass::iid, true, true},
        {"IZAFCommandHandler", IZAFCommandHandler::iid, true, true},
        {"ISubject", ISubject::iid, true, true},
        {"IPostRegNotify", IPostRegNotify::iid, true, false},
        {"IMessageHandler", IMessageHandler::iid, true, false},
        {"IViewClassBaseServer", IViewClassBaseServer::iid, true, false},
        {"ISettingsRegistrar", ISettingsRegistrar::iid, true, false},
    };
    for (const Case &c : cases)
    {
        COMPtr<IUnknown> answer;
        EXPECT_EQ(SUCCEEDED(root.QueryInterface(c.iid, answer.putVoid())), c.root) << c.name;
        EXPECT_EQ(SUCCEEDED(child.QueryInterface(c.iid, answer.putVoid())), c.child) << c.name;
    }
    // Publication is refused outright for a child class with E_FAIL. A root class with nothing to
    // revoke answers S_FALSE instead, so callers can tell the two apart.
    EXPECT_EQ(child.Part()->PublishClassObject(1), E_FAIL);
    COMPtr<IZAFApplication> itsApplication;
    EXPECT_EQ(child.Part()->GetApplication(itsApplication.put()), S_OK);
    EXPECT_EQ(itsApplication.get(), application.get());
}

TEST_F(DocClassTest, AViewClassIsAddedOnceAndOnlyWithItsFrameworkPart)
{
    ClientDocClass show("Show", true, application.get(), nullptr);
    FakeViewClass plan("Plan", 0x4, application.get(), 0x70001001);
    EXPECT_EQ(show.Part()->AddViewClass(&plan), S_OK);
    // Adding the same object again is an error and leaves the list as it was: the walk below still
    // finds Plan once. An id that leads to no view class is refused in the same way.
    EXPECT_EQ(show.Part()->AddViewClass(&plan), E_FAIL);
    EXPECT_EQ(show.Part()->AddViewClassById(0x7000FFFF), E_FAIL);

    NamingAction walk;
    EXPECT_EQ(show.Part()->VisitViewClasses(&walk), S_OK);
    EXPECT_EQ(walk.names, std::vector<std::string>{"Plan"});
    COMPtr<IDocViewClass> found;
    EXPECT_EQ(show.Part()->GetViewClass(0x70001001, found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IDocViewClass *>(&plan));
    EXPECT_EQ(show.Part()->GetViewClass(0x70001002, found.put()), E_FAIL);
    // Plan was made with flag 0x4, and that is what makes it the default here. The next test uses
    // flags 0x2 and 0x1 without 0x4 and gets no default, although a view class is present.
    EXPECT_EQ(show.Part()->GetDefaultViewClass(found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IDocViewClass *>(&plan));
    // The view class was declared after show and is destroyed before it. Releasing the classes
    // here keeps the part from holding a pointer to an object that is already gone. The other
    // tests with stack view classes end the same way.
    show.Part()->ReleaseClasses();
}

TEST_F(DocClassTest, WithoutAViewClassFlaggedDefaultThereIsNoDefaultViewClass)
{
    ClientDocClass show("Show", true, application.get(), nullptr);
    FakeViewClass plan("Plan", 0x2 | 0x1, application.get(), 0x70001001);
    show.Part()->AddViewClass(&plan);
    // The pointer starts with a junk value to prove that the call writes null when it finds
    // nothing. S_FALSE marks a missing default as a normal outcome, whereas GetViewClass answers
    // E_FAIL for an unknown id.
    IDocViewClass *found = reinterpret_cast<IDocViewClass *>(0x1234);
    EXPECT_EQ(show.Part()->GetDefaultViewClass(&found), S_FALSE);
    EXPECT_EQ(found, nullptr);
    show.Part()->ReleaseClasses();
}

TEST_F(DocClassTest, OwnViewClassesAreVisitedBeforeThoseOfChildClassesAndAWalkCanStop)
{
    ClientDocClass show("Show", true, application.get(), &log);
    ClientDocClass cues("Cues", false, application.get(), &log);
    FakeViewClass a("A", 0, application.get(), 0x70001001), b("B", 0, application.get(), 0x70001002),
        c("C", 0, application.get(), 0x70001003);
    // The view classes are added in the order A, B, C but to two different classes. A walk by time
    // of adding would give A, B, C; the expected A, C, B shows that Show finishes its own list
    // before it goes down to Cues.
    show.Part()->AddViewClass(&a);
    cues.Part()->AddViewClass(&b);
    show.Part()->AddViewClass(&c);
    EXPECT_EQ(show.Part()->AttachCustomClass(cues.Part().get()), S_OK);
    EXPECT_EQ(log, std::vector<std::string>{"Cues:registered under a class"});

    struct Case
    {
        std::string stopAt;
        HRESULT result;
        std::vector<std::string> visited;
    };
    // Stopping at C ends the walk inside Show's own list, so Cues is not entered. Stopping at B
    // happens inside the child class, and its S_FALSE has to come back up through Show to the
    // caller.
    const Case cases[] = {
        {"", S_OK, {"A", "C", "B"}}, {"C", S_FALSE, {"A", "C"}}, {"B", S_FALSE, {"A", "C", "B"}}};
    for (const Case &c : cases)
    {
        NamingAction walk;
        walk.stopAt = c.stopAt;
        EXPECT_EQ(show.Part()->VisitViewClasses(&walk), c.result) << c.stopAt;
        EXPECT_EQ(walk.names, c.visited) << c.stopAt;
    }

    // Clearing the log drops the registration entry, so the comparison covers the release alone.
    // ReleaseClasses shuts the child class down once and empties the list, and a later walk
    // succeeds without visiting anything.
    log.clear();
    EXPECT_EQ(show.Part()->ReleaseClasses(), S_OK);
    EXPECT_EQ(log, std::vector<std::string>{"Cues:shutdown"});
    NamingAction after;
    EXPECT_EQ(show.Part()->VisitViewClasses(&after), S_OK);
    EXPECT_TRUE(after.names.empty());
}

TEST_F(DocClassTest, FileTypesAreListedByMask)
{
    ClientDocClass show("Show", true, application.get(), nullptr);
    COMPtr<FakeFileType> both(new FakeFileType("ksshow", FileTypeFlag::Open | FileTypeFlag::Save));
    COMPtr<FakeFileType> openOnly(new FakeFileType("old", FileTypeFlag::Open));
    COMPtr<FakeFileType> none(new FakeFileType("none", 0));
    show.Part()->AddFileType(both.get());
    show.Part()->AddFileType(openOnly.get());
    show.Part()->AddFileType(none.get());
    struct Case
    {
        DWORD mask;
        std::vector<std::string> extensions;
    };
    // A type is listed when it has every bit of the mask. Mask 0 asks for nothing and lists all
    // three, 1 drops "none", and 3 needs both bits, so "old" with its Open flag alone falls out.
    const Case cases[] = {
        {0, {"ksshow", "old", "none"}}, {1, {"ksshow", "old"}}, {2, {"ksshow"}}, {3, {"ksshow"}}};
    for (const Case &c : cases)
    {
        COMPtr<IEnumDocFileDescr> types;
        ASSERT_EQ(show.Part()->EnumFileTypes(c.mask, types.put()), S_OK);
        std::vector<std::string> extensions;
        for (;;)
        {
            COMPtr<IDocFileDescr> type;
            ULONG fetched = 0;
            if (types->Next(1, type.put(), &fetched) != S_OK)
                break;
            ORX::String extension;
            type->GetExtension(&extension);
            extensions.push_back(extension.narrow());
        }
        EXPECT_EQ(extensions, c.extensions) << c.mask;
    }
}

TEST_F(DocClassTest, TheWindowMenuHasACommandForEachListedViewClassAndOpensItsView)
{
    ClientDocClass show("Show", true, application.get(), nullptr);
    FakeViewClass a("Patch", 0x2, application.get(), 0x70001001);
    FakeViewClass b("Hidden", 0x4, application.get(), 0x70001002);
    FakeViewClass c("Cues", 0x2, application.get(), 0x70001003);
    // Flag 0x2 puts a view class into the Window menu, and Hidden with 0x4 stays out. Commands
    // count the listed classes alone: Patch is 0 and Cues is 1, although Cues was added third.
    for (FakeViewClass *viewClass : {&a, &b, &c})
        show.Part()->AddViewClass(viewClass);
    COMPtr<IPostRegNotify> notify = QueryAs<IPostRegNotify>(static_cast<ICustomDocClass2 *>(&show));
    ASSERT_TRUE(notify);
    // The command table is built from the view classes known at this moment, so they have to be
    // added before this call, and commands can be sent only after it.
    EXPECT_EQ(notify->OnPostRegistration(), S_OK);

    const DWORD category = RootDocClassBase::WindowMenuCategory();
    ASSERT_NE(category, 0u);
    // The second command opens the third view class, through the manager, at the active document.
    COMPtr<FakeDocClass> documents(new FakeDocClass("Docs", DocClassFlag::DefaultClass, 5));
    manager->RegisterDocumentClass(documents.get());
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    FakeSiteClass::Sites().hasActiveSite = true;
    COMPtr<FakeView> view(new FakeView(document.get()));
    FakeSiteClass::Sites().window = COMPtr<IUnknown>(static_cast<IDocView *>(view.get()));

    // A command id carries the menu category in its upper 16 bits and the index in its lower 16.
    // With a category of 0x8123, for example, index 1 would give 0x81230001.
    EXPECT_EQ(show.Handler()->ExecuteCommand(category << 16 | 1), S_OK);
    FakeDocument *active = documents->made.back().get();
    ASSERT_EQ(active->messages.size(), 1u);
    ZAFId id = 0;
    active->messages[0]->GetId(&id);
    EXPECT_EQ(id, 0x80010000u);
    void *record = nullptr;
    active->messages[0]->GetData(&record);
    ASSERT_NE(record, nullptr);
    BinStruct data = BinStruct::CopyOf(record);
    EXPECT_EQ(data.FieldCount(), 1u);
    EXPECT_EQ(data.FieldCode(0), 4u);
    // The message names the view class by id in its single field. 0x70001003 is Cues, which proves
    // that index 1 skipped Hidden and did not pick the second class added.
    EXPECT_EQ(data.GetId(0), 0x70001003u);

    // The state entry enables the table's range; an index without a view class sends nothing, and ids
    // outside the range go nowhere without a current document.
    struct Enabler final : ComObject<IZAFCommandEnabler>
    {
        HRESULT SetText(const char16_t *) override { return S_OK; }
        HRESULT Enable(SHORT value) override
        {
            enabled = value;
            return S_OK;
        }
        HRESULT SetCheck(DWORD) override { return S_OK; }
        // Starts at -1 so that a call with 0 can be told from no call at all.
        int enabled = -1;
    };
    COMPtr<Enabler> enabler(new Enabler);
    EXPECT_EQ(show.Handler()->UpdateCommand(category << 16 | 19, enabler.get()), S_OK);
    EXPECT_EQ(enabler->enabled, 1);
    EXPECT_EQ(show.Handler()->ExecuteCommand(category << 16 | 20), S_OK);
    EXPECT_EQ(active->messages.size(), 1u);
    EXPECT_EQ(show.Handler()->ExecuteCommand(0x80110005), S_FALSE);
    show.Part()->ReleaseClasses();
}

TEST_F(DocClassTest, WindowMenuCommandsBeyondTheTwentiethOpenTheirViews)
{
    ClientDocClass show("Show", true, application.get(), nullptr);
    // The view classes are held by pointer so that their addresses stay the same when the vector
    // grows. The class part keeps those addresses until ReleaseClasses at the end of the test.
    std::vector<std::unique_ptr<FakeViewClass>> viewClasses;
    for (DWORD i = 0; i < 22; ++i)
    {
        viewClasses.push_back(std::make_unique<FakeViewClass>("View " + std::to_string(i), 0x2,
                                                              application.get(), 0x70002000 + i));
        show.Part()->AddViewClass(viewClasses.back().get());
    }
    COMPtr<IPostRegNotify> notify = QueryAs<IPostRegNotify>(static_cast<ICustomDocClass2 *>(&show));
    ASSERT_EQ(notify->OnPostRegistration(), S_OK);
    COMPtr<FakeDocClass> documents(new FakeDocClass("Docs", DocClassFlag::DefaultClass, 5));
    manager->RegisterDocumentClass(documents.get());
    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    FakeSiteClass::Sites().hasActiveSite = true;
    COMPtr<FakeView> view(new FakeView(document.get()));
    FakeSiteClass::Sites().window = COMPtr<IUnknown>(static_cast<IDocView *>(view.get()));

    const DWORD category = RootDocClassBase::WindowMenuCategory();
    EXPECT_EQ(show.Handler()->ExecuteCommand(category << 16 | 21), S_OK);
    FakeDocument *active = documents->made.back().get();
    ASSERT_EQ(active->messages.size(), 1u);
    void *record = nullptr;
    active->messages[0]->GetData(&record);
    ASSERT_NE(record, nullptr);
    // Index 21 is the last of the 22 view classes, and its id is 0x70002000 + 21, which is
    // 0x70002015. A table that ended at twenty entries would send no such message.
    EXPECT_EQ(BinStruct::CopyOf(record).GetId(0), 0x70002015u);
    show.Part()->ReleaseClasses();
}

namespace {
// A document as the class's commands reach it: it takes every command and keeps their ids.
struct RecordingDocument final : ComObject<IZAFCommandHandler>
{
    HRESULT ExecuteCommand(DWORD id) override
    {
        executed.push_back(id);
        return S_OK;
    }
    HRESULT UpdateCommand(DWORD, IZAFCommandEnabler *) override { return S_FALSE; }
    std::vector<DWORD> executed;
};
} // namespace

TEST_F(DocClassTest, CommandsTheClassDoesNotHandleGoToItsCurrentDocument)
{
    ClientDocClass show("Show", false, application.get(), nullptr);
    COMPtr<RecordingDocument> document(new RecordingDocument);
    EXPECT_EQ(show.Handler()->ExecuteCommand(0x80110005), S_FALSE);
    show.Part()->SetCurrentDocument(document.get());
    EXPECT_EQ(show.Handler()->ExecuteCommand(0x80110005), S_OK);
    // UpdateCommand passes the document's own S_FALSE back. The document ignores the enabler, so
    // null is fine here, and it records nothing, which is why the list below still has a single
    // id.
    EXPECT_EQ(show.Handler()->UpdateCommand(0x80110005, nullptr), S_FALSE);
    EXPECT_EQ(document->executed, std::vector<DWORD>{0x80110005});
}

// A document closing forgets itself as the class's current document, and only itself: the one made current
// while it closed keeps the commands.
TEST_F(DocClassTest, ForgettingACurrentDocumentLeavesAnotherCurrentOne)
{
    ClientDocClass show("Show", false, application.get(), nullptr);
    COMPtr<RecordingDocument> closing(new RecordingDocument);
    COMPtr<RecordingDocument> front(new RecordingDocument);
    show.Part()->SetCurrentDocument(front.get());
    // Neither another document nor null matches the current one, so both calls change nothing and
    // answer S_FALSE. The command sent next still reaches front, and front stops receiving
    // commands only once it is forgotten by name.
    EXPECT_EQ(show.Part()->ForgetCurrentDocument(closing.get()), S_FALSE);
    EXPECT_EQ(show.Part()->ForgetCurrentDocument(nullptr), S_FALSE);
    EXPECT_EQ(show.Handler()->ExecuteCommand(0x80110005), S_OK);
    EXPECT_EQ(front->executed, std::vector<DWORD>{0x80110005});
    EXPECT_EQ(show.Part()->ForgetCurrentDocument(front.get()), S_OK);
    EXPECT_EQ(show.Handler()->ExecuteCommand(0x80110005), S_FALSE);
    EXPECT_EQ(front->executed, std::vector<DWORD>{0x80110005});
    EXPECT_TRUE(closing->executed.empty());
}

TEST_F(DocClassTest, APublishedClassMakesDocumentsThroughTheManagerButRefusesAggregation)
{
    ClientDocClass show("Show", true, application.get(), nullptr);
    EXPECT_EQ(show.Part()->PublishClassObject(0), S_FALSE);
    ASSERT_EQ(show.Part()->PublishClassObject(1), S_OK);

    COMPtr<FakeDocClass> documents(new FakeDocClass("Docs", 0, 5));
    // The client class cannot create documents, so a second class with the same GUID is registered
    // with the manager. The published factory then gets its document from that class, as the
    // comparison with documents->made shows.
    documents->guid = kClassGuid;
    manager->RegisterDocumentClass(documents.get());
    COMPtr<IClassFactory> published;
    ASSERT_EQ(
        CoGetClassObject(kClassGuid, CLSCTX_LOCAL_SERVER, nullptr, IClassFactory::iid, published.putVoid()),
        S_OK);
    COMPtr<IUnknown> made;
    EXPECT_EQ(published->CreateInstance(application.get(), IDocument::iid, made.putVoid()),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(published->CreateInstance(nullptr, IDocument::iid, made.putVoid()), S_OK);
    EXPECT_EQ(made.get(), static_cast<IDocument *>(documents->made.back().get()));

    // Passing 0 revokes the publication, after which COM no longer finds the class. Revoking when
    // nothing is published gives S_FALSE, both before the first publication and after this one.
    EXPECT_EQ(show.Part()->PublishClassObject(0), S_OK);
    EXPECT_EQ(
        CoGetClassObject(kClassGuid, CLSCTX_LOCAL_SERVER, nullptr, IClassFactory::iid, published.putVoid()),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(show.Part()->PublishClassObject(0), S_FALSE);
}

TEST_F(DocClassTest, ARootClassJoinsTheManagersMessageHandlers)
{
    ClientDocClass show("Show", true, application.get(), nullptr);
    COMPtr<IMessageHandler> classHandler = QueryAs<IMessageHandler>(static_cast<ICustomDocClass2 *>(&show));
    ASSERT_TRUE(classHandler);
    COMPtr<IMessageHandler> root;
    classHandler->GetParent(root.put());
    EXPECT_EQ(root.get(), QueryAs<IMessageHandler>(static_cast<IDocManager *>(manager.get())).get());
    root.reset();
    // The test's own pointer to the class has to go before counting. What remains is 2: the
    // initial count of the test and the one the manager holds for its list of handlers.
    classHandler.reset();
    EXPECT_EQ(show.refs, 2u);
    // Shutdown drops the manager's hold on the class. The destructor of show still calls
    // RemoveHandler afterwards, and TearDown calls Shutdown again, so both calls have to cope with
    // work that is already done.
    manager->Shutdown();
    EXPECT_EQ(show.refs, 1u);
}
