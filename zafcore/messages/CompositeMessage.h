#pragma once
// The framework's composite message (class id 0x80000018): a block message with a second framework
// id, and its class object.
//
// Stored form: u32 version (written 1, not checked when read), the block's form, then the second id.

#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IMessageClass.h"
#include "zaf/messages/BlockMessageBase.h"

class CompositeMessage final : public BlockMessageBase
{
public:
    // A new composite message with an empty inner list, with one reference; E_FAIL when the framework
    // cannot make the list.
    static HRESULT Create(ZAFId id, DWORD flags, ZAFId secondId, IMessage **out);

    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    ZAFIdMessage *Duplicate() const override;
    ClassId GetStaticClassId() const override { return ZafClass::CompositeMessage; }

    ZAFId SecondId() const { return mSecondId; }

private:
    CompositeMessage(ZAFId id, DWORD flags, ZAFId secondId) : BlockMessageBase(id, flags), mSecondId(secondId)
    {
    }
    CompositeMessage(const CompositeMessage &source) = default;
    ~CompositeMessage() override = default;

    ZAFId mSecondId;
};

// The class object of composite messages. There is one, made on first use and never freed; its
// reference count only counts.
class CompositeMessageClass final : public ZAFClassObjectBase<ICompositeMessageClass, ComUnownedCount>
{
public:
    static CompositeMessageClass &Instance();

    // Messages are made by CreateCompositeMessage or read from streams.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // A message that loads itself; the load's failure is answered and no message is made.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;
    HRESULT CreateCompositeMessage(ZAFId id, DWORD flags, ZAFId secondId, IMessage **out) override;

private:
    CompositeMessageClass() : ZAFClassObjectBase(ZafClass::CompositeMessage, "CompositeMessage") {}
    ~CompositeMessageClass() override = default;
};
