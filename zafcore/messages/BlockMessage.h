#pragma once
// The framework's block message (class id 0x80000005): a message that owns an ordered list of inner
// messages and adds nothing to its base.

#include "zaf/messages/BlockMessageBase.h"
#include "zafcore/messages/ZAFMessageClass.h"

class BlockMessage final : public BlockMessageBase
{
public:
    // A new block with that id and flags and an empty inner list, with one reference; E_FAIL when the
    // framework cannot make the list.
    static HRESULT Create(ZAFId id, DWORD flags, IMessage **out);

    // A copy whose inner list holds clones of this block's messages; null when the list could not be
    // copied.
    ZAFIdMessage *Duplicate() const override;
    ClassId GetStaticClassId() const override { return ZafClass::BlockMessage; }

private:
    BlockMessage(ZAFId id, DWORD flags) : BlockMessageBase(id, flags) {}
    BlockMessage(const BlockMessage &source) = default;
    ~BlockMessage() override = default;
};

using BlockMessageClass = ZAFMessageClass<BlockMessage>;
