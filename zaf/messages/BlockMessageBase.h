#pragma once
// A message that owns an ordered list of inner messages: a framework message list (class 0x80000003)
// created aggregated inside the block, so that the block answers IMessageContainer and its inner
// messages are read and changed through the block itself. The list lives and dies with the block.
//
// Stored form: the id message's form, then the inner list's own form.

#include "zaf/messages/ZAFIdMessage.h"

class BlockMessageBase : public ZAFIdMessage
{
public:
    // The id message part, then the inner list. A failing part is answered and the load stops there.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

    // The inner list's IUnknown (no reference added); null when the framework could not make one.
    IUnknown *InnerList() const { return mInnerList; }

protected:
    // An empty inner list is made through the framework's object factory.
    BlockMessageBase(ZAFId id, DWORD flags);
    // The source's id message part and a copy of its inner list holding clones of its messages.
    BlockMessageBase(const BlockMessageBase &source);
    ~BlockMessageBase() override;

    // The id message's own interfaces are the block's; any other is first asked of the inner list, then
    // answered as an id message answers it.
    HRESULT QueryMore(REFIID iid, void **out) override;

private:
    // The inner list's face for interface I, with one reference (held through the block).
    template <class I> COMPtr<I> listFace() const;

    // The inner list's non-delegating IUnknown, one reference.
    IUnknown *mInnerList = nullptr;
};
