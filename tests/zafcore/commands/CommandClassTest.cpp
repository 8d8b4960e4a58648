// The command class: running and enabling commands through their handlers, hint texts, walks and
// enumerations under a context filter, change notifications and commands read from resources.

#include "tests/zafcore/commands/CommandTestSupport.h"

#include "platform/Resources.h"
#include "tests/zafcore/ZafTestObjects.h"
#include "zafcore/commands/CommandClass.h"
#include "zafcore/commands/CommandImpl.h"
#include "zafcore/core/ZAFFrameWork.h"

using namespace commandtest;

namespace {
// Accepts whatever state a handler sets and keeps none of it. The tests need only its address, to
// see that the very same enabler reaches the handler.
class NullEnabler final : public ComObject<IZAFCommandEnabler>
{
public:
    HRESULT SetText(const char16_t *) override { return S_OK; }
    HRESULT Enable(SHORT) override { return S_OK; }
    HRESULT SetCheck(DWORD) override { return S_OK; }
};

// A handler that drops the last reference to the command it runs.
class ReleasingHandler final : public ComObject<IZAFCommandHandler>
{
public:
    // Clears the handler's own pointer while the command is still executing, so the caller must
    // keep the command alive by itself until this returns.
    HRESULT ExecuteCommand(DWORD) override
    {
        command.reset();
        return S_OK;
    }
    HRESULT UpdateCommand(DWORD, IZAFCommandEnabler *) override { return S_OK; }
    COMPtr<IZAFCommand> command;
};

// Drains the enumeration one command at a time, which is why no fetched count is asked for. Next
// hands out a reference with each command, so it is released here; a missing Release would keep
// commands alive and upset the tests that check when an id becomes invalid.
std::vector<DWORD> idsOf(IZAFEnumCommand *commands)
{
    std::vector<DWORD> ids;
    IZAFCommand *command = nullptr;
    while (commands->Next(1, &command, nullptr) == S_OK)
    {
        DWORD id = 0;
        command->GetCommandId(&id);
        ids.push_back(id);
        command->Release();
    }
    return ids;
}

// The address of this variable serves as a module handle that is unique in the process. Nothing is
// loaded for it; it only has to match between the registered resources and the lookup.
int moduleTag;
HMODULE const kModule = &moduleTag;
} // namespace

TEST_F(CommandTest, TheClassObjectAnswersItsFaces)
{
    ClassId id = 0;
    ASSERT_EQ(commands->GetClassId(&id), S_OK);
    EXPECT_EQ(id, 0x80000013u);
    ORX::String name;
    ASSERT_EQ(commands->GetClassName(&name), S_OK);
    EXPECT_EQ(name, "class CommandClass");
    // Starts out non-null, so the null expected below proves that GetCategory wrote to it.
    const GUID *category = &GUID_NULL;
    ASSERT_EQ(commands->GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr);
    COMPtr<ISubject> subject = QueryAs<ISubject>(commands.get());
    ASSERT_TRUE(subject);
    // Going from the subject face back to the class object face must end at the same pointer,
    // which shows that both belong to one object.
    EXPECT_EQ(QueryAs<IZAFClassObject>(subject.get()).get(), static_cast<IZAFClassObject *>(commands.get()));
}

TEST_F(CommandTest, ExecuteAndUpdateReachTheHandlerWithTheMessageIdWhateverItAnswers)
{
    COMPtr<RecordingCommandHandler> handler(new RecordingCommandHandler);
    // S_FALSE is also what the class returns for a command without a handler. Answering it here
    // shows that the handler's result is dropped: the calls below still return S_OK.
    handler->answer = S_FALSE;
    COMPtr<IZAFCommand> command = Make(0x800E0003, u"Edit|&Copy^DATA", 0, handler.get());
    COMPtr<NullEnabler> enabler(new NullEnabler);
    const DWORD id = IdOf(command.get());

    EXPECT_EQ(commands->ExecuteCommand(id), S_OK);
    EXPECT_EQ(commands->UpdateCommand(id, enabler.get()), S_OK);
    // The class is called with the command's own id, but the handler receives the message id given
    // at creation, here 0x800E0003, recorded as "execute:2148401155".
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"execute:" + std::to_string(0x800E0003),
                                                        "update:" + std::to_string(0x800E0003)}));
    ASSERT_EQ(handler->enablers.size(), 1u);
    EXPECT_EQ(handler->enablers[0], enabler.get());

    COMPtr<IZAFCommand> withoutHandler = Make(4, u"Edit|Nothing");
    EXPECT_EQ(commands->ExecuteCommand(IdOf(withoutHandler.get())), S_FALSE);
    EXPECT_EQ(commands->UpdateCommand(IdOf(withoutHandler.get()), enabler.get()), S_FALSE);
}

TEST_F(CommandTest, AHandlerMayReleaseTheCommandItRuns)
{
    COMPtr<ReleasingHandler> handler(new ReleasingHandler);
    // After this line the handler's pointer is the only one the test holds to the command, so the
    // reset inside ExecuteCommand gives up the last reference.
    handler->command = Make(1, u"File|Close", 0, handler.get());
    const DWORD id = IdOf(handler->command.get());
    EXPECT_EQ(commands->ExecuteCommand(id), S_OK);
    EXPECT_FALSE(handler->command);
    // The command may outlive the handler's call but not ExecuteCommand itself: once that has
    // returned, the id must be invalid.
    EXPECT_EQ(commands->IsValidCommand(id), S_FALSE);
}

TEST_F(CommandTest, StatusAndToolTipTextsAreTheDescription)
{
    COMPtr<IZAFCommand> command = Make(1, u"File|Open", 0, nullptr, u"Open a document");
    ORX::String status;
    ORX::String tip;
    ASSERT_EQ(commands->GetStatusText(IdOf(command.get()), &status), S_OK);
    ASSERT_EQ(commands->GetToolTipText(IdOf(command.get()), &tip), S_OK);
    EXPECT_EQ(status, "Open a document");
    EXPECT_EQ(tip, "Open a document");
    // No command with id 999 exists in this test, and an unknown id is an error here, not an empty
    // text.
    EXPECT_EQ(commands->GetStatusText(999, &status), E_INVALIDARG);
}

TEST_F(CommandTest, VisitsAndEnumerationsAdmitCommandsByContext)
{
    // These two serve purely as context identities. Their Release never deletes, so they can live
    // on the stack, and being declared before the groups they are destroyed after them.
    TestController documentClass;
    TestController application;
    COMPtr<IZAFCommandGroup> documentGroup;
    COMPtr<IZAFCommandGroup> applicationGroup;
    ASSERT_EQ(groups->CreateGroup(nullptr, nullptr, &documentClass, documentGroup.put()), S_OK);
    ASSERT_EQ(groups->CreateGroup(nullptr, nullptr, &application, applicationGroup.put()), S_OK);

    COMPtr<IZAFCommand> free1 = Make(1, u"Help|About");
    COMPtr<IZAFCommand> document = Make(2, u"File|Save");
    // An empty menu path separates the two ways of listing: visits skip this command, while
    // enumerations include it.
    COMPtr<IZAFCommand> unnamed = Make(3, u"");
    COMPtr<IZAFCommand> app = Make(4, u"File|Exit");
    COMPtr<IZAFCommand> free2 = Make(5, u"Window|Cascade");
    documentGroup->AddCommand(document.get());
    applicationGroup->AddCommand(app.get());
    const DWORD f1 = IdOf(free1.get()), d = IdOf(document.get()), u = IdOf(unnamed.get()),
                a = IdOf(app.get()), f2 = IdOf(free2.get());

    // A context description admits a command when the context of the command's group is among its
    // identities. Commands that joined no group have no context and pass every filter.
    COMPtr<TestContextDescription> everything(new TestContextDescription);
    everything->identities = {&documentClass, &application};
    COMPtr<TestContextDescription> onlyApplication(new TestContextDescription);
    onlyApplication->identities = {&application};
    COMPtr<TestContextDescription> nothing(new TestContextDescription);

    struct Case
    {
        const char *what;
        IZAFContextDescription *filter;
        std::vector<DWORD> visited;
        std::vector<DWORD> enumerated;
    };
    // Take the application row: the document command drops out because &documentClass is not among
    // the identities, the application command stays, and the three commands without a group stay
    // too. The visited list then lacks u, leaving f1, a, f2, against f1, u, a, f2 enumerated. Both
    // lists keep the order of creation.
    const Case cases[] = {
        {"no filter", nullptr, {f1, d, a, f2}, {f1, d, u, a, f2}},
        {"everything", everything.get(), {f1, d, a, f2}, {f1, d, u, a, f2}},
        {"only the application", onlyApplication.get(), {f1, a, f2}, {f1, u, a, f2}},
        {"nothing", nothing.get(), {f1, f2}, {f1, u, f2}},
    };
    for (const Case &c : cases)
    {
        RecordingVisitor visitor;
        ASSERT_EQ(commands->VisitCommands(c.filter, &visitor), S_OK);
        std::vector<DWORD> visited;
        for (const auto &[path, id] : visitor.visits)
        {
            EXPECT_FALSE(path.empty()) << c.what;
            visited.push_back(id);
        }
        EXPECT_EQ(visited, c.visited) << c.what;

        COMPtr<IZAFEnumCommand> enumerated;
        ASSERT_EQ(commands->EnumCommands(c.filter, enumerated.put()), S_OK);
        EXPECT_EQ(idsOf(enumerated.get()), c.enumerated) << c.what;
    }

    // Repeats the unfiltered visit to check the paths. Index 2 is File|Exit, although that command
    // was made fourth, because the unnamed one before it is skipped.
    RecordingVisitor visitor;
    commands->VisitCommands(nullptr, &visitor);
    ASSERT_EQ(visitor.visits.size(), 4u);
    EXPECT_EQ(visitor.visits[1].first, u"File|Save");
    EXPECT_EQ(visitor.visits[2].first, u"File|Exit");
    EXPECT_EQ(commands->VisitCommands(nullptr, nullptr), E_POINTER);
}

TEST_F(CommandTest, AnEnumerationKeepsTheCommandsItListedAlive)
{
    COMPtr<IZAFCommand> a = Make(1, u"A");
    COMPtr<IZAFCommand> b = Make(2, u"B");
    const std::vector<DWORD> ids = {IdOf(a.get()), IdOf(b.get())};
    COMPtr<IZAFEnumCommand> listed;
    ASSERT_EQ(commands->EnumCommands(nullptr, listed.put()), S_OK);
    // Gives up the test's only pointer to b, so from here on the enumeration alone keeps it alive.
    b.reset();
    COMPtr<IZAFCommand> c = Make(3, u"C");
    // If b had died with the reset, its id would be free for c to take. Getting the next id
    // instead shows that b is still registered.
    EXPECT_EQ(IdOf(c.get()), ids[1] + 1) << "the listed command still holds its slot";
    EXPECT_EQ(idsOf(listed.get()), ids);
    listed.reset();
    EXPECT_EQ(commands->IsValidCommand(ids[1]), S_FALSE);
}

TEST_F(CommandTest, ObserversHearOfChangesOncePerOutermostUpdate)
{
    COMPtr<ISubject> subject = QueryAs<ISubject>(commands.get());
    COMPtr<RecordingObserver> observer(new RecordingObserver("frame"));
    ASSERT_EQ(subject->Subscribe(observer.get(), CommandsChangedEvent, 0), S_OK);
    // Returns the number of notifications since the last call and clears them, so each expectation
    // counts only the step just before it.
    auto heard = [&] {
        const std::size_t n = observer->calls.size();
        observer->calls.clear();
        return n;
    };

    COMPtr<IZAFCommand> a = Make(1, u"A");
    EXPECT_EQ(heard(), 1u) << "a made command";
    COMPtr<IZAFCommand> b = Make(2, u"B");
    // Throws away the notification for making b, so that the next count covers only the
    // destruction of a.
    heard();
    a.reset();
    EXPECT_EQ(heard(), 1u) << "a destroyed command";

    // Two nested brackets enclose two changes, the end of b and the making of c. The inner
    // EndUpdate stays silent and the outer one sends a single notification for both.
    ASSERT_EQ(commands->BeginUpdate(), S_OK);
    ASSERT_EQ(commands->BeginUpdate(), S_OK);
    b.reset();
    COMPtr<IZAFCommand> c = Make(3, u"C");
    EXPECT_EQ(commands->EndUpdate(), S_OK);
    EXPECT_EQ(heard(), 0u) << "inside the outer bracket";
    EXPECT_EQ(commands->EndUpdate(), S_OK);
    EXPECT_EQ(heard(), 1u) << "at the end of the outer bracket";

    ASSERT_EQ(commands->BeginUpdate(), S_OK);
    EXPECT_EQ(commands->EndUpdate(), S_OK);
    EXPECT_EQ(heard(), 1u) << "an empty bracket notifies too";
    // An EndUpdate without a matching BeginUpdate fails and must not notify, as the zero count
    // after it confirms.
    EXPECT_EQ(commands->EndUpdate(), E_FAIL);
    EXPECT_EQ(heard(), 0u);

    c.reset();
    ASSERT_EQ(observer->calls.size(), 1u);
    // The notification names the class through its ISubject face. An object with several
    // interfaces can have several IUnknown addresses, so the comparison has to start from that
    // same face.
    EXPECT_EQ(observer->calls[0].subject, static_cast<IUnknown *>(subject.get()));
    // The subscription is kept in the published framework's event map, not in this test, so it has
    // to be removed before the observer goes out of scope.
    PublishedFramework().Events().RemoveObserverEverywhere(observer.get());
}

TEST_F(CommandTest, ACommandIsReadFromItsModulesCommandResource)
{
    // The bitmap is filed under 0x5F0C, the number the first command record carries, and that is
    // how the command gets its picture. The second record carries 0 and ends up with no bitmap.
    ModuleResources resources(
        kModule, {CommandResource(u"FileOpenCmd", 0x5F0C, 0x4F, 1, u"File^FILE|Open...^CREATE", u"",
                                  u"Open a doument on disk"),
                  BitmapResource(WORD{0x5F0C}, ":/host/FileOpen.png"),
                  CommandResource(u"NoBitmap", 0, 0xBB, 0x10, u"Edit|Plus", u"Plus", u""),
                  {ResourceType::ZafCommand, u"Damaged", {0x0C, 0x5F, 0x4F, 0x01, 0x00, 'F', 0}}});
    COMPtr<RecordingCommandHandler> handler(new RecordingCommandHandler);

    COMPtr<IZAFCommand> open;
    ASSERT_EQ(commands->CreateCommandFromResource(7, kModule, u"FileOpenCmd", handler.get(), open.put()),
              S_OK);
    DWORD accelerator = 0;
    open->GetAccelerator(&accelerator);
    // The key code fills the high word and the value after it the low word: 0x4F << 16 | 1 gives
    // 0x004F0001.
    EXPECT_EQ(accelerator, 0x004F0001u);
    CommandImpl *impl = CommandImpl::From(open.get());
    EXPECT_EQ(impl->MenuPath(), "File^FILE|Open...^CREATE");
    EXPECT_EQ(impl->Caption(), "");
    EXPECT_EQ(impl->Description(), "Open a doument on disk");
    HANDLE bitmap = nullptr;
    // Both strings start non-empty, so the empty results below prove that GetInfo overwrote them.
    ORX::String text1 = "x";
    ORX::String text2 = "y";
    open->GetInfo(&bitmap, &text1, &text2);
    EXPECT_EQ(BitmapLocation(static_cast<HBITMAP>(bitmap)), ":/host/FileOpen.png");
    EXPECT_EQ(text1, "");
    EXPECT_EQ(text2, "");
    commands->ExecuteCommand(IdOf(open.get()));
    // The message id 7 comes from the caller; the resource supplies the texts, accelerator and
    // bitmap.
    EXPECT_EQ(handler->calls, std::vector<std::string>{"execute:7"});

    COMPtr<IZAFCommand> plus;
    // The name is given in lower case on purpose: the lookup finds "NoBitmap" regardless of case.
    ASSERT_EQ(commands->CreateCommandFromResource(8, kModule, u"nobitmap", nullptr, plus.put()), S_OK);
    plus->GetAccelerator(&accelerator);
    // Widening 0xBB as a signed byte would give 0xFFBB and an accelerator of 0xFFBB0010, which
    // this value rules out.
    EXPECT_EQ(accelerator, 0x00BB0010u) << "key codes from 0x80 up stay key codes";
    // The texts may be null when they are not wanted. The bitmap variable still holds the first
    // command's handle, so reading null proves it was written.
    plus->GetInfo(&bitmap, nullptr, nullptr);
    EXPECT_EQ(bitmap, nullptr);

    struct Case
    {
        const char *what;
        HMODULE module;
        const char16_t *name;
    };
    // Each lookup must fail with E_FAIL and leave the out pointer empty, whether the record is
    // absent, belongs to another module or cannot be read.
    const Case missing[] = {
        {"unknown name", kModule, u"FileSaveCmd"},
        {"other module", nullptr, u"FileOpenCmd"},
        {"damaged resource", kModule, u"Damaged"},
    };
    for (const Case &c : missing)
    {
        COMPtr<IZAFCommand> none;
        EXPECT_EQ(commands->CreateCommandFromResource(9, c.module, c.name, nullptr, none.put()), E_FAIL)
            << c.what;
        EXPECT_FALSE(none) << c.what;
    }
}

TEST_F(CommandTest, TheNewestLiveCommandClassHearsOfChanges)
{
    EventMap &events = PublishedFramework().Events();
    COMPtr<RecordingObserver> registeredObserver(new RecordingObserver("registered"));
    QueryAs<ISubject>(commands.get())->Subscribe(registeredObserver.get(), CommandsChangedEvent, 0);
    {
        // While this second class object lives it takes over the notifications, so the observer on
        // the fixture's class hears nothing.
        COMPtr<IZAFCommandClass> newer(new CommandClass);
        COMPtr<RecordingObserver> newerObserver(new RecordingObserver("newer"));
        QueryAs<ISubject>(newer.get())->Subscribe(newerObserver.get(), CommandsChangedEvent, 0);
        // The returned pointer is not kept, so the command is made and destroyed within this one
        // statement, giving two notifications.
        Make(1, u"A");
        EXPECT_EQ(newerObserver->calls.size(), 2u) << "made and destroyed";
        EXPECT_TRUE(registeredObserver->calls.empty());
        // Unsubscribes while the observer and the newer class both still exist; the end of the
        // block then releases them.
        events.RemoveObserverEverywhere(newerObserver.get());
    }
    Make(1, u"A");
    EXPECT_EQ(registeredObserver->calls.size(), 2u) << "current again once the newer class is gone";
    events.RemoveObserverEverywhere(registeredObserver.get());
}
