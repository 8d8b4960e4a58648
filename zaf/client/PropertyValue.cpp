/*
 * Stores a typed value as raw bytes and leaves copying, destroying, streaming and dumping of the
 * payload to the BinStruct handler for its code. A code other than 0 enters the record only after
 * a handler was found for it, so later calls use the handler without a check. Empty and null
 * values own nothing and are never passed to Destroy. Moves hand the raw bytes over, copies go
 * through the handler.
 */
#include "zaf/client/PropertyValue.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr WORD kStoredVersion = 1;
const BYTE kZeroPayload[PropertyValue::kPayloadSize] = {};

// The payload starts 4 bytes into a byte array, so it may not be aligned for a double or a
// pointer; memcpy reads it at any address.
template <class T> T load(const BYTE *bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
} // namespace

PropertyValue::PropertyValue()
{
    makeEmpty();
}

PropertyValue::PropertyValue(DWORD code, const void *payload)
{
    makeEmpty();
    const BinStruct::TypeHandler *handler = BinStruct::HandlerOf(code);
    const BYTE *source = payload ? static_cast<const BYTE *>(payload) : kZeroPayload;
    // A blob begins with its length as a DWORD, which leaves 16 - 4 = 12 bytes for data: length 12
    // is kept, 13 gives the empty value.
    if (!handler || handler->FixedSize() > kPayloadSize ||
        (code == BinStruct::Blob && load<DWORD>(source) > kPayloadSize - sizeof(DWORD)))
        return;
    setTypeWord(code);
    handler->Copy(this->payload(), source);
}

PropertyValue PropertyValue::OfUInt32(DWORD value)
{
    return PropertyValue(BinStruct::UInt32, &value);
}
PropertyValue PropertyValue::OfInt32(LONG value)
{
    return PropertyValue(BinStruct::Int32, &value);
}
PropertyValue PropertyValue::OfDouble(double value)
{
    return PropertyValue(BinStruct::Double, &value);
}

PropertyValue PropertyValue::OfString(const ORX::String &text)
{
    // A string payload is a pointer to a String, so the handler is given the address of this local
    // pointer and copies the text behind it.
    const ORX::String *pointer = &text;
    return PropertyValue(BinStruct::String, &pointer);
}

PropertyValue PropertyValue::Null(DWORD code)
{
    PropertyValue value;
    if (BinStruct::HandlerOf(code))
    {
        value.setTypeWord(code | kNullFlag);
        std::memset(value.payload(), 0, kPayloadSize);
    }
    return value;
}

PropertyValue::PropertyValue(const PropertyValue &other)
{
    copyFrom(other);
}

PropertyValue::PropertyValue(PropertyValue &&other) noexcept
{
    std::memcpy(mRecord, other.mRecord, sizeof mRecord);
    // makeEmpty rather than Clear: the payload now belongs to this value, and Clear would destroy
    // it.
    other.makeEmpty();
}

PropertyValue &PropertyValue::operator=(const PropertyValue &other)
{
    if (this != &other)
    {
        // The copy is made before the old payload goes, in case it holds the same object.
        PropertyValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PropertyValue &PropertyValue::operator=(PropertyValue &&other) noexcept
{
    if (this != &other)
    {
        Clear();
        std::memcpy(mRecord, other.mRecord, sizeof mRecord);
        other.makeEmpty();
    }
    return *this;
}

PropertyValue::~PropertyValue()
{
    Clear();
}

void PropertyValue::Clear()
{
    if (const BinStruct::TypeHandler *handler = owningHandler())
        handler->Destroy(payload());
    makeEmpty();
}

DWORD PropertyValue::TypeWord() const
{
    return load<DWORD>(mRecord);
}

void PropertyValue::setTypeWord(DWORD typeWord)
{
    std::memcpy(mRecord, &typeWord, sizeof typeWord);
}

const BinStruct::TypeHandler *PropertyValue::owningHandler() const
{
    return IsNull() ? nullptr : BinStruct::HandlerOf(Code());
}

void PropertyValue::copyFrom(const PropertyValue &other)
{
    // The raw copy brings the type word and any bytes the handler does not write; the handler then
    // replaces borrowed pointers with owned ones.
    std::memcpy(mRecord, other.mRecord, sizeof mRecord);
    if (const BinStruct::TypeHandler *handler = other.owningHandler())
        handler->Copy(payload(), other.Payload());
}

void PropertyValue::makeEmpty()
{
    setTypeWord(BinStruct::None);
    std::memset(payload(), 0xFF, kPayloadSize);
}

HRESULT PropertyValue::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    stream->WriteUInt16(kStoredVersion);
    HRESULT hr = stream->WriteUInt32(TypeWord());
    if (SUCCEEDED(hr) && !IsEmpty())
        hr = BinStruct::HandlerOf(Code())->Write(IsNull() ? kZeroPayload : Payload(), stream);
    return FAILED(hr) ? hr : stream->GetStatus();
}

HRESULT PropertyValue::Read(const BinInStreamReader &context)
{
    IBinInStream *stream = context.Stream();
    if (!stream)
        return E_POINTER;
    WORD version = 0;
    DWORD typeWord = 0;
    stream->ReadUInt16(&version);
    HRESULT hr = stream->ReadUInt32(&typeWord);
    if (FAILED(hr))
        return hr;
    PropertyValue value;
    const DWORD code = typeWord & 0xFFFF;
    if (code != BinStruct::None)
    {
        const BinStruct::TypeHandler *handler = BinStruct::HandlerOf(code);
        if (!handler)
            return E_FAIL;
        std::vector<BYTE> field;
        // A null value has a payload form in the stream too, so it is read in any case to leave
        // the stream after it.
        if (FAILED(hr = handler->Read(stream, field, kPayloadSize)))
            return hr;
        if (FAILED(hr = stream->GetStatus()))
        {
            // The vector frees only bytes; what the field owns has to be released through the
            // handler.
            handler->Destroy(field.data());
            return hr;
        }
        value.setTypeWord(typeWord);
        // Bytes past the field become zero here: a 4-byte field leaves 12 zero bytes.
        std::memset(value.payload(), 0, kPayloadSize);
        if (typeWord & kNullFlag)
            handler->Destroy(field.data());
        else
            std::memcpy(value.payload(), field.data(), field.size());
    }
    *this = std::move(value);
    return S_OK;
}

bool PropertyValue::operator==(const PropertyValue &other) const
{
    if (Code() != other.Code())
        return false;
    // A null value borrows the zero payload, so a null UInt32 equals a UInt32 of 0.
    const BYTE *a = IsNull() ? kZeroPayload : Payload();
    const BYTE *b = other.IsNull() ? kZeroPayload : other.Payload();
    switch (Code())
    {
    case BinStruct::UInt32:
    case BinStruct::Int32:
    case BinStruct::Id:
        return load<DWORD>(a) == load<DWORD>(b);
    case BinStruct::Double:
        return load<double>(a) == load<double>(b);
    case BinStruct::DynamicId:
        return load<WORD>(a) == load<WORD>(b);
    case BinStruct::String:
        return AsString() == other.AsString();
    default:
        return false;
    }
}

void PropertyValue::Dump(std::ostream &text) const
{
    if (!IsEmpty())
        BinStruct::HandlerOf(Code())->Dump(text, IsNull() ? kZeroPayload : Payload());
}

ORX::String PropertyValue::AsString() const
{
    if (Code() != BinStruct::String || IsNull())
        return ORX::String();
    const ORX::String *text = load<const ORX::String *>(Payload());
    return text ? *text : ORX::String();
}
