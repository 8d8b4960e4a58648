/*
 * Extends a block message with a second id, and makes such messages from given values, from a
 * stream or by copying. In the stream a version word comes first, then the base's data, then the
 * second id, so Load and Save must keep that order. The class object's two working makers both go
 * through CompositeMessage::Create.
 */
#include "zafcore/messages/CompositeMessage.h"

#include "zaf/interfaces/IBinStream.h"

namespace {
constexpr DWORD kCompositeVersion = 1;
} // namespace

HRESULT CompositeMessage::Create(ZAFId id, DWORD flags, ZAFId secondId, IMessage **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IMessage> message(new CompositeMessage(id, flags, secondId));
    // A constructor cannot return an error, so a missing inner list is noticed here; the COMPtr
    // then releases the message.
    if (!static_cast<CompositeMessage *>(message.get())->InnerList())
        return E_FAIL;
    *out = message.detach();
    return S_OK;
}

HRESULT CompositeMessage::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    HRESULT hr = stream->ReadUInt32(&version);
    if (FAILED(hr) || FAILED(hr = BlockMessageBase::Load(stream)))
        return hr;
    ZAFId secondId = 0;
    stream->ReadId(&secondId);
    // The status covers the ReadId above. The member is set only afterwards, so a failed read
    // keeps the old second id, although the base part has been loaded by then.
    if (FAILED(hr = stream->GetStatus()))
        return hr;
    mSecondId = secondId;
    return S_OK;
}

HRESULT CompositeMessage::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = stream->WriteUInt32(kCompositeVersion);
    if (FAILED(hr) || FAILED(hr = BlockMessageBase::Save(stream)))
        return hr;
    stream->WriteId(mSecondId);
    return stream->GetStatus();
}

// The copy is returned without a reference, so the caller takes the first one and must be ready
// for null.
ZAFIdMessage *CompositeMessage::Duplicate() const
{
    auto *copy = new CompositeMessage(*this);
    if (copy->InnerList())
        return copy;
    // Nothing holds the copy yet: one reference and its release destroy it.
    copy->AddRef();
    copy->Release();
    return nullptr;
}

CompositeMessageClass &CompositeMessageClass::Instance()
{
    // Never destroyed, so that a registry released late in the process's exit still finds it.
    static CompositeMessageClass *const instance = new CompositeMessageClass;
    return *instance;
}

HRESULT CompositeMessageClass::CreateInstance(IUnknown *, REFIID, void **out)
{
    if (out)
        *out = nullptr;
    // Plain creation is refused; CreateCompositeMessage and CreateFromStream make the messages.
    return E_NOTIMPL;
}

HRESULT CompositeMessageClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IMessage> message;
    // The zeros only fill the arguments until Load has read the stream. If Load fails, the COMPtr
    // releases the message and the output stays null.
    HRESULT hr = CompositeMessage::Create(0, 0, 0, message.put());
    if (SUCCEEDED(hr))
        hr = message->Load(stream);
    if (FAILED(hr))
        return hr;
    *out = message.detach();
    return S_OK;
}

HRESULT CompositeMessageClass::CreateCompositeMessage(ZAFId id, DWORD flags, ZAFId secondId, IMessage **out)
{
    return CompositeMessage::Create(id, flags, secondId, out);
}
