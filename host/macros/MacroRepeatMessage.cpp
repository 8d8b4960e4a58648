/*
 * Makes, copies and stores a block message that carries a repeat count. Every way of making one
 * ends in a check that the inner list exists, so callers get either a complete message or a
 * failure. The class object builds on CreateEmpty: CreateInstance hands the empty message out,
 * while CreateFromStream fills it through Load first.
 */
#include "host/macros/MacroRepeatMessage.h"

#include "zaf/client/ZAFClassObject.h"
#include "zaf/interfaces/IBinStream.h"

namespace {
RegisterClassObject<MacroRepeatMessageClass> sRepeatMessageClass;

HRESULT handOutNew(MacroRepeatMessage *made, IMessage **out)
{
    // A new message starts without references. This one destroys it on the failure path and passes
    // to the caller on success.
    COMPtr<IMessage> message(made);
    if (!made->InnerList())
        return E_FAIL;
    *out = message.detach();
    return S_OK;
}
} // namespace

MacroRepeatMessage::MacroRepeatMessage(ZAFId id, DWORD count) : BlockMessageBase(id, 0), mCount(count)
{
    SetDiagnosticName("MacroRepeatMessage");
}

HRESULT MacroRepeatMessage::Create(DWORD count, IMessage **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The count is taken as given, 0 included.
    return handOutNew(new MacroRepeatMessage(kMacroRepeatMessageId, count), out);
}

HRESULT MacroRepeatMessage::CreateEmpty(IMessage **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return handOutNew(new MacroRepeatMessage(0, 0), out);
}

HRESULT MacroRepeatMessage::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = BlockMessageBase::Load(stream);
    if (FAILED(hr))
        return hr;
    // Read into a local, so that a failed read leaves mCount as it was. The block part has been
    // loaded by then.
    DWORD count = 0;
    if (FAILED(hr = stream->ReadUInt32(&count)))
        return hr;
    mCount = count;
    return S_OK;
}

HRESULT MacroRepeatMessage::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // The block part must come first, as Load reads in the same order.
    HRESULT hr = BlockMessageBase::Save(stream);
    if (FAILED(hr))
        return hr;
    return stream->WriteUInt32(mCount);
}

ZAFIdMessage *MacroRepeatMessage::Duplicate() const
{
    // The copy is returned without a reference, so the caller has to take the first one.
    auto *copy = new MacroRepeatMessage(*this);
    if (copy->InnerList())
        return copy;
    // Nothing holds the copy yet: one reference and its release destroy it.
    copy->AddRef();
    copy->Release();
    return nullptr;
}

HRESULT MacroRepeatMessageClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = kMacroRepeatMessageClassId;
    return S_OK;
}

HRESULT MacroRepeatMessageClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT MacroRepeatMessageClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("class MacroRepeatMessage");
    return S_OK;
}

HRESULT MacroRepeatMessageClass::CreateInstance(IUnknown *outer, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return E_FAIL;
    COMPtr<IMessage> message;
    const HRESULT hr = MacroRepeatMessage::CreateEmpty(message.put());
    if (FAILED(hr))
        return hr;
    // The query takes the caller's reference. When the interface is not supported, the local one
    // was the last and the message goes away.
    return message->QueryInterface(iid, out);
}

HRESULT MacroRepeatMessageClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IMessage> message;
    HRESULT hr = MacroRepeatMessage::CreateEmpty(message.put());
    // A null stream is refused by Load with E_POINTER, and the half-made message is released on
    // return.
    if (SUCCEEDED(hr))
        hr = message->Load(stream);
    if (FAILED(hr))
        return hr;
    *out = message.detach();
    return S_OK;
}
