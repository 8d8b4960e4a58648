/*
 * Implements the base message: an id and flags with an optional settings key and view target. The
 * flag bits decide which interfaces QueryMore hands out, whether the view target is stored and
 * whether a settings key is reported. Load and Save mirror each other field by field, so a change
 * to one needs the same change to the other. Subclasses supply the copy that Clone hands out, and
 * their Dump provides the text for GetMessageText.
 */
#include "zaf/messages/ZAFIdMessage.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IBinStream.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {
constexpr WORD kStoredVersion = 1;
} // namespace

ZAFIdMessage::ZAFIdMessage(ZAFId id, DWORD flags, ZAFId viewId, DWORD viewValue, IUnknown *settingsKey)
    : mId(id), mFlags(flags), mSettingsKey(settingsKey), mViewId(viewId), mViewValue(viewValue),
      mKeyFace(*this)
{
    // Bits are only added: flags 0 with a view id and a key become 0x60, while 0x40 passed in with
    // view id 0 stays set.
    if (viewId)
        mFlags |= MsgFlag::ViewSpecific;
    if (settingsKey)
        mFlags |= MsgFlag::Setting;
    SetDiagnosticName("ZAFIdMessage");
}

// The key face is bound to the new message, not copied, because it reads the id and flags through
// its owner reference.
ZAFIdMessage::ZAFIdMessage(const ZAFIdMessage &source)
    : mId(source.mId), mFlags(source.mFlags), mSender(source.mSender), mSettingsKey(source.mSettingsKey),
      mViewId(source.mViewId), mViewValue(source.mViewValue), mKeyFace(*this)
{
    SetDiagnosticName(source.DiagnosticName());
}

ZAFIdMessage::~ZAFIdMessage() = default;

HRESULT ZAFIdMessage::QueryMore(REFIID iid, void **out)
{
    if (carriesSetting() && iid == ISettingsMessage::iid)
        return HandOut(static_cast<IMessage *>(this), out);
    if (carriesSetting() && iid == ISettingsRegistrarKey::iid)
        return HandOut(static_cast<ISettingsRegistrarKey *>(&mKeyFace), out);
    if (carriesSetting() && !mSettingsKey && iid == ISettingsRegistrarKey_PersistID::iid)
        return HandOut(static_cast<ISettingsRegistrarKey_PersistID *>(&mKeyFace), out);
    if ((mFlags & MsgFlag::ViewSpecific) && iid == IViewSpecificMessage::iid)
        return HandOut(static_cast<IViewSpecificMessage *>(this), out);
    return E_NOINTERFACE;
}

HRESULT ZAFIdMessage::GetMessageText(char *buffer, DWORD *length)
{
    if (!length)
        return E_POINTER;
    std::ostringstream text;
    Dump(text);
    const std::string written = text.str();
    // The length must leave room for the terminator: id 0x1f gives "Id: 0x1f " with 9 characters,
    // so a length of 9 fails and 10 succeeds. On S_FALSE the length handed back is 9, without the
    // terminator.
    if (!buffer || *length <= written.size())
    {
        if (buffer && *length > 0)
            buffer[0] = '\0';
        *length = static_cast<DWORD>(written.size());
        return S_FALSE;
    }
    std::memcpy(buffer, written.c_str(), written.size() + 1);
    return S_OK;
}

HRESULT ZAFIdMessage::SetId(ZAFId id)
{
    mId = id;
    return S_OK;
}

HRESULT ZAFIdMessage::SetFlags(DWORD bits)
{
    // Bits can be added here but not cleared; Load replaces the whole set.
    mFlags |= bits;
    return S_OK;
}

HRESULT ZAFIdMessage::EditData(HWND, IUnknown *, void *)
{
    return E_NOTIMPL;
}

HRESULT ZAFIdMessage::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    WORD version = 0;
    HRESULT hr = stream->ReadUInt16(&version);
    if (FAILED(hr))
        return hr;
    if (version > kStoredVersion)
        return ZAF_E_MESSAGE_VERSION;
    ZAFId id = 0;
    DWORD flags = 0;
    // Without flag 0x40 in the stream, the message keeps its present view target.
    ZAFId viewId = mViewId;
    DWORD viewValue = mViewValue;
    stream->ReadId(&id);
    stream->ReadUInt32(&flags);
    if (flags & MsgFlag::ViewSpecific)
    {
        stream->ReadId(&viewId);
        stream->ReadUInt32(&viewValue);
    }
    // The id reads answer S_OK whatever happened; the stream's state tells.
    if (FAILED(hr = stream->GetStatus()))
        return hr;
    COMPtr<IUnknown> key;
    if (FAILED(hr = stream->ReadObject(ISettingsRegistrarKey::iid, key.putVoid())))
        return hr;
    // The locals are committed together here; assigning a member earlier would let a failed read
    // leave a half-loaded message.
    mId = id;
    mFlags = flags;
    mViewId = viewId;
    mViewValue = viewValue;
    mSettingsKey = key;
    return S_OK;
}

HRESULT ZAFIdMessage::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    stream->WriteUInt16(kStoredVersion);
    stream->WriteId(mId);
    stream->WriteUInt32(mFlags);
    if (mFlags & MsgFlag::ViewSpecific)
    {
        stream->WriteId(mViewId);
        stream->WriteUInt32(mViewValue);
    }
    const HRESULT hr = stream->WriteObject(mSettingsKey.get());
    if (FAILED(hr))
        return hr;
    // The single writes go unchecked, so the stream's state is asked once at the end.
    return stream->GetStatus();
}

HRESULT ZAFIdMessage::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = GetStaticClassId();
    return S_OK;
}

HRESULT ZAFIdMessage::GetId(ZAFId *id)
{
    if (!id)
        return E_POINTER;
    *id = mId;
    return S_OK;
}

HRESULT ZAFIdMessage::GetFlags(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = mFlags;
    return S_OK;
}

HRESULT ZAFIdMessage::Clone(IMessage **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    ZAFIdMessage *copy = Duplicate();
    if (!copy)
        return E_OUTOFMEMORY;
    *out = static_cast<IMessage *>(copy);
    // Duplicate answers an object with a count of zero, so this is the caller's first reference.
    copy->AddRef();
    return S_OK;
}

HRESULT ZAFIdMessage::GetData(void **data)
{
    if (!data)
        return E_POINTER;
    *data = nullptr;
    return E_NOTIMPL;
}

HRESULT ZAFIdMessage::SetSender(IMessageHandler *sender)
{
    mSender = sender;
    return S_OK;
}

// Pointers are compared, so a null sender matches a message whose sender was never set.
HRESULT ZAFIdMessage::IsFromSender(IMessageHandler *sender, SHORT *answer)
{
    if (!answer)
        return E_POINTER;
    *answer = sender == mSender ? -1 : 0;
    return S_OK;
}

HRESULT ZAFIdMessage::Describe(ORX::String *text)
{
    if (!text)
        return E_POINTER;
    *text = "Message id: " + IdText();
    return S_OK;
}

HRESULT ZAFIdMessage::GetSettingsKey(IUnknown **key)
{
    if (!key)
        return E_POINTER;
    *key = nullptr;
    // Carrying no setting is not an error: the answer is S_OK with a null key, so callers must
    // test the pointer.
    if (!carriesSetting())
        return S_OK;
    *key = mSettingsKey ? mSettingsKey.get() : static_cast<ISettingsRegistrarKey *>(&mKeyFace);
    (*key)->AddRef();
    return S_OK;
}

HRESULT ZAFIdMessage::GetViewTarget(DWORD *viewId, DWORD *viewValue)
{
    if (!viewId || !viewValue)
        return E_POINTER;
    *viewId = mViewId;
    *viewValue = mViewValue;
    return S_OK;
}

void ZAFIdMessage::Dump(std::ostream &text) const
{
    char id[16];
    std::snprintf(id, sizeof id, "%x", static_cast<unsigned>(mId));
    text << "Id: 0x" << id << ' ';
}

ORX::String ZAFIdMessage::IdText() const
{
    ORX::String text;
    IDynamicIdFactory *ids = GetDynamicIdFactory();
    if (ids && SUCCEEDED(ids->GetIdText(mId, &text)))
        return text;
    // Reached when there is no factory or it fails: id 0x80000003 then gives "0x80000003". Prefix,
    // eight digits and terminator take 11 of the 16 bytes.
    char number[16];
    std::snprintf(number, sizeof number, "0x%x", static_cast<unsigned>(mId));
    return ORX::String(number);
}

ZAFIdMessage::KeyFace::KeyFace(ZAFIdMessage &owner) : ComPart(static_cast<IMessage *>(&owner)), mOwner(owner)
{
}

HRESULT ZAFIdMessage::KeyFace::GetKind(LONG *kind)
{
    if (!kind)
        return E_POINTER;
    // A face handed out earlier can outlive the flag, since Load may store flags without 0x20, so
    // the flag is checked again here.
    if (!mOwner.carriesSetting())
        return E_FAIL;
    *kind = 1;
    return S_OK;
}

HRESULT ZAFIdMessage::KeyFace::GetDescription(IAutoORXString *text)
{
    if (!text)
        return E_POINTER;
    if (!mOwner.carriesSetting())
        return E_FAIL;
    *text = "ZAFId: " + mOwner.IdText();
    return S_OK;
}

// Unlike the other methods of this face, this one answers without flag 0x20 too.
HRESULT ZAFIdMessage::KeyFace::GetCategory(DWORD *category)
{
    if (!category)
        return E_POINTER;
    *category = 0;
    return S_OK;
}

HRESULT ZAFIdMessage::KeyFace::GetId(ZAFId *id)
{
    if (!id)
        return E_POINTER;
    if (!mOwner.carriesSetting())
        return E_FAIL;
    *id = mOwner.mId;
    return S_OK;
}
