#pragma once
// What the macro tests share: the framework server loaded from the build's bin folder the way the
// program loads it, a message handler that notes what reaches it, and small builders of messages and
// lists. Header-only, as the host's test list takes only the test files of this folder.

#include "host/macros/MacroRecorder.h"
#include "platform/com/COMPtr.h"
#include "tests/common/RealFramework.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IMessageClass.h"
#include "zaf/interfaces/IZAFFrameWork.h"

#include <functional>
#include <string>
#include <vector>

namespace macrotest {
// The framework of the test process: the one published already, or the real one.
inline IObjectFactory *Framework()
{
    static IObjectFactory *const factory = [] {
        if (!GetObjectFactory())
            EnsureRealFramework();
        return GetObjectFactory();
    }();
    return factory;
}

// The process's recorder, class object 0x80000022 (Shift always up): registered on first use, and again
// when a cleanup of the framework (the end of another test's world) let go of it; the factory holds it.
// *registration receives the result of the registration that made it.
inline IMacroRecorder *ProcessRecorder(HRESULT *registration = nullptr)
{
    static HRESULT result = E_FAIL;
    COMPtr<IMacroRecorder> registered;
    if (FAILED(Framework()->GetClassObject(ZafClass::MacroRecorder, IMacroRecorder::iid,
                                           registered.putVoid())) ||
        !registered)
        result = RegisterMacroRecorder(Framework(), registered.put(), [] { return false; });
    if (registration)
        *registration = result;
    return registered.get();
}

inline ZAFId IdOf(IMessage *message)
{
    ZAFId id = 0;
    message->GetId(&id);
    return id;
}

// A message handler that notes the id of every message it gets and answers 1 (handled); a hook may
// act on a message as it arrives.
class NotingHandler final : public IMessageHandler
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IMessageHandler::iid)
        {
            *out = static_cast<IMessageHandler *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }
    LONG HandleMessage(IMessage *message) override
    {
        ids.push_back(IdOf(message));
        if (onMessage)
            onMessage(message);
        return 1;
    }
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return S_OK; }
    HRESULT GetParent(IMessageHandler **root) override
    {
        *root = this;
        AddRef();
        return S_OK;
    }

    std::vector<ZAFId> ids;
    std::function<void(IMessage *)> onMessage;

private:
    ULONG mRefs = 1;
};

// A standard message with no data.
inline COMPtr<IMessage> MakeMessage(ZAFId id, DWORD flags = 0)
{
    COMPtr<IMessage> message;
    GetStandardMsgFactory()->CreateEmptyMessage(id, flags, 0, 0, nullptr, message.put());
    return message;
}

// A new, empty macro's message list.
inline COMPtr<IMessageContainer> MakeList()
{
    COMPtr<IMessageContainer> list;
    Framework()->CreateInstance(nullptr, ZafClass::Macro, IMessageContainer::iid, list.putVoid());
    return list;
}

// A list of messages with these ids, each with the given flags.
inline COMPtr<IMessageContainer> MakeList(const std::vector<ZAFId> &ids, DWORD flags = 0)
{
    COMPtr<IMessageContainer> list = MakeList();
    for (ZAFId id : ids)
        list->Add(MakeMessage(id, flags).get());
    return list;
}

// A block message (an id message with an inner list).
inline COMPtr<IMessage> MakeBlock(ZAFId id)
{
    COMPtr<IMessageClass> blocks;
    COMPtr<IMessage> block;
    if (SUCCEEDED(Framework()->GetClassObject(ZafClass::BlockMessage, IMessageClass::iid, blocks.putVoid())))
        blocks->CreateMessage(id, 0, block.put());
    return block;
}

inline DWORD CountOf(IUnknown *list)
{
    COMPtr<IMessageContainer> messages = QueryAs<IMessageContainer>(list);
    DWORD count = 0;
    messages->GetCount(&count);
    return count;
}

inline COMPtr<IMessage> At(IUnknown *list, DWORD index)
{
    COMPtr<IMessageContainer> messages = QueryAs<IMessageContainer>(list);
    COMPtr<IMessage> message;
    messages->GetAt(index, message.put());
    return message;
}
} // namespace macrotest
