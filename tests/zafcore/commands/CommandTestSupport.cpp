#include "tests/zafcore/commands/CommandTestSupport.h"

#include "platform/ComRuntime.h"
#include "zafcore/commands/CommandClass.h"
#include "zafcore/commands/CommandGroup.h"
#include "zafcore/commands/CommandTable.h"
#include "zafcore/core/ZAFFrameWork.h"

namespace commandtest {
ZAFFrameWork &PublishedFramework()
{
    static ZAFFrameWork *framework = [] {
        ZAFFrameWork *made = ZAFFrameWork::Create();
        made->AddRef();
        DWORD cookie = 0;
        CoRegisterClassObject(CLSID_ZAFFrameWork, made, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
        made->Factory().RegisterClassObject(static_cast<IZAFCommandClass *>(new CommandClass));
        made->Factory().RegisterClassObject(static_cast<IZAFCommandGroupClass *>(new CommandGroupClass));
        return made;
    }();
    return *framework;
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
    for (DWORD slot = 0; slot < CommandTable::Count(); ++slot)
        EXPECT_EQ(CommandTable::At(slot), nullptr)
            << "a command of this test is still alive in slot " << slot;
}

COMPtr<IZAFCommand> CommandTest::Make(DWORD messageId, const char16_t *menuPath, DWORD accelerator,
                                      IUnknown *handler, const char16_t *description)
{
    COMPtr<IZAFCommand> command;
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
    asked.push_back(identity);
    return identity && identities.count(identity) ? S_OK : S_FALSE;
}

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
    visits.emplace_back(menuPath, id);
    return S_OK;
}
} // namespace commandtest
