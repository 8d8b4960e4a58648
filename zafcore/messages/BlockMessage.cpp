#include "zafcore/messages/BlockMessage.h"

HRESULT BlockMessage::Create(ZAFId id, DWORD flags, IMessage **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IMessage> block(new BlockMessage(id, flags));
    if (!static_cast<BlockMessage *>(block.get())->InnerList())
        return E_FAIL;
    *out = block.detach();
    return S_OK;
}

ZAFIdMessage *BlockMessage::Duplicate() const
{
    auto *copy = new BlockMessage(*this);
    if (copy->InnerList())
        return copy;
    // Nothing holds the copy yet: one reference and its release destroy it.
    copy->AddRef();
    copy->Release();
    return nullptr;
}
