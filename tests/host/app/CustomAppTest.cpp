// The custom application: one identity for itself, the application implementation and the framework's
// core application, the counting of strong connections and the standard menu skeleton.

#include "host/app/CustomApp.h"
#include "tests/host/app/AppTestSupport.h"
#include "zaf/interfaces/IAppResources.h"
#include "zaf/interfaces/IZAFAppPrivate.h"
#include "zaf/interfaces/IZAFContext.h"

namespace {
// Builds a CustomApp around fake services and the real framework server, and checks that it, the
// application implementation and the core application behave as one object. Some tests go from
// face to face by QueryInterface and compare identities and reference counts. Others count strong
// connections through the ServerLock, or walk the framework's command class with a visitor and a
// context filter to read the menu commands declared for one application. Each test makes its own
// application, after SetUp has made sure of the framework.
class CustomAppTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(EnsureRealFramework()); }

    // Hands over the only reference to a new application. managerDestroyed, when given, turns true
    // once the fake extension manager dies, which shows when the application's parts are really
    // gone; the flag must outlive the application.
    COMPtr<ICustomApplication> MakeApp(bool *managerDestroyed = nullptr)
    {
        auto *app = new CustomApp(
            FakeServices(MakeVersionBlock("Kestrane", "X", "1.0"), nullptr, managerDestroyed), lock);
        return COMPtr<ICustomApplication>(app);
    }

    ServerLock lock;
};

struct FaceCase
{
    const char *name;
    IID iid;
};

TEST_F(CustomAppTest, EveryFaceOfTheThreeObjectsHasTheOneIdentity)
{
    COMPtr<ICustomApplication> app = MakeApp();
    ASSERT_TRUE(app);
    const FaceCase faces[] = {
        {"ICustomApplication", ICustomApplication::iid}, {"IExternalConnection", IExternalConnection::iid},
        {"IZAFApplication", IZAFApplication::iid},       {"ISubject", ISubject::iid},
        {"IMessageHandler", IMessageHandler::iid},       {"IAppResources", IAppResources::iid},
        {"IZAFAppPrivate", IZAFAppPrivate::iid},         {"IZAFCoreApplication", IZAFCoreApplication::iid},
    };
    for (const FaceCase &face : faces)
    {
        COMPtr<IUnknown> answer;
        ASSERT_EQ(app->QueryInterface(face.iid, answer.putVoid()), S_OK) << face.name;
        // Two faces belong to one object when their IUnknown answers are equal, so every face must
        // lead to the same pointer as the custom application.
        EXPECT_EQ(IdentityOf(answer.get()), static_cast<IUnknown *>(app.get())) << face.name;
    }
}

TEST_F(CustomAppTest, TheApplicationAndTheCoreApplicationLeadBackToTheCustomApplication)
{
    COMPtr<ICustomApplication> app = MakeApp();
    COMPtr<IZAFApplication> application = QueryAs<IZAFApplication>(app.get());
    COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(application.get());
    ASSERT_TRUE(application);
    ASSERT_TRUE(core);
    // Starting from the core application must give the very same interface pointers, not only the
    // same identity.
    EXPECT_EQ(QueryAs<ICustomApplication>(core.get()).get(), app.get());
    EXPECT_EQ(QueryAs<IZAFApplication>(core.get()).get(), application.get());
    EXPECT_EQ(QueryAs<IExternalConnection>(application.get()).get(),
              QueryAs<IExternalConnection>(app.get()).get());
}

TEST_F(CustomAppTest, AnIdNoneOfTheThreeAnswersIsRefused)
{
    COMPtr<ICustomApplication> app = MakeApp();
    COMPtr<IUnknown> answer;
    EXPECT_EQ(app->QueryInterface(IDocManager::iid, answer.putVoid()), E_NOINTERFACE);
    EXPECT_EQ(answer.get(), nullptr);
    COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(app.get());
    // The refusal must also hold when the question starts at the core application, not only at the
    // custom application.
    EXPECT_EQ(core->QueryInterface(IDocManager::iid, answer.putVoid()), E_NOINTERFACE);
}

TEST_F(CustomAppTest, AllFacesShareOneCountAndTheLastReleaseDestroysAllThree)
{
    bool managerDestroyed = false;
    COMPtr<ICustomApplication> app = MakeApp(&managerDestroyed);
    EXPECT_EQ(CountOf(app.get()), 1u);
    {
        COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(app.get());
        COMPtr<IZAFApplication> application = QueryAs<IZAFApplication>(app.get());
        // One reference each from app, core and application, all in the one count.
        EXPECT_EQ(CountOf(app.get()), 3u);
        // Two references to other faces remain, so dropping the custom application's own pointer
        // must not destroy anything yet.
        app.reset();
        EXPECT_FALSE(managerDestroyed);
    }
    // The application implementation went with the last reference, and its extension manager with it.
    EXPECT_TRUE(managerDestroyed);
}

TEST_F(CustomAppTest, AReferenceTakenAndDroppedWhileThePartsAreMadeLeavesTheObjectAlive)
{
    AppServices services = FakeServices(MakeVersionBlock("Kestrane", "X", "1.0"));
    const auto makeManager = services.makeExtensionManager;
    services.makeExtensionManager = [makeManager](IZAFApplication *application) {
        // held takes a reference and drops it again while the CustomApp constructor is still
        // running. If the count fell to 0 here, the half-made object would destroy itself; the
        // count of 1 and the working name below show that it does not.
        COMPtr<IZAFApplication> held(application);
        return makeManager(application);
    };
    COMPtr<ICustomApplication> app(new CustomApp(services, lock));
    EXPECT_EQ(CountOf(app.get()), 1u);
    COMPtr<IZAFApplication> application = QueryAs<IZAFApplication>(app.get());
    ORX::String name;
    EXPECT_EQ(application->GetName(&name), S_OK);
    EXPECT_EQ(name, "Kestrane");
}

TEST_F(CustomAppTest, TheCoreApplicationMakesItsDocumentManagerForTheApplication)
{
    COMPtr<ICustomApplication> app = MakeApp();
    COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(app.get());
    // Initialize comes first; the document manager is requested from a core application that is
    // already set up.
    ASSERT_EQ(core->Initialize(), S_OK);
    COMPtr<IDocManager> manager;
    ASSERT_EQ(core->GetDocManager(manager.put()), S_OK);
    ASSERT_TRUE(manager);
    COMPtr<IZAFApplication> managersApplication;
    ASSERT_EQ(manager->GetApplication(managersApplication.put()), S_OK);
    EXPECT_EQ(managersApplication.get(), QueryAs<IZAFApplication>(app.get()).get());
    manager->Shutdown();
}

TEST_F(CustomAppTest, ItsOwnOperationsAnswerAsDeclared)
{
    COMPtr<ICustomApplication> app = MakeApp();
    EXPECT_EQ(app->OnCustomCommand(), S_OK);
    EXPECT_EQ(app->Reserved4(nullptr), E_NOTIMPL);
}

TEST_F(CustomAppTest, StrongConnectionsAreCountedAndOthersChangeNothing)
{
    COMPtr<ICustomApplication> app = MakeApp();
    COMPtr<IExternalConnection> connection = QueryAs<IExternalConnection>(app.get());
    // A weak connection answers 0 and leaves the lock alone.
    EXPECT_EQ(connection->AddConnection(EXTCONN_WEAK, 0), 0u);
    EXPECT_EQ(lock.Count(), 0);
    EXPECT_EQ(connection->AddConnection(EXTCONN_STRONG, 0), 1u);
    // The strong bit counts even with another bit beside it, so this is the second strong
    // connection.
    EXPECT_EQ(connection->AddConnection(EXTCONN_STRONG | EXTCONN_CALLABLE, 0), 2u);
    // A weak release answers 0, not the number still open: two strong connections remain, as the
    // lock count shows.
    EXPECT_EQ(connection->ReleaseConnection(EXTCONN_WEAK, 0, TRUE), 0u);
    EXPECT_EQ(lock.Count(), 2);
    EXPECT_EQ(connection->ReleaseConnection(EXTCONN_STRONG, 0, FALSE), 1u);
    EXPECT_EQ(connection->ReleaseConnection(EXTCONN_STRONG, 0, TRUE), 0u);
    // A release without a connection cannot take the count below none.
    EXPECT_EQ(connection->ReleaseConnection(EXTCONN_STRONG, 0, TRUE), 0u);
    EXPECT_EQ(lock.Count(), 0);
}

// Collects the menu paths of the commands in the order of the command table.
class PathCollector final : public IZAFCommandVisitor
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = iid == IID_IUnknown ? this : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The collector lives on the test's stack, so counting is a formality and no release may
    // delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) override
    {
        paths.push_back(ORX::String(menuPath).narrow());
        DWORD commandId = 0;
        command->GetCommandId(&commandId);
        // Starts at a value other than 0, so a 0 collected here was written by GetMessageId and is
        // not a left-over.
        DWORD messageId = 0xFFFFFFFF;
        GetZAFCommandClass()->GetMessageId(commandId, &messageId);
        messageIds.push_back(messageId);
        return S_OK;
    }
    std::vector<std::string> paths;
    std::vector<DWORD> messageIds;
};

// Admits the commands of one context object (an application made here), so commands of applications that
// other tests of the process left to the framework's class objects do not count.
class OneContext final : public IZAFContextDescription
{
public:
    explicit OneContext(IUnknown *identity) : mIdentity(identity) {}
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetId(DWORD *id) override
    {
        *id = 0xFFFFFFFF;
        return S_OK;
    }
    // Compares addresses only and does not touch the object, so the filter can still be used after
    // the application is gone.
    HRESULT Contains(IUnknown *identity) override { return identity == mIdentity ? S_OK : S_FALSE; }
    HRESULT Reserved5(void *) override { return E_NOTIMPL; }

private:
    IUnknown *mIdentity;
};

TEST_F(CustomAppTest, TheStandardMenuSkeletonIsDeclaredInItsOrder)
{
    COMPtr<ICustomApplication> app = MakeApp();
    PathCollector collector;
    OneContext context(app.get());
    ASSERT_EQ(GetZAFCommandClass()->VisitCommands(&context, &collector), S_OK);
    const std::vector<std::string> expected = {
        "^FILE",          "File^FILE|",
        "^EDIT",          "Edit^EDIT|",
        "^CONTAINER",     "^OBJECT",
        "^WINDOW",        "^MACRO",
        "Window^WINDOW|", "^HELP",
        "File|^CREATE",   "File|-",
        "File|^CLOSE",    "File|-",
        "File|^SAVE",     "File|-",
        "File|^PRINT",    "File|^PRINTSETUP",
        "File|-",         "File|^DOCPROPS",
        "File|-",         "File|^EXIT",
        "Edit|^UNDO",     "Edit|-",
        "Edit|^DATA",     "Edit|-",
        "Edit|^SETTINGS", "Window|^VIEWS",
        "Window|-",       "Window|^MDI",
        "Window|-",       "Window|^DOCUMENTS",
        "Help^HELP|",
    };
    // The whole list is compared, since File|- stands in it five times and only its position tells
    // one separator from another.
    EXPECT_EQ(collector.paths, expected);
    // Without a category every command keeps message id 0.
    EXPECT_EQ(collector.messageIds, std::vector<DWORD>(expected.size(), 0u));
}

TEST_F(CustomAppTest, TheSkeletonGoesWithTheApplication)
{
    COMPtr<ICustomApplication> app = MakeApp();
    OneContext context(app.get());
    // This is the last reference, so the application is destroyed here and must take its commands
    // out of the framework's command class; otherwise the visit would still find them under its
    // old address.
    app.reset();
    PathCollector collector;
    GetZAFCommandClass()->VisitCommands(&context, &collector);
    EXPECT_TRUE(collector.paths.empty());
}
} // namespace
