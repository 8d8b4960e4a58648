#pragma once
// A typed value of one field, as properties, adjusters and message parameters pass it around: a type
// word (low 16 bits a BinStruct type code, bit 31 marking a null value) and a payload area of 16 bytes,
// enough for the largest fixed-size field (RECT). The type word and the payload lie together as a
// one-field BinStruct record (Record()). The value owns its payload: counted pointers in it carry a
// reference of their own, a string is a copy of its own.
//
// A value of code 0 is empty; a new empty value has type word 0 and every payload byte 0xFF. A null
// value holds nothing (its payload is zero) and compares as 0, 0.0 or the empty text.
//
// Stream form: u16 version 1, the type word (u32), then the payload's BinStruct stream form; an empty
// value writes nothing after its type word, a null value the form of a zero payload.

#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/BinStruct.h"

#include <cstddef>
#include <ostream>

class PropertyValue
{
public:
    static constexpr DWORD kNullFlag = 0x80000000;
    static constexpr std::size_t kPayloadSize = 16;

    PropertyValue();
    // A value of the code (1 to 11) with a copy of the payload made by the code's handler; a null
    // payload is a zero one. Other codes, and a blob longer than the payload area holds, give the
    // empty value.
    PropertyValue(DWORD code, const void *payload);
    static PropertyValue OfUInt32(DWORD value);
    static PropertyValue OfInt32(LONG value);
    static PropertyValue OfDouble(double value);
    static PropertyValue OfString(const ORX::String &text);
    // The null value of a code (1 to 11; other codes give the empty value).
    static PropertyValue Null(DWORD code);

    PropertyValue(const PropertyValue &other);
    PropertyValue(PropertyValue &&other) noexcept;
    PropertyValue &operator=(const PropertyValue &other);
    PropertyValue &operator=(PropertyValue &&other) noexcept;
    ~PropertyValue();

    // Releases the payload; the value is empty afterwards.
    void Clear();

    DWORD TypeWord() const;
    DWORD Code() const { return TypeWord() & 0xFFFF; }
    bool IsNull() const { return (TypeWord() & kNullFlag) != 0; }
    bool IsEmpty() const { return Code() == BinStruct::None; }
    const BYTE *Payload() const { return mRecord + sizeof(DWORD); }
    // The value as a one-field BinStruct record.
    const void *Record() const { return mRecord; }

    // The first failure, else the stream's status.
    HRESULT Write(IBinOutStream *stream) const;
    // Replaces the value by one read from the reading context's stream; the version is not checked. A
    // code above 11 or a field that does not fit the payload area is refused with E_FAIL. On failure
    // the value is unchanged.
    HRESULT Read(const BinInStreamReader &context);

    // Equal codes among 1 to 5 and 7 with equal values (a NaN is never equal); values of any other
    // code are never equal, so that a change of them is always reported.
    bool operator==(const PropertyValue &other) const;
    bool operator!=(const PropertyValue &other) const { return !(*this == other); }

    // The field's text; nothing for an empty value.
    void Dump(std::ostream &text) const;
    // The text of a string value; empty for a null value and for other codes.
    ORX::String AsString() const;

private:
    BYTE *payload() { return mRecord + sizeof(DWORD); }
    void setTypeWord(DWORD typeWord);
    // The handler of a value that holds a payload of its own (neither empty nor null).
    const BinStruct::TypeHandler *owningHandler() const;
    void copyFrom(const PropertyValue &other);
    void makeEmpty();

    BYTE mRecord[sizeof(DWORD) + kPayloadSize];
};
