#pragma once
// The framework's ordered, persistable list of messages (class id 0x80000003). It is the inner list of
// every block message (created aggregated by its class object), the base of macros, and a message
// handler that records every message it is offered. It holds one reference to each message, never
// holds null and never holds itself, directly or through inner lists.
//
// Stored form: u8 version 1, u32 count, u32 check word (the two's complement of the count), then each
// message as a persistable object of the stream.

#include "platform/com/PolyObject.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IMessageContainer.h"

class MessageContainer : public ComAggregate<IMessageContainer, IPersistObject, IMessageHandler>
{
public:
    // A null outer makes a stand-alone list.
    explicit MessageContainer(IUnknown *outer);

    // IMessageContainer. The enumerator holds a reference on the list (through its controller), so
    // the list outlives every enumerator over it. Add and Insert refuse (E_FAIL) a message that is
    // this list's block or holds it among its inner messages: a list never holds itself.
    HRESULT EnumMessages(IEnumMessages **out) override;
    HRESULT Add(IMessage *message) override;
    HRESULT Insert(DWORD index, IMessage *message) override;
    HRESULT RemoveAll() override;
    HRESULT CopyAggregated(IUnknown **out, IUnknown *outer) override;
    HRESULT Copy(IMessageContainer **out) override;
    HRESULT GetCount(DWORD *count) override;
    HRESULT GetAt(DWORD index, IMessage **out) override;
    HRESULT RemoveAt(DWORD index) override;

    // IPersistObject. Load answers ZAF_E_LIST_VERSION for a version other than 1, E_FAIL for a count
    // that its check word does not match, and otherwise the first failed read; on any failure the list
    // keeps the messages it had. Lists nested deeper than kMaxNesting inside each other are refused.
    HRESULT Load(IBinInStream *stream) override;
    // The first failed write, else the stream's status.
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // IMessageHandler: HandleMessage appends the message and answers 0, so the message goes on; the
    // chain operations answer E_NOTIMPL.
    LONG HandleMessage(IMessage *message) override;
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }

    // How deep lists may nest in a stream (through block messages).
    static constexpr unsigned kMaxNesting = 128;

protected:
    const InterfaceArray<IMessage> &Messages() const { return mMessages; }
    // Replaces the messages by clones of the source's messages; on failure the list is unchanged.
    HRESULT CopyMessagesFrom(const MessageContainer &source);

private:
    bool wouldHoldItself(IMessage *message) const;

    InterfaceArray<IMessage> mMessages{32};
};

// The class object of class id 0x80000003: it makes lists only aggregated into an outer object.
using MessageContainerClass = ZAFAggregatableClass<MessageContainer>;
