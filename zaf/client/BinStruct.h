#pragma once
// The data record of a standard message: a type word with one 4-bit type code a field (field 0 in
// the lowest nibble, the list ending at the first zero nibble, so at most eight fields), followed
// by the field values packed one after another. Pointer fields are pointer-sized. The record owns
// what its fields point to: strings are copies of its own, objects and interfaces carry one
// reference each.
//
// A BinStruct holds one record; Data() is the record's memory as it crosses interfaces (the standard
// message factory copies it, a message's GetData answers it).
//
// Stream form: the type word (u32), then each field: numbers, RECT and SIZE as 32-bit words and
// doubles, ids through the stream's id writer (a dynamic id as its category << 16), objects as
// persistable objects, strings in the stream's string form, blobs as the length word and the bytes.
// Interface fields (code 11) have no stream form and read back as null. Files keep records in the
// 32-bit layout, where every pointer field takes 4 bytes: GetStoredSize gives a record's size there.

#include "platform/OrxString.h"
#include "zaf/interfaces/IBinStream.h"

#include <ostream>
#include <vector>

class PropertyValue;

class BinStruct
{
public:
    enum TypeCode : DWORD
    {
        None = 0,
        UInt32 = 1,
        Int32 = 2,
        Double = 3,
        Id = 4,
        DynamicId = 5,
        PersistObject = 6,
        String = 7,
        Rect = 8,
        Size = 9,
        Blob = 10,
        Interface = 11,
    };
    static constexpr unsigned kMaxFields = 8;

    // What a field of one type needs: its size, copying, release, stream form and diagnostic text.
    class TypeHandler
    {
    public:
        virtual DWORD TypeCode() const = 0;
        // The size of a new, zero-filled field.
        virtual DWORD FixedSize() const = 0;
        // The size of the field held at payload.
        virtual DWORD Size(const BYTE *) const { return FixedSize(); }
        // The sizes in the stored 32-bit layout.
        virtual DWORD FixedStoredSize() const { return FixedSize(); }
        virtual DWORD StoredSize(const BYTE *) const { return FixedStoredSize(); }
        // Copies the field into raw memory: counted pointers gain a reference, strings are duplicated.
        virtual void Copy(BYTE *destination, const BYTE *source) const;
        // Releases what the field holds and nulls its pointers.
        virtual void Destroy(BYTE *) const {}
        virtual void Dump(std::ostream &text, const BYTE *payload) const = 0;
        // Writes the field's stream form; the stream's answer.
        virtual HRESULT Write(const BYTE *payload, IBinOutStream *stream) const = 0;
        // Reads a field and appends it to bytes. A field whose stored size would pass storedRoom is
        // refused with E_FAIL before its bytes are read. On failure bytes are as they were.
        virtual HRESULT Read(IBinInStream *stream, std::vector<BYTE> &bytes, DWORD storedRoom) const = 0;

    protected:
        ~TypeHandler() = default;
    };
    // The handler of a type code, null for 0 and for codes above 11.
    static const TypeHandler *HandlerOf(DWORD code);

    // A record of the types of the type word with zero-filled fields (a blob field holds 0 bytes).
    explicit BinStruct(DWORD typeWord = 0);
    // A one-field blob record: type word 10, the length, then the bytes (zeros when bytes is null).
    BinStruct(DWORD length, const void *bytes);
    // A copy of a record in memory, field by field; an empty record for null.
    static BinStruct CopyOf(const void *record);
    BinStruct(const BinStruct &other);
    BinStruct(BinStruct &&other) noexcept;
    BinStruct &operator=(const BinStruct &other);
    BinStruct &operator=(BinStruct &&other) noexcept;
    ~BinStruct();

    // Releases every field and leaves the empty record (type word 0).
    void Clear();
    // Replaces the record by a copy of a record in memory.
    void Copy(const void *record);

    DWORD TypeWord() const;
    unsigned FieldCount() const { return FieldCount(TypeWord()); }
    DWORD FieldCode(unsigned index) const { return FieldCode(TypeWord(), index); }
    // 4 plus the fields' sizes.
    DWORD GetSize() const { return static_cast<DWORD>(mBytes.size()); }
    // The size in the stored 32-bit layout.
    DWORD GetStoredSize() const;
    const void *Data() const { return mBytes.data(); }
    void *Data() { return mBytes.data(); }

    static unsigned FieldCount(DWORD typeWord);
    // The code of field index, 0 past the last field.
    static DWORD FieldCode(DWORD typeWord, unsigned index);
    // The size of a new record of the type word.
    static DWORD SizeOfType(DWORD typeWord);
    // The size of a record in memory.
    static DWORD SizeOfRecord(const void *record);

    // Each field's text, ", " between fields.
    void Dump(std::ostream &text) const;

    // The type word, then each field; the first failure, else the stream's status.
    HRESULT Write(IBinOutStream *stream) const;
    // Replaces the record by one read from the stream. A type word with a code above 11 before its
    // first zero nibble, and a record whose stored size would pass maxStoredSize, are refused (E_FAIL),
    // the latter before the bytes beyond that size are read. On failure the record is unchanged and the
    // failure is answered.
    HRESULT Read(IBinInStream *stream, DWORD maxStoredSize = 0xFFFFFFFF);

    // Field index as a value of its code with a copy of its payload; an empty value past the last
    // field (and for a blob longer than a value holds).
    PropertyValue GetField(unsigned index) const;

    // Typed field access. A getter answers 0 (null) and a setter false when the field is absent
    // or of another type.
    DWORD GetUInt32(unsigned index) const;
    LONG GetInt32(unsigned index) const;
    double GetDouble(unsigned index) const;
    ZAFId GetId(unsigned index) const;
    WORD GetDynamicId(unsigned index) const;
    IPersistObject *GetPersistObject(unsigned index) const;
    const ORX::String *GetString(unsigned index) const;
    RECT GetRect(unsigned index) const;
    SIZE GetSizeValue(unsigned index) const;
    DWORD GetBlobLength(unsigned index) const;
    const BYTE *GetBlobBytes(unsigned index) const;
    IUnknown *GetInterface(unsigned index) const;

    bool SetUInt32(unsigned index, DWORD value);
    bool SetInt32(unsigned index, LONG value);
    bool SetDouble(unsigned index, double value);
    bool SetId(unsigned index, ZAFId value);
    bool SetDynamicId(unsigned index, WORD category);
    // Objects and interfaces gain a reference; the one held before is released.
    bool SetPersistObject(unsigned index, IPersistObject *object);
    // Keeps a copy of the text.
    bool SetString(unsigned index, const ORX::String &text);
    bool SetRect(unsigned index, const RECT &value);
    bool SetSizeValue(unsigned index, const SIZE &value);
    bool SetInterface(unsigned index, IUnknown *object);

private:
    // The field's offset in the record, or 0 when the field is absent or of another code.
    std::size_t FieldOffset(unsigned index, DWORD code) const;
    template <class T> T Read(unsigned index, DWORD code) const;
    template <class T> bool Write(unsigned index, DWORD code, const T &value);
    bool ReplaceCounted(unsigned index, DWORD code, IUnknown *object);

    std::vector<BYTE> mBytes;
};
