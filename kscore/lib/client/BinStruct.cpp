/*
 * Packs a record into one byte vector: a four-byte type word, then the fields without padding.
 * Each four bits of the type word, lowest first, select a handler that knows how to size, copy,
 * destroy and print one kind of field. forEachField walks a record with these handlers, and
 * measuring, copying, clearing, dumping and finding a field all rest on that walk. Strings and
 * interface pointers are owned by the record, so its bytes may be duplicated only through the
 * handlers. The typed getters and setters check index and code first; a mismatch reads as zero or
 * null, or makes the setter return false.
 */
#include "kscore/lib/client/BinStruct.h"

#include <cstring>
#include <utility>

namespace
{
// Goes through memcpy because fields are packed and may be misaligned: a double that is the first
// field starts at offset 4.
template <class T> T load(const BYTE *bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <class T> void store(BYTE *bytes, const T &value) { std::memcpy(bytes, &value, sizeof value); }

// Bytes in hexadecimal, ", " between them; the stream's number format is restored afterwards.
void dumpBytes(std::ostream &text, const BYTE *bytes, std::size_t count)
{
    const std::ios_base::fmtflags format = text.flags();
    text << std::hex;
    for (std::size_t i = 0; i < count; ++i)
        text << (i ? ", " : "") << static_cast<unsigned>(bytes[i]);
    text.flags(format);
}

template <class T, DWORD Code> class NumberType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return Code; }
    DWORD FixedSize() const override { return sizeof(T); }
    void Dump(std::ostream &text, const BYTE *payload) const override { text << load<T>(payload); }
};

class IdType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return BinStruct::Id; }
    DWORD FixedSize() const override { return sizeof(ZAFId); }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        text << "ZAFId ( " << load<ZAFId>(payload) << ")";
    }
};

class DynamicIdType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return BinStruct::DynamicId; }
    DWORD FixedSize() const override { return sizeof(WORD); }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        text << "DynId ( " << load<WORD>(payload) << ")";
    }
};

template <class T, DWORD Code> class StructType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return Code; }
    DWORD FixedSize() const override { return sizeof(T); }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        text << " {";
        dumpBytes(text, payload, sizeof(T));
        text << "} ";
    }
};

class BlobType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return BinStruct::Blob; }
    DWORD FixedSize() const override { return sizeof(DWORD); }
    // The payload is a length followed by that many bytes, so a blob's real size is known only
    // from the record itself; FixedSize covers the length alone.
    DWORD Size(const BYTE *payload) const override { return sizeof(DWORD) + load<DWORD>(payload); }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        const DWORD length = load<DWORD>(payload);
        text << "Binary Blob: " << length << " bytes:";
        dumpBytes(text, payload + sizeof(DWORD), length);
    }
};

// Counted interface pointers: copies gain a reference, destruction releases it.
class InterfaceType : public BinStruct::TypeHandler
{
public:
    explicit constexpr InterfaceType(DWORD code) : mCode(code) {}
    DWORD TypeCode() const override { return mCode; }
    DWORD FixedSize() const override { return sizeof(IUnknown *); }
    void Copy(BYTE *destination, const BYTE *source) const override
    {
        IUnknown *object = load<IUnknown *>(source);
        if (object)
            object->AddRef();
        store(destination, object);
    }
    void Destroy(BYTE *payload) const override
    {
        IUnknown *object = load<IUnknown *>(payload);
        // The field is nulled before the release, so code that the release sets off does not find
        // the old pointer here.
        store<IUnknown *>(payload, nullptr);
        if (object)
            object->Release();
    }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        text << static_cast<const void *>(load<IUnknown *>(payload));
    }

private:
    DWORD mCode;
};

// A string of the record's own: copies are duplicates.
class StringType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return BinStruct::String; }
    DWORD FixedSize() const override { return sizeof(ORX::String *); }
    void Copy(BYTE *destination, const BYTE *source) const override
    {
        const ORX::String *text = load<const ORX::String *>(source);
        store<ORX::String *>(destination, text ? new ORX::String(*text) : nullptr);
    }
    void Destroy(BYTE *payload) const override
    {
        ORX::String *text = load<ORX::String *>(payload);
        store<ORX::String *>(payload, nullptr);
        delete text;
    }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        const ORX::String *value = load<const ORX::String *>(payload);
        text << '"' << (value ? value->c_str() : "") << '"';
    }
};

DWORD recordTypeWord(const void *record) { return load<DWORD>(static_cast<const BYTE *>(record)); }

// Calls visit (handler, field offset) for each field of a record in memory; answers the record's size.
template <class Visit> std::size_t forEachField(const BYTE *record, Visit visit)
{
    // The record must be well formed, as there is no buffer length to check against: the type word
    // and the blob lengths alone decide how far the walk reads.
    const DWORD typeWord = recordTypeWord(record);
    std::size_t offset = sizeof(DWORD);
    for (unsigned i = 0; i < BinStruct::FieldCount(typeWord); ++i)
    {
        const BinStruct::TypeHandler &handler = *BinStruct::HandlerOf(BinStruct::FieldCode(typeWord, i));
        visit(handler, offset);
        // The size is read after the visit, so a visitor must leave a blob's length in place, or
        // every later offset shifts.
        offset += handler.Size(record + offset);
    }
    return offset;
}

void noField(const BinStruct::TypeHandler &, std::size_t) {}
} // namespace

void BinStruct::TypeHandler::Copy(BYTE *destination, const BYTE *source) const
{
    // Enough for plain values, and for a blob, whose Size includes its length. Fields that own
    // something override this.
    std::memcpy(destination, source, Size(source));
}

const BinStruct::TypeHandler *BinStruct::HandlerOf(DWORD code)
{
    // A code is the position in the table below, so the order there must agree with the
    // enumerators. Entry 0 is null and codes 12 to 15 lie beyond the table; both answer null,
    // which ends a record's field list. Being local statics, the handlers are also ready for
    // records built during static initialization.
    static const NumberType<DWORD, UInt32> uint32Type;
    static const NumberType<LONG, Int32> int32Type;
    static const NumberType<double, Double> doubleType;
    static const IdType idType;
    static const DynamicIdType dynamicIdType;
    static const InterfaceType persistObjectType(PersistObject);
    static const StringType stringType;
    static const StructType<RECT, Rect> rectType;
    static const StructType<SIZE, Size> sizeType;
    static const BlobType blobType;
    static const InterfaceType interfaceType(Interface);
    static const TypeHandler *const handlers[] = {
        nullptr,     &uint32Type, &int32Type, &doubleType, &idType,        &dynamicIdType, &persistObjectType,
        &stringType, &rectType,   &sizeType,  &blobType,   &interfaceType,
    };
    return code < std::size(handlers) ? handlers[code] : nullptr;
}

unsigned BinStruct::FieldCount(DWORD typeWord)
{
    // Counting stops at the first four bits without a handler. 0x21 has two fields, code 1 and
    // then code 2; 0x201 has only one, because the zero in the middle hides what follows.
    unsigned count = 0;
    while (count < kMaxFields && HandlerOf((typeWord >> (4 * count)) & 0xF))
        ++count;
    return count;
}

DWORD BinStruct::FieldCode(DWORD typeWord, unsigned index)
{
    // An index beyond the counted fields gives None, even if higher bits of the type word are set,
    // so a code other than None always has a handler.
    return index < FieldCount(typeWord) ? (typeWord >> (4 * index)) & 0xF : None;
}

DWORD BinStruct::SizeOfType(DWORD typeWord)
{
    // The size of a fresh record, in which blobs are still empty: 0x21 gives 4 + 4 + 4 = 12. For a
    // record already filled, SizeOfRecord adds the blob bytes.
    DWORD size = sizeof(DWORD);
    for (unsigned i = 0; i < FieldCount(typeWord); ++i)
        size += HandlerOf(FieldCode(typeWord, i))->FixedSize();
    return size;
}

DWORD BinStruct::SizeOfRecord(const void *record)
{
    // Null counts as the empty record, a lone type word of zero, which lets Copy accept null.
    if (!record)
        return sizeof(DWORD);
    return static_cast<DWORD>(forEachField(static_cast<const BYTE *>(record), noField));
}

// The zero fill is a valid start for each kind of field: numbers are 0, pointers null and blobs
// have length 0, so the record can be cleared or copied at once.
BinStruct::BinStruct(DWORD typeWord) : mBytes(SizeOfType(typeWord), 0) { store(mBytes.data(), typeWord); }

BinStruct::BinStruct(DWORD length, const void *bytes) : mBytes(2 * sizeof(DWORD) + length, 0)
{
    // With a single field, the type word is simply that field's code. A length of 3 makes 11
    // bytes: type word, length, then the data, which stays zero when no bytes are given.
    store<DWORD>(mBytes.data(), Blob);
    store(mBytes.data() + sizeof(DWORD), length);
    if (bytes && length)
        std::memcpy(mBytes.data() + 2 * sizeof(DWORD), bytes, length);
}

BinStruct BinStruct::CopyOf(const void *record)
{
    BinStruct copy;
    copy.Copy(record);
    return copy;
}

BinStruct::BinStruct(const BinStruct &other) : BinStruct() { Copy(other.Data()); }

// The source is left with four zero bytes, not an empty vector, because its destructor still reads
// a type word.
BinStruct::BinStruct(BinStruct &&other) noexcept
    : mBytes(std::exchange(other.mBytes, std::vector<BYTE>(4, 0)))
{
}

BinStruct &BinStruct::operator=(const BinStruct &other)
{
    if (this != &other)
        Copy(other.Data());
    return *this;
}

BinStruct &BinStruct::operator=(BinStruct &&other) noexcept
{
    if (this != &other)
    {
        // Clearing first releases what this record owned and leaves it the four-byte empty record,
        // which the swap then hands to the other.
        Clear();
        std::swap(mBytes, other.mBytes);
    }
    return *this;
}

BinStruct::~BinStruct() { Clear(); }

// Destroys the owned fields and falls back to the empty record. The buffer keeps at least the four
// bytes of a type word, which the other methods read without checking.
void BinStruct::Clear()
{
    BYTE *record = mBytes.data();
    forEachField(record, [record](const TypeHandler &handler, std::size_t offset) {
        handler.Destroy(record + offset);
    });
    mBytes.assign(sizeof(DWORD), 0);
}

void BinStruct::Copy(const void *record)
{
    // The copy is completed before the old contents are cleared, so the source may be this
    // record's own bytes. Null leaves an empty record.
    std::vector<BYTE> bytes(SizeOfRecord(record), 0);
    if (record)
    {
        const BYTE *source = static_cast<const BYTE *>(record);
        store(bytes.data(), recordTypeWord(source));
        // The walk runs over the source, where the blob lengths already stand; the offsets are the
        // same in the copy.
        forEachField(source, [&bytes, source](const TypeHandler &handler, std::size_t offset) {
            handler.Copy(bytes.data() + offset, source + offset);
        });
    }
    Clear();
    mBytes = std::move(bytes);
}

DWORD BinStruct::TypeWord() const { return recordTypeWord(mBytes.data()); }

void BinStruct::Dump(std::ostream &text) const
{
    const BYTE *record = mBytes.data();
    forEachField(record, [&text, record](const TypeHandler &handler, std::size_t offset) {
        // The first field starts right after the type word, so a greater offset means that a field
        // came before.
        if (offset > sizeof(DWORD))
            text << ", ";
        handler.Dump(text, record + offset);
    });
}

std::size_t BinStruct::FieldOffset(unsigned index, DWORD code) const
{
    // Offset 0 can stand for "no such field" because the type word occupies it.
    if (FieldCode(index) != code || code == None)
        return 0;
    std::size_t found = 0;
    unsigned field = 0;
    // Offsets cannot come from the type word alone, since blobs vary in length. With type word
    // 0x1A, a blob of 5 bytes puts the number after it at 4 + 4 + 5 = 13.
    forEachField(mBytes.data(), [&](const TypeHandler &, std::size_t offset) {
        if (field++ == index)
            found = offset;
    });
    return found;
}

template <class T> T BinStruct::Read(unsigned index, DWORD code) const
{
    const std::size_t offset = FieldOffset(index, code);
    return offset ? load<T>(mBytes.data() + offset) : T{};
}

template <class T> bool BinStruct::Write(unsigned index, DWORD code, const T &value)
{
    const std::size_t offset = FieldOffset(index, code);
    if (!offset)
        return false;
    store(mBytes.data() + offset, value);
    return true;
}

DWORD BinStruct::GetUInt32(unsigned index) const { return Read<DWORD>(index, UInt32); }
LONG BinStruct::GetInt32(unsigned index) const { return Read<LONG>(index, Int32); }
double BinStruct::GetDouble(unsigned index) const { return Read<double>(index, Double); }
ZAFId BinStruct::GetId(unsigned index) const { return Read<ZAFId>(index, Id); }
WORD BinStruct::GetDynamicId(unsigned index) const { return Read<WORD>(index, DynamicId); }
RECT BinStruct::GetRect(unsigned index) const { return Read<RECT>(index, Rect); }
SIZE BinStruct::GetSizeValue(unsigned index) const { return Read<SIZE>(index, Size); }
// A blob field begins with its length, so reading a DWORD there is enough.
DWORD BinStruct::GetBlobLength(unsigned index) const { return Read<DWORD>(index, Blob); }
// The pointer is lent: no reference is added for the caller, and the record may release its own
// when the field is replaced or cleared.
IUnknown *BinStruct::GetInterface(unsigned index) const { return Read<IUnknown *>(index, Interface); }
const ORX::String *BinStruct::GetString(unsigned index) const
{
    return Read<const ORX::String *>(index, String);
}

IPersistObject *BinStruct::GetPersistObject(unsigned index) const
{
    // The field stores an IUnknown pointer, as the shared handler expects; the setter converts up
    // to it and this cast converts back.
    return static_cast<IPersistObject *>(Read<IUnknown *>(index, PersistObject));
}

const BYTE *BinStruct::GetBlobBytes(unsigned index) const
{
    const std::size_t offset = FieldOffset(index, Blob);
    // Points into the record's own buffer, past the length, so it is valid only until the record
    // is changed as a whole or destroyed.
    return offset ? mBytes.data() + offset + sizeof(DWORD) : nullptr;
}

bool BinStruct::SetUInt32(unsigned index, DWORD value) { return Write(index, UInt32, value); }
bool BinStruct::SetInt32(unsigned index, LONG value) { return Write(index, Int32, value); }
bool BinStruct::SetDouble(unsigned index, double value) { return Write(index, Double, value); }
bool BinStruct::SetId(unsigned index, ZAFId value) { return Write(index, Id, value); }
bool BinStruct::SetDynamicId(unsigned index, WORD category) { return Write(index, DynamicId, category); }
bool BinStruct::SetRect(unsigned index, const RECT &value) { return Write(index, Rect, value); }
bool BinStruct::SetSizeValue(unsigned index, const SIZE &value) { return Write(index, Size, value); }

bool BinStruct::SetPersistObject(unsigned index, IPersistObject *object)
{
    return ReplaceCounted(index, PersistObject, object);
}

bool BinStruct::SetInterface(unsigned index, IUnknown *object)
{
    return ReplaceCounted(index, Interface, object);
}

bool BinStruct::ReplaceCounted(unsigned index, DWORD code, IUnknown *object)
{
    const std::size_t offset = FieldOffset(index, code);
    if (!offset)
        return false;
    // The new reference is taken before the old one is released, so setting the object already
    // held cannot destroy it in between.
    if (object)
        object->AddRef();
    IUnknown *old = load<IUnknown *>(mBytes.data() + offset);
    store(mBytes.data() + offset, object);
    if (old)
        old->Release();
    return true;
}

bool BinStruct::SetString(unsigned index, const ORX::String &text)
{
    const std::size_t offset = FieldOffset(index, String);
    if (!offset)
        return false;
    ORX::String *old = load<ORX::String *>(mBytes.data() + offset);
    // The duplicate is made before the old string is deleted, so the text passed in may be the
    // field's own string.
    store(mBytes.data() + offset, new ORX::String(text));
    delete old;
    return true;
}
