/*
 * Gives the command tests a shared framework, a fixture and stand-alone recorders.
 * PublishedFramework makes sure that both command class objects are registered, and SetUp fetches
 * them from its factory for each test. Tests then create commands through Make, which goes through
 * the registered class, so each command lands in the process-wide table. TearDown walks that table
 * and reports commands still alive, because one left behind would shift the ids later tests
 * expect. The recorders only note what they are asked, for the test to compare afterwards.
 */
#include "tests/zafcore/commands/CommandTestSupport.h"

#include "tests/zafcore/messages/ProcessFramework.h"
#include "zafcore/commands/CommandClass.h"
#include "zafcore/commands/CommandGroup.h"
#include "zafcore/commands/CommandTable.h"
#include "zafcore/core/ZAFFrameWork.h"

namespace commandtest {
ZAFFrameWork &PublishedFramework()
{
    static ZAFFrameWork &framework = []() -> ZAFFrameWork & {
        // The command classes the framework registered when it was initialised, else ones of the tests. A
        // class made and not registered would still be the newest live one that hears of changes.
        ZAFFrameWork &shared = ProcessFramework();
        // Asks for IUnknown only to learn whether the class is registered; the pointer itself is
        // not used. It is reset before the second lookup so that the out argument starts empty
        // again.
        COMPtr<IUnknown> known;
        if (FAILED(shared.Factory().GetClassObject(ZafClass::CommandClass, IID_IUnknown, known.putVoid())))
            shared.Factory().RegisterClassObject(static_cast<IZAFCommandClass *>(new CommandClass));
        known.reset();
        if (FAILED(
                shared.Factory().GetClassObject(ZafClass::CommandGroupClass, IID_IUnknown, known.putVoid())))
            shared.Factory().RegisterClassObject(static_cast<IZAFCommandGroupClass *>(new CommandGroupClass));
        return shared;
    }();
    return framework;
}

void CommandTest::SetUp()
{
    ObjectFactoryImpl &factory = PublishedFramework().Factory();
    ASSERT_EQ(factory.GetClassObject(ZafClass::CommandClass, IZAFCommandClass::iid, commands.putVoid()),
              S_OK);
    ASSERT_EQ(
        factory.GetClassObject(ZafClass::CommandGroupClass, IZAFCommandGroupClass::iid, groups.putVoid()),
        S_OK);
}

void CommandTest::TearDown()
{
    // The locals of the test body are gone by now, so a slot that is not null means that something
    // else still holds a reference to a command.
    for (DWORD slot = 0; slot < CommandTable::Count(); ++slot)
        EXPECT_EQ(CommandTable::At(slot), nullptr)
            << "a command of this test is still alive in slot " << slot;
}

COMPtr<IZAFCommand> CommandTest::Make(DWORD messageId, const char16_t *menuPath, DWORD accelerator,
                                      IUnknown *handler, const char16_t *description)
{
    COMPtr<IZAFCommand> command;
    // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot stand in a
    // function that has a result. After a failure the caller gets a null pointer.
    EXPECT_EQ(commands->CreateCommand(messageId, menuPath, accelerator, nullptr, nullptr, nullptr, nullptr,
                                      description, handler, command.put()),
              S_OK);
    EXPECT_TRUE(command);
    return command;
}

DWORD CommandTest::IdOf(IZAFCommand *command)
{
    DWORD id = 0;
    EXPECT_EQ(command->GetCommandId(&id), S_OK);
    return id;
}

HRESULT RecordingCommandHandler::ExecuteCommand(DWORD messageId)
{
    calls.push_back("execute:" + std::to_string(messageId));
    return answer;
}

HRESULT RecordingCommandHandler::UpdateCommand(DWORD messageId, IZAFCommandEnabler *enabler)
{
    calls.push_back("update:" + std::to_string(messageId));
    // Kept as a plain pointer without a reference: compare it after the call, but do not call
    // through it.
    enablers.push_back(enabler);
    return answer;
}

HRESULT TestContextDescription::GetId(DWORD *id)
{
    *id = 0xFFFFFFFF;
    return S_OK;
}

HRESULT TestContextDescription::Contains(IUnknown *identity)
{
    // Null is recorded too, and then answered with S_FALSE. The set compares addresses, so a test
    // must fill it with IUnknown identities and not with other interfaces of the object.
    asked.push_back(identity);
    return identity && identities.count(identity) ? S_OK : S_FALSE;
}

// Hands out the pointer without counting it: AddRef and Release always answer 1 and never delete,
// so whoever declares the visitor must keep it alive while it is in use.
HRESULT RecordingVisitor::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid != IID_IUnknown)
        return E_NOINTERFACE;
    *out = static_cast<IUnknown *>(this);
    return S_OK;
}

HRESULT RecordingVisitor::Visit(const char16_t *menuPath, IZAFCommand *command)
{
    DWORD id = 0;
    command->GetCommandId(&id);
    // The path is copied into a string here, so the caller's text need not outlive the visit, but
    // it must not be null.
    visits.emplace_back(menuPath, id);
    return S_OK;
}
} // namespace commandtest
