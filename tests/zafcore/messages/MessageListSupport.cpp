/*
 * Builds number and block messages and reads lists back as plain ids, so that tests can compare
 * whole lists in one expression. The makers start the framework first, and return a null pointer
 * if creation yields nothing.
 */
#include "tests/zafcore/messages/MessageListSupport.h"

#include "tests/zafcore/messages/MessageWorld.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/messages/BlockMessage.h"

COMPtr<IMessage> numberMessage(ZAFId id, DWORD value)
{
    // Must come before GetStandardMsgFactory, which relies on a registered framework.
    TestFramework();
    COMPtr<IMessage> message;
    GetStandardMsgFactory()->CreateUInt32Message(id, 0, 0, 0, nullptr, value, message.put());
    return message;
}

COMPtr<IMessage> newBlock(ZAFId id)
{
    TestFramework();
    COMPtr<IMessage> block;
    BlockMessage::Create(id, 0, block.put());
    return block;
}

COMPtr<IMessageContainer> listOf(IUnknown *object)
{
    return QueryAs<IMessageContainer>(object);
}

std::vector<ZAFId> idsIn(IMessageContainer *list)
{
    std::vector<ZAFId> ids;
    DWORD count = 0;
    list->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IMessage> message;
        list->GetAt(i, message.put());
        ZAFId id = 0;
        message->GetId(&id);
        ids.push_back(id);
    }
    return ids;
}
