/*
 * Adds a binary record to an id message and leaves describing and editing it to an editor that the
 * host registers. Save writes a version and the record's stored size, then the base message, then
 * the record. CreateFromStream reads the two leading words itself and uses the size to check the
 * record; loadParts reads the rest. Load goes directly to loadParts, so it starts at the base
 * message and sets no real limit on the record.
 */
#include "zafcore/messages/StandardMessage.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IStandardMsgEditor.h"

namespace {
constexpr DWORD kStandardVersion = 1;

// The host's message editor, asked for on each use: the host registers it late and revokes it early.
COMPtr<IStandardMsgEditor> messageEditor()
{
    // The result is null while no editor is registered, so each caller tests it before use.
    COMPtr<IStandardMsgEditor> editor;
    if (FAILED(GetZAFClassObject(ZafClass::MessageEditor, IStandardMsgEditor::iid, editor.putVoid())))
        editor.reset();
    return editor;
}
} // namespace

StandardMessage::StandardMessage(ZAFId id, DWORD flags, ZAFId viewId, DWORD viewValue, IUnknown *settingsKey,
                                 BinStruct record)
    : ZAFIdMessage(id, flags, viewId, viewValue, settingsKey), mRecord(std::move(record))
{
    SetDiagnosticName("StandardMessage");
}

COMPtr<IMessage> StandardMessage::Create(ZAFId id, DWORD flags, ZAFId viewId, DWORD viewValue,
                                         IUnknown *settingsKey, BinStruct record)
{
    return COMPtr<IMessage>(
        new StandardMessage(id, flags, viewId, viewValue, settingsKey, std::move(record)));
}

HRESULT StandardMessage::CreateFromStream(IBinInStream *stream, IMessage **out)
{
    if (!stream || !out)
        return E_POINTER;
    *out = nullptr;
    DWORD version = 0;
    DWORD dataSize = 0;
    stream->ReadUInt32(&version);
    HRESULT hr = stream->ReadUInt32(&dataSize);
    if (FAILED(hr))
        return hr;
    if (version > kStandardVersion)
        return ZAF_E_MESSAGE_VERSION;
    // Starts as a blank message that loadParts fills. The pointer owns it, so a failed load
    // releases it, and the cast below holds because Create makes nothing but a StandardMessage.
    COMPtr<IMessage> message = Create(0, 0, 0, 0, nullptr, BinStruct());
    auto *standard = static_cast<StandardMessage *>(message.get());
    if (FAILED(hr = standard->loadParts(stream, dataSize)))
        return hr;
    // The size first limits the read and must then match exactly: a header that says 40 with a
    // record that stores 36 is refused.
    if (standard->mRecord.GetStoredSize() != dataSize)
        return E_FAIL;
    *out = message.detach();
    return S_OK;
}

HRESULT StandardMessage::loadParts(IBinInStream *stream, DWORD maxStoredSize)
{
    HRESULT hr = ZAFIdMessage::Load(stream);
    if (FAILED(hr))
        return hr;
    // Read into a local, so a record that fails to load leaves mRecord as it was.
    BinStruct record;
    if (FAILED(hr = record.Read(stream, maxStoredSize)))
        return hr;
    mRecord = std::move(record);
    return S_OK;
}

HRESULT StandardMessage::Load(IBinInStream *stream)
{
    return loadParts(stream, 0xFFFFFFFF);
}

HRESULT StandardMessage::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    stream->WriteUInt32(kStandardVersion);
    HRESULT hr = stream->WriteUInt32(mRecord.GetStoredSize());
    if (FAILED(hr) || FAILED(hr = ZAFIdMessage::Save(stream)))
        return hr;
    return mRecord.Write(stream);
}

HRESULT StandardMessage::GetData(void **data)
{
    if (!data)
        return E_POINTER;
    *data = mRecord.Data();
    return S_OK;
}

HRESULT StandardMessage::Describe(ORX::String *text)
{
    if (!text)
        return E_POINTER;
    *text = ORX::String();
    // Without an editor the caller gets S_FALSE and an empty text; the fallback to the id applies
    // only when an editor exists but gives no text.
    COMPtr<IStandardMsgEditor> editor = messageEditor();
    if (!editor)
        return S_FALSE;
    // A step that no module named reads as its id, so that a list of steps never shows an empty row.
    if (editor->GetMessageText(Id(), mRecord.Data(), text) != S_OK || text->empty())
        return ZAFIdMessage::Describe(text);
    return S_OK;
}

HRESULT StandardMessage::EditData(HWND parent, IUnknown *factory, void *)
{
    COMPtr<IStandardMsgEditor> editor = messageEditor();
    if (!editor)
        return S_FALSE;
    // The adjuster factory's face, handed on as the editor expects it; null when there is none.
    COMPtr<IUnknown> adjusters;
    if (factory && FAILED(factory->QueryInterface(IID_IAdjusterFactory, adjusters.putVoid())))
        adjusters.reset();
    ZAFId id = 0;
    GetId(&id);
    // The cast is valid because the pointer came from a query for IID_IAdjusterFactory and is
    // merely stored as IUnknown. The editor's own answer is not passed on: S_OK says only that
    // there was an editor to call.
    editor->EditMessage(parent, reinterpret_cast<IAdjusterFactory *>(adjusters.get()), id, mRecord.Data());
    return S_OK;
}

void StandardMessage::Dump(std::ostream &text) const
{
    ZAFIdMessage::Dump(text);
    text << "Data: ";
    mRecord.Dump(text);
}

ZAFIdMessage *StandardMessage::Duplicate() const
{
    // The copy constructor takes the base part and the record along, so neither has to be listed
    // here.
    return new StandardMessage(*this);
}
