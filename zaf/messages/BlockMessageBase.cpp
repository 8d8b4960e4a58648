/*
 * Joins an id message with an aggregated message list so that both answer as one object.
 * Construction creates or copies the list with the block as its outer object, and QueryMore asks
 * the list before the id message. Load and Save pass the id part and then the list through the
 * same stream, so both must keep that order.
 */
#include "zaf/messages/BlockMessageBase.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMessageContainer.h"

BlockMessageBase::BlockMessageBase(ZAFId id, DWORD flags) : ZAFIdMessage(id, flags, 0, 0, nullptr)
{
    SetDiagnosticName("BlockMessage");
    COMPtr<IGenericClassObject> lists;
    if (SUCCEEDED(GetZAFClassObject(ZafClass::MessageList, IGenericClassObject::iid, lists.putVoid())) &&
        lists)
    {
        // Aggregation demands IID_IUnknown here. The pointer is the list's own identity, not
        // counted on the block, so holding it makes no reference cycle.
        if (FAILED(lists->CreateInstance(static_cast<IMessage *>(this), IID_IUnknown,
                                         reinterpret_cast<void **>(&mInnerList))))
            mInnerList = nullptr;
    }
}

BlockMessageBase::BlockMessageBase(const BlockMessageBase &source) : ZAFIdMessage(source)
{
    if (COMPtr<IMessageContainer> list = source.listFace<IMessageContainer>())
    {
        // A failed copy leaves the new block without a list, and its Load and Save then answer
        // E_FAIL.
        if (FAILED(list->CopyAggregated(&mInnerList, static_cast<IMessage *>(this))))
            mInnerList = nullptr;
    }
}

BlockMessageBase::~BlockMessageBase()
{
    if (mInnerList)
        mInnerList->Release();
}

template <class I> COMPtr<I> BlockMessageBase::listFace() const
{
    COMPtr<I> face;
    if (mInnerList && FAILED(mInnerList->QueryInterface(I::iid, face.putVoid())))
        face.reset();
    return face;
}

HRESULT BlockMessageBase::QueryMore(REFIID iid, void **out)
{
    // The list's own IUnknown is its non-delegating one, never asked here: the block's identity stays
    // the block's.
    if (mInnerList && SUCCEEDED(mInnerList->QueryInterface(iid, out)))
        return S_OK;
    *out = nullptr;
    return ZAFIdMessage::QueryMore(iid, out);
}

HRESULT BlockMessageBase::Load(IBinInStream *stream)
{
    // The id part takes effect before the list loads and is not rolled back when the list fails.
    HRESULT hr = ZAFIdMessage::Load(stream);
    if (FAILED(hr))
        return hr;
    // The list's face holds a reference on the block while the list loads.
    COMPtr<IPersistObject> list = listFace<IPersistObject>();
    if (!list)
        return E_FAIL;
    return list->Load(stream);
}

HRESULT BlockMessageBase::Save(IBinOutStream *stream)
{
    HRESULT hr = ZAFIdMessage::Save(stream);
    if (FAILED(hr))
        return hr;
    COMPtr<IPersistObject> list = listFace<IPersistObject>();
    if (!list)
        return E_FAIL;
    return list->Save(stream);
}
