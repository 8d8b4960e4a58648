/*
 * Builds the settings keys, copies their fields out to callers, and reads and writes their
 * persisted form. The shared base does the common part of loading and saving (null check, leading
 * words, category, final status) and calls the kind's LoadFields or SaveFields in between, so a
 * kind deals only with its own fields. Field errors are not reported one by one: they surface
 * through the stream status that the base checks last. A key accepts at most one load, and none if
 * it was made with its fields.
 */
#include "zafcore/settings/SettingsRegistrarKeys.h"

#include "zaf/client/FrameworkServices.h"

#include <cstdio>

namespace {
// The framework's text form of an id; empty when the framework cannot be reached.
ORX::String IdText(ZAFId id)
{
    // Stays empty when there is no id factory, so descriptions still work and merely lack the id
    // part.
    ORX::String text;
    if (IDynamicIdFactory *ids = GetDynamicIdFactory())
        ids->GetIdText(id, &text);
    return text;
}

// "0x" and the number in lower-case hexadecimal digits.
ORX::String HexNumber(DWORD number)
{
    // The longest result, "0xffffffff", takes 10 characters and a terminator, so 16 is enough.
    // Digits are not padded: 255 gives "0xff" and 0 gives "0x0".
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%x", static_cast<unsigned>(number));
    return ORX::String(digits);
}

DWORD ReadNumber(IBinInStream *stream)
{
    // Zeroed first, so a read that fails without storing anything yields 0 and not an
    // indeterminate value; LoadKey finds the failure in the stream status.
    DWORD value = 0;
    stream->ReadUInt32(&value);
    return value;
}

ZAFId ReadFrameworkId(IBinInStream *stream)
{
    ZAFId id = 0;
    stream->ReadId(&id);
    return id;
}
} // namespace

SRKeyBase::SRKeyBase(WORD category, bool sealed, const char *diagnosticName)
    : mCategory(category), mSealed(sealed)
{
    SetDiagnosticName(ORX::String(diagnosticName));
}

ULONG SRKeyBase::ReleaseReference()
{
    // Kept in a local because mRefs no longer exists once the key is deleted. With one reference
    // left this gives 0, the count jumps to 0x40000000, and an AddRef and Release pair during
    // destruction moves it to 0x40000001 and back, never to 0.
    const ULONG left = --mRefs;
    if (left == 0)
    {
        // References taken and dropped while the key is destroyed must not destroy it again.
        mRefs = kDestroying;
        // Requires a key allocated with new. The virtual destructor makes this base call destroy
        // the whole kind, including its text.
        delete this;
    }
    return left;
}

HRESULT SRKeyBase::LoadKey(IBinInStream *stream)
{
    // Tested before sealing, so a call with a null stream does not use up the key's single load.
    if (!stream)
        return E_POINTER;
    if (mSealed)
        return E_FAIL;
    // Set before anything is read: a load that fails midway leaves the key sealed with whatever it
    // read, and a second attempt gets E_FAIL. A new try needs a new key.
    mSealed = true;
    // Reading starts at the third word SaveKey writes. For a kind 3 key the sequence is 1, 3, 0,
    // category, id, number, and the 1 and 3 must already be consumed. The value is discarded but
    // must be read to keep the stream aligned.
    ReadNumber(stream); // reserved
    stream->ReadDynamicId(&mCategory);
    LoadFields(stream);
    return stream->GetStatus() == S_OK ? S_OK : E_FAIL;
}

HRESULT SRKeyBase::SaveKey(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    stream->WriteUInt32(kFormat);
    // Comes from the kind's override, and stands before the fields so that a reader can choose the
    // class that understands them.
    stream->WriteUInt32(static_cast<DWORD>(Kind()));
    stream->WriteUInt32(0); // reserved
    stream->WriteDynamicId(mCategory);
    SaveFields(stream);
    return stream->GetStatus() == S_OK ? S_OK : E_FAIL;
}

// Category 0 is a placeholder that LoadKey overwrites; unsealed, the key can still take its one
// load.
SettingsRegistrarKey_PersistID::SettingsRegistrarKey_PersistID()
    : SRKey(0, false, "SettingsRegistrarKey_PersistID")
{
}

SettingsRegistrarKey_PersistID::SettingsRegistrarKey_PersistID(ZAFId id, WORD category)
    : SRKey(category, true, "SettingsRegistrarKey_PersistID"), mId(id)
{
}

HRESULT SettingsRegistrarKey_PersistID::GetId(ZAFId *id)
{
    if (!id)
        return E_POINTER;
    *id = mId;
    return S_OK;
}

ORX::String SettingsRegistrarKey_PersistID::Describe() const
{
    return "ZAFId: " + IdText(mId);
}

void SettingsRegistrarKey_PersistID::LoadFields(IBinInStream *stream)
{
    mId = ReadFrameworkId(stream);
}

void SettingsRegistrarKey_PersistID::SaveFields(IBinOutStream *stream)
{
    stream->WriteId(mId);
}

RegistrarString::RegistrarString() : SRKey(0, false, "RegistrarString") {}

RegistrarString::RegistrarString(const ORX::String &text, WORD category)
    : SRKey(category, true, "RegistrarString"), mText(text)
{
}

HRESULT RegistrarString::GetString(IAutoORXString *text)
{
    if (!text)
        return E_POINTER;
    *text = mText;
    return S_OK;
}

ORX::String RegistrarString::Describe() const
{
    return "String: " + mText;
}

void RegistrarString::LoadFields(IBinInStream *stream)
{
    // The result is not looked at here; LoadKey judges the read by the stream status.
    stream->ReadString(&mText);
}

void RegistrarString::SaveFields(IBinOutStream *stream)
{
    stream->WriteString(&mText);
}

SettingsRegistrarKey_PersistIDAndUint32::SettingsRegistrarKey_PersistIDAndUint32()
    : SRKey(0, false, "SettingsRegistrarKey_PersistIDAndUint32")
{
}

SettingsRegistrarKey_PersistIDAndUint32::SettingsRegistrarKey_PersistIDAndUint32(ZAFId id, DWORD number,
                                                                                 WORD category)
    : SRKey(category, true, "SettingsRegistrarKey_PersistIDAndUint32"), mId(id), mNumber(number)
{
}

HRESULT SettingsRegistrarKey_PersistIDAndUint32::GetId(ZAFId *id)
{
    if (!id)
        return E_POINTER;
    *id = mId;
    return S_OK;
}

HRESULT SettingsRegistrarKey_PersistIDAndUint32::GetUint32Part(DWORD *number)
{
    if (!number)
        return E_POINTER;
    *number = mNumber;
    return S_OK;
}

ORX::String SettingsRegistrarKey_PersistIDAndUint32::Describe() const
{
    return "ZAFId, uint32: " + IdText(mId) + HexNumber(mNumber);
}

void SettingsRegistrarKey_PersistIDAndUint32::LoadFields(IBinInStream *stream)
{
    mId = ReadFrameworkId(stream);
    mNumber = ReadNumber(stream);
}

void SettingsRegistrarKey_PersistIDAndUint32::SaveFields(IBinOutStream *stream)
{
    stream->WriteId(mId);
    stream->WriteUInt32(mNumber);
}

SettingsRegistrarKey_PersistIDPersistIDAndUint32::SettingsRegistrarKey_PersistIDPersistIDAndUint32()
    : SRKey(0, false, "SettingsRegistrarKey_PersistIDPersistIDAndUint32")
{
}

SettingsRegistrarKey_PersistIDPersistIDAndUint32::SettingsRegistrarKey_PersistIDPersistIDAndUint32(
    ZAFId first, ZAFId second, DWORD number, WORD category)
    : SRKey(category, true, "SettingsRegistrarKey_PersistIDPersistIDAndUint32"), mFirst(first),
      mSecond(second), mNumber(number)
{
}

HRESULT SettingsRegistrarKey_PersistIDPersistIDAndUint32::GetParts(ZAFId *first, ZAFId *second, DWORD *number)
{
    // All three pointers are checked before the first write, so a refused call leaves every output
    // untouched.
    if (!first || !second || !number)
        return E_POINTER;
    *first = mFirst;
    *second = mSecond;
    *number = mNumber;
    return S_OK;
}

ORX::String SettingsRegistrarKey_PersistIDPersistIDAndUint32::Describe() const
{
    return "ZAFId, ZAFId, uint32: " + IdText(mFirst) + ", " + IdText(mSecond) + ", " + HexNumber(mNumber);
}

void SettingsRegistrarKey_PersistIDPersistIDAndUint32::LoadFields(IBinInStream *stream)
{
    // Must mirror the order in SaveFields. Both ids have the same type, so swapping them would
    // load without an error and give a different key.
    mFirst = ReadFrameworkId(stream);
    mSecond = ReadFrameworkId(stream);
    mNumber = ReadNumber(stream);
}

void SettingsRegistrarKey_PersistIDPersistIDAndUint32::SaveFields(IBinOutStream *stream)
{
    stream->WriteId(mFirst);
    stream->WriteId(mSecond);
    stream->WriteUInt32(mNumber);
}

SettingsRegistrarKey_PersistIDAndString::SettingsRegistrarKey_PersistIDAndString()
    : SRKey(0, false, "SettingsRegistrarKey_PersistIDAndString")
{
}

SettingsRegistrarKey_PersistIDAndString::SettingsRegistrarKey_PersistIDAndString(ZAFId id,
                                                                                 const ORX::String &text,
                                                                                 WORD category)
    : SRKey(category, true, "SettingsRegistrarKey_PersistIDAndString"), mId(id), mText(text)
{
}

HRESULT SettingsRegistrarKey_PersistIDAndString::GetParts(ZAFId *id, IAutoORXString *text)
{
    if (!id || !text)
        return E_POINTER;
    *id = mId;
    *text = mText;
    return S_OK;
}

ORX::String SettingsRegistrarKey_PersistIDAndString::Describe() const
{
    return "ZAFId, String: " + IdText(mId) + ", " + mText;
}

void SettingsRegistrarKey_PersistIDAndString::LoadFields(IBinInStream *stream)
{
    mId = ReadFrameworkId(stream);
    stream->ReadString(&mText);
}

void SettingsRegistrarKey_PersistIDAndString::SaveFields(IBinOutStream *stream)
{
    stream->WriteId(mId);
    stream->WriteString(&mText);
}
