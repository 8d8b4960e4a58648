/*
 * Keeps an ordered list of messages that is loaded, saved and copied as a whole. Add and Insert
 * first search the new message for this list's own identity, because a cycle would make the
 * recursive walks over inner lists endless. Loading and copying fill a separate array and put it
 * in place at the end, so a failure leaves the old messages. Reading a message may load a further
 * list inside it, so the depth of running loads is counted for each thread.
 */
#include "zafcore/messages/MessageContainer.h"

#include "zaf/client/IterAtlEnum.h"
#include "zaf/interfaces/IBinStream.h"

namespace {
constexpr BYTE kContainerVersion = 1;

// Lists being loaded on this thread, each inside the one before: a stream of blocks nested without end
// would otherwise exhaust the stack.
thread_local unsigned tLoadNesting = 0;

// Ties the depth count to a scope, so that every return from Load lowers it again. Copying is
// disabled because a copy would lower the count without having raised it.
class NestingGuard
{
public:
    NestingGuard() { ++tLoadNesting; }
    ~NestingGuard() { --tLoadNesting; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;
};

// True when the message is the list of that identity or holds it somewhere among its inner messages.
bool holdsList(IMessage *message, IUnknown *identity)
{
    // One COM object may have a different pointer for each interface; only the pointers obtained
    // by asking for IUnknown can be compared to tell whether two objects are the same.
    if (COMPtr<IUnknown>(message, IID_IUnknown).get() == identity)
        return true;
    COMPtr<IMessageContainer> inner = QueryAs<IMessageContainer>(message);
    DWORD count = 0;
    if (!inner || FAILED(inner->GetCount(&count)))
        return false;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IMessage> child;
        if (SUCCEEDED(inner->GetAt(i, child.put())) && child && holdsList(child.get(), identity))
            return true;
    }
    return false;
}

// Appends a clone of each source message to target; the first failure.
HRESULT cloneInto(const InterfaceArray<IMessage> &source, InterfaceArray<IMessage> &target)
{
    for (DWORD i = 0; i < source.GetSize(); ++i)
    {
        COMPtr<IMessage> clone;
        const HRESULT hr = source.At(i)->Clone(clone.put());
        if (FAILED(hr))
            return hr;
        // A clone that reports success but yields null is refused, since lists hold no null
        // entries. Clones made before a failure stay in target, so callers pass a temporary array.
        if (!clone)
            return E_FAIL;
        target.Add(clone.get());
    }
    return S_OK;
}
} // namespace

MessageContainer::MessageContainer(IUnknown *outer) : ComAggregate(outer) {}

HRESULT MessageContainer::EnumMessages(IEnumMessages **out)
{
    return ORXCOM::IterAtlEnum<IEnumMessages, IMessage>::Create(static_cast<IMessageContainer *>(this),
                                                                mMessages, out);
}

bool MessageContainer::wouldHoldItself(IMessage *message) const
{
    // For a list inside a block message the controller is the block, so adding the block to its
    // own list is caught too.
    COMPtr<IUnknown> identity(Controller(), IID_IUnknown);
    return holdsList(message, identity.get());
}

HRESULT MessageContainer::Add(IMessage *message)
{
    if (!message || wouldHoldItself(message))
        return E_FAIL;
    mMessages.Add(message);
    return S_OK;
}

HRESULT MessageContainer::Insert(DWORD index, IMessage *message)
{
    if (!message || wouldHoldItself(message))
        return E_FAIL;
    // With three messages, index 3 appends, while index 4 leaves the list unchanged and still
    // answers S_OK.
    if (index > mMessages.GetSize())
        return S_OK;
    // This is the one reference that the list holds for the new entry.
    message->AddRef();
    mMessages.InsertAt(index, message);
    return S_OK;
}

HRESULT MessageContainer::RemoveAll()
{
    mMessages.RemoveAll();
    return S_OK;
}

HRESULT MessageContainer::CopyMessagesFrom(const MessageContainer &source)
{
    // The clones are complete before the old messages are dropped, so a failed clone changes
    // nothing here.
    InterfaceArray<IMessage> clones(32);
    const HRESULT hr = cloneInto(source.mMessages, clones);
    if (FAILED(hr))
        return hr;
    mMessages.RemoveAll();
    mMessages.AppendArray(clones);
    return S_OK;
}

HRESULT MessageContainer::CopyAggregated(IUnknown **out, IUnknown *outer)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto *copy = new MessageContainer(outer);
    // Owns the new list until detach passes that reference to the caller. The caller gets the
    // inner IUnknown rather than a list interface, as the outer object needs it to reach the
    // aggregated list.
    COMPtr<IUnknown> inner(copy->InnerUnknown());
    const HRESULT hr = copy->CopyMessagesFrom(*this);
    if (FAILED(hr))
        return hr;
    *out = inner.detach();
    return S_OK;
}

HRESULT MessageContainer::Copy(IMessageContainer **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto *copy = new MessageContainer(nullptr);
    // The copy's own reference until it is handed out; a failed copy dies with it.
    COMPtr<IUnknown> identity(copy->InnerUnknown());
    const HRESULT hr = copy->CopyMessagesFrom(*this);
    if (FAILED(hr))
        return hr;
    *out = static_cast<IMessageContainer *>(copy);
    (*out)->AddRef();
    return S_OK;
}

HRESULT MessageContainer::GetCount(DWORD *count)
{
    if (!count)
        return E_POINTER;
    *count = mMessages.GetSize();
    return S_OK;
}

HRESULT MessageContainer::GetAt(DWORD index, IMessage **out)
{
    if (!out)
        return E_POINTER;
    // An index past the end also answers S_OK and leaves *out untouched, so callers start with a
    // null pointer and test it afterwards.
    if (index < mMessages.GetSize())
    {
        *out = mMessages.At(index);
        (*out)->AddRef();
    }
    return S_OK;
}

HRESULT MessageContainer::RemoveAt(DWORD index)
{
    if (index >= mMessages.GetSize())
        return E_FAIL;
    mMessages.RemoveAt(index);
    return S_OK;
}

HRESULT MessageContainer::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    // The outermost load sees 0 here. With a limit of 128, the 128th nested list sees 127 and
    // passes; the next one sees 128 and is refused.
    if (tLoadNesting >= kMaxNesting)
        return E_FAIL;
    const NestingGuard nesting;
    BYTE version = 0;
    HRESULT hr = stream->ReadUInt8(&version);
    if (FAILED(hr))
        return hr;
    if (version != kContainerVersion)
        return ZAF_E_LIST_VERSION;
    DWORD count = 0;
    DWORD check = 0;
    stream->ReadUInt32(&count);
    if (FAILED(hr = stream->ReadUInt32(&check)))
        return hr;
    // The sum wraps to 0 in 32 bits when the words match: count 3 goes with check 0xFFFFFFFD, and
    // an empty list has 0 for both.
    if (count + check != 0)
        return E_FAIL;
    // Every message takes bytes of the stream, so the loop ends at the stream's end whatever the count
    // claims; the list grows only with messages actually read.
    InterfaceArray<IMessage> loaded(32);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IMessage> message;
        if (FAILED(hr = stream->ReadObject(IMessage::iid, message.putVoid())))
            return hr;
        if (!message)
            return E_FAIL;
        loaded.Add(message.get());
    }
    if (FAILED(hr = stream->GetStatus()))
        return hr;
    // Reached only when all messages were read and the stream reports no failure.
    mMessages.RemoveAll();
    mMessages.AppendArray(loaded);
    return S_OK;
}

HRESULT MessageContainer::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    const DWORD count = mMessages.GetSize();
    stream->WriteUInt8(kContainerVersion);
    stream->WriteUInt32(count);
    stream->WriteUInt32(0u - count);
    for (DWORD i = 0; i < count; ++i)
    {
        const HRESULT hr = stream->WritePersistObject(mMessages.At(i));
        if (FAILED(hr))
            return hr;
    }
    return stream->GetStatus();
}

HRESULT MessageContainer::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::MessageList;
    return S_OK;
}

LONG MessageContainer::HandleMessage(IMessage *message)
{
    // The result of Add is dropped: a null message or one that holds this list is not recorded,
    // and the answer is still 0.
    Add(message);
    return 0;
}
