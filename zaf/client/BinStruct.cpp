/*
 * Keeps a typed record in one flat buffer: a type word whose four-bit codes, lowest first, name
 * the fields, then the payloads packed without padding. Each code selects a shared handler that
 * sizes, copies, destroys, dumps and streams its kind of payload, and the record's operations walk
 * the fields and delegate to it. Some payloads are pointers that hold a reference or own a string,
 * so a buffer must be cleared through the handlers before it is dropped. Copying and reading build
 * the new buffer apart and replace the old one last.
 */
#include "zaf/client/BinStruct.h"

#include "zaf/client/PropertyValue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// Payloads are packed and may be unaligned: a double in the first field lies at offset 4. Copying
// the bytes avoids a misaligned access.
template <class T> T load(const BYTE *bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <class T> void store(BYTE *bytes, const T &value)
{
    std::memcpy(bytes, &value, sizeof value);
}

// Bytes in hexadecimal, ", " between them; the stream's number format is restored afterwards.
void dumpBytes(std::ostream &text, const BYTE *bytes, std::size_t count)
{
    const std::ios_base::fmtflags format = text.flags();
    text << std::hex;
    // The widening makes a byte print as a number and not as a character. There is no zero
    // padding: bytes 10 and 255 come out as "a, ff".
    for (std::size_t i = 0; i < count; ++i)
        text << (i ? ", " : "") << static_cast<unsigned>(bytes[i]);
    text.flags(format);
}

// The stream forms of the plain values.
HRESULT writeValue(IBinOutStream *stream, DWORD value)
{
    return stream->WriteUInt32(value);
}
// The bit pattern is kept: -1 travels as 0xFFFFFFFF and the matching read turns it back.
HRESULT writeValue(IBinOutStream *stream, LONG value)
{
    return stream->WriteUInt32(static_cast<DWORD>(value));
}
HRESULT writeValue(IBinOutStream *stream, double value)
{
    return stream->WriteDouble(value);
}
HRESULT readValue(IBinInStream *stream, DWORD &value)
{
    return stream->ReadUInt32(&value);
}
HRESULT readValue(IBinInStream *stream, double &value)
{
    return stream->ReadDouble(&value);
}
HRESULT readValue(IBinInStream *stream, LONG &value)
{
    DWORD word = 0;
    const HRESULT hr = stream->ReadUInt32(&word);
    value = static_cast<LONG>(word);
    return hr;
}

// Appends a field of fixed size read by read (stream, field address); bytes are as they were when
// the read fails or the field does not fit the room.
template <class Read>
HRESULT appendFixed(const BinStruct::TypeHandler &handler, std::vector<BYTE> &bytes, DWORD storedRoom,
                    Read read)
{
    // The limit counts stream bytes, not memory: a string field is charged four bytes here though
    // its pointer may take eight in the record.
    if (handler.FixedStoredSize() > storedRoom)
        return E_FAIL;
    const std::size_t at = bytes.size();
    // The zero fill matters for pointer fields, which are null until the read has stored
    // something.
    bytes.resize(at + handler.FixedSize(), 0);
    // The callback gets an address inside the vector, so it must not resize the vector while it
    // runs.
    const HRESULT hr = read(bytes.data() + at);
    if (FAILED(hr))
        bytes.resize(at);
    return hr;
}

// A number whose memory form is just its value; the code and the C++ type are fixed together at
// compile time.
template <class T, DWORD Code> class NumberType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return Code; }
    DWORD FixedSize() const override { return sizeof(T); }
    void Dump(std::ostream &text, const BYTE *payload) const override { text << load<T>(payload); }
    HRESULT Write(const BYTE *payload, IBinOutStream *stream) const override
    {
        return writeValue(stream, load<T>(payload));
    }
    HRESULT Read(IBinInStream *stream, std::vector<BYTE> &bytes, DWORD storedRoom) const override
    {
        return appendFixed(*this, bytes, storedRoom, [stream](BYTE *field) {
            T value{};
            const HRESULT hr = readValue(stream, value);
            // Stored even when the read failed, because appendFixed then cuts the whole field off
            // again.
            store(field, value);
            return hr;
        });
    }
};

// An id travels through the stream's own id calls, not as a plain word.
class IdType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return BinStruct::Id; }
    DWORD FixedSize() const override { return sizeof(ZAFId); }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        text << "ZAFId ( " << load<ZAFId>(payload) << ")";
    }
    HRESULT Write(const BYTE *payload, IBinOutStream *stream) const override
    {
        return stream->WriteId(load<ZAFId>(payload));
    }
    HRESULT Read(IBinInStream *stream, std::vector<BYTE> &bytes, DWORD storedRoom) const override
    {
        return appendFixed(*this, bytes, storedRoom, [stream](BYTE *field) {
            ZAFId id = 0;
            const HRESULT hr = stream->ReadId(&id);
            store(field, id);
            return hr;
        });
    }
};

// The 16-bit category of a dynamic id, carried through the stream's id table as category << 16.
class DynamicIdType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return BinStruct::DynamicId; }
    DWORD FixedSize() const override { return sizeof(WORD); }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        text << "DynId ( " << load<WORD>(payload) << ")";
    }
    HRESULT Write(const BYTE *payload, IBinOutStream *stream) const override
    {
        // Category 0x0012 goes out as 0x00120000. Reading shifts it back and drops the low half.
        return stream->WriteId(static_cast<DWORD>(load<WORD>(payload)) << 16);
    }
    HRESULT Read(IBinInStream *stream, std::vector<BYTE> &bytes, DWORD storedRoom) const override
    {
        return appendFixed(*this, bytes, storedRoom, [stream](BYTE *field) {
            ZAFId id = 0;
            const HRESULT hr = stream->ReadId(&id);
            store(field, static_cast<WORD>(id >> 16));
            return hr;
        });
    }
};

// RECT and SIZE: signed 32-bit words, each written as a u32.
template <class T, DWORD Code> class StructType final : public BinStruct::TypeHandler
{
    static_assert(sizeof(T) % sizeof(LONG) == 0, "a structure of 32-bit words");
    static constexpr std::size_t kWords = sizeof(T) / sizeof(LONG);

public:
    DWORD TypeCode() const override { return Code; }
    DWORD FixedSize() const override { return sizeof(T); }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        text << " {";
        dumpBytes(text, payload, sizeof(T));
        text << "} ";
    }
    HRESULT Write(const BYTE *payload, IBinOutStream *stream) const override
    {
        for (std::size_t i = 0; i < kWords; ++i)
        {
            // Words are moved as unsigned bit patterns, so negative coordinates survive the trip.
            const HRESULT hr = stream->WriteUInt32(load<DWORD>(payload + i * sizeof(DWORD)));
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    HRESULT Read(IBinInStream *stream, std::vector<BYTE> &bytes, DWORD storedRoom) const override
    {
        return appendFixed(*this, bytes, storedRoom, [stream](BYTE *field) {
            for (std::size_t i = 0; i < kWords; ++i)
            {
                DWORD word = 0;
                const HRESULT hr = stream->ReadUInt32(&word);
                // A failure in a later word discards the words before it too, since appendFixed
                // removes the field as a whole.
                if (FAILED(hr))
                    return hr;
                store(field + i * sizeof(DWORD), word);
            }
            return S_OK;
        });
    }
};

// A payload of variable size: a length word followed by that many bytes. The fixed size is that of
// an empty blob, so a zeroed field is already a valid one.
class BlobType final : public BinStruct::TypeHandler
{
    // A blob's bytes are read in steps of this size, so that a length word that promises more than
    // the stream holds never sizes a buffer.
    static constexpr DWORD kReadStep = 64 * 1024;

public:
    DWORD TypeCode() const override { return BinStruct::Blob; }
    DWORD FixedSize() const override { return sizeof(DWORD); }
    // Five bytes of data make a payload of nine, and the next field starts right behind it. The
    // length word must therefore be in place before the size is asked for.
    DWORD Size(const BYTE *payload) const override { return sizeof(DWORD) + load<DWORD>(payload); }
    DWORD StoredSize(const BYTE *payload) const override { return Size(payload); }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        const DWORD length = load<DWORD>(payload);
        text << "Binary Blob: " << length << " bytes:";
        dumpBytes(text, payload + sizeof(DWORD), length);
    }
    HRESULT Write(const BYTE *payload, IBinOutStream *stream) const override
    {
        const DWORD length = load<DWORD>(payload);
        const HRESULT hr = stream->WriteUInt32(length);
        if (FAILED(hr) || length == 0)
            return hr;
        return stream->WriteBytes(payload + sizeof(DWORD), length);
    }
    HRESULT Read(IBinInStream *stream, std::vector<BYTE> &bytes, DWORD storedRoom) const override
    {
        if (storedRoom < sizeof(DWORD))
            return E_FAIL;
        DWORD length = 0;
        HRESULT hr = stream->ReadUInt32(&length);
        if (FAILED(hr))
            return hr;
        // The check above keeps this subtraction from wrapping. With room for 10 bytes, a length
        // of up to 6 is accepted.
        if (length > storedRoom - sizeof(DWORD))
            return E_FAIL;
        // Kept as an index and not as a pointer, since each later resize may move the buffer.
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof(DWORD));
        store(bytes.data() + at, length);
        for (DWORD done = 0; done < length;)
        {
            // A blob of 150000 bytes is read as 65536, 65536 and 18928.
            const DWORD step = std::min(length - done, kReadStep);
            const std::size_t end = bytes.size();
            bytes.resize(end + step);
            if (FAILED(hr = stream->ReadBytes(bytes.data() + end, step)))
            {
                // Takes back the length word and all the steps read so far, leaving the earlier
                // fields alone.
                bytes.resize(at);
                return hr;
            }
            done += step;
        }
        return S_OK;
    }
};

// Counted interface pointers: copies gain a reference, destruction releases it. An interface field
// has no stream form: nothing is written, and a field read back is null.
class InterfaceType : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return BinStruct::Interface; }
    DWORD FixedSize() const override { return sizeof(IUnknown *); }
    DWORD FixedStoredSize() const override { return sizeof(DWORD); }
    // The destination is overwritten without a release, so it must be raw room and not a field
    // that still holds a reference.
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
        // The field is emptied before the release, which may run the object's destructor; nobody
        // then finds the old pointer here, and destroying the field twice does no harm.
        store<IUnknown *>(payload, nullptr);
        if (object)
            object->Release();
    }
    void Dump(std::ostream &text, const BYTE *payload) const override
    {
        text << static_cast<const void *>(load<IUnknown *>(payload));
    }
    HRESULT Write(const BYTE *, IBinOutStream *) const override { return S_OK; }
    HRESULT Read(IBinInStream *, std::vector<BYTE> &bytes, DWORD storedRoom) const override
    {
        // Nothing is taken from the stream; the zero bytes that appendFixed adds are the null
        // pointer.
        return appendFixed(*this, bytes, storedRoom, [](BYTE *) { return S_OK; });
    }
};

// A counted persistable object, carried as an object of the stream: a record never takes a pointer
// from a stream.
class PersistObjectType final : public InterfaceType
{
public:
    DWORD TypeCode() const override { return BinStruct::PersistObject; }
    HRESULT Write(const BYTE *payload, IBinOutStream *stream) const override
    {
        // The downcast relies on the field having been filled from an IPersistObject, as Read and
        // SetPersistObject do.
        return stream->WritePersistObject(static_cast<IPersistObject *>(load<IUnknown *>(payload)));
    }
    HRESULT Read(IBinInStream *stream, std::vector<BYTE> &bytes, DWORD storedRoom) const override
    {
        return appendFixed(*this, bytes, storedRoom, [stream](BYTE *field) {
            IPersistObject *object = nullptr;
            const HRESULT hr = stream->ReadPersistObject(&object);
            if (FAILED(hr))
            {
                // An object may have been handed out despite the failure. The field is about to be
                // dropped, so its reference is released here.
                if (object)
                    object->Release();
                return hr;
            }
            // The record takes over the reference that came with the read, so there is no AddRef;
            // Destroy releases it.
            store<IUnknown *>(field, object);
            return S_OK;
        });
    }
};

// A string of the record's own: copies are duplicates.
class StringType final : public BinStruct::TypeHandler
{
public:
    DWORD TypeCode() const override { return BinStruct::String; }
    DWORD FixedSize() const override { return sizeof(ORX::String *); }
    DWORD FixedStoredSize() const override { return sizeof(DWORD); }
    void Copy(BYTE *destination, const BYTE *source) const override
    {
        const ORX::String *text = load<const ORX::String *>(source);
        // A null string stays null in the copy.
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
    // A null string is written as the empty one.
    HRESULT Write(const BYTE *payload, IBinOutStream *stream) const override
    {
        const ORX::String *value = load<const ORX::String *>(payload);
        // The stream gets the address of a local copy, not of the record's string. A null string
        // written this way comes back as an empty string object.
        ORX::String text = value ? *value : ORX::String();
        return stream->WriteString(&text);
    }
    HRESULT Read(IBinInStream *stream, std::vector<BYTE> &bytes, DWORD storedRoom) const override
    {
        return appendFixed(*this, bytes, storedRoom, [stream](BYTE *field) {
            ORX::String text;
            const HRESULT hr = stream->ReadString(&text);
            // The string is allocated only after a good read, so a failed field leaves nothing to
            // delete when it is cut off.
            if (SUCCEEDED(hr))
                store<ORX::String *>(field, new ORX::String(std::move(text)));
            return hr;
        });
    }
};

DWORD recordTypeWord(const void *record)
{
    return load<DWORD>(static_cast<const BYTE *>(record));
}

// Calls visit (handler, field offset) for each field of a record in memory; answers the record's size.
template <class Visit> std::size_t forEachField(const BYTE *record, Visit visit)
{
    // For type word 0x31 the fields have codes 1 and 3, an unsigned word and a double. They are
    // visited at offsets 4 and 8, and the answer is 16.
    const DWORD typeWord = recordTypeWord(record);
    std::size_t offset = sizeof(DWORD);
    for (unsigned i = 0; i < BinStruct::FieldCount(typeWord); ++i)
    {
        const BinStruct::TypeHandler &handler = *BinStruct::HandlerOf(BinStruct::FieldCode(typeWord, i));
        visit(handler, offset);
        // The size is taken after the visit, so a visitor may null a pointer field but must leave
        // a blob's length word alone. Lengths are believed as they stand; there is no end to check
        // against.
        offset += handler.Size(record + offset);
    }
    return offset;
}

void noField(const BinStruct::TypeHandler &, std::size_t) {}
} // namespace

// Serves payloads without pointers, blobs included, since Size counts the bytes behind the length
// word. A kind that holds a pointer has to override it, or two records would release the same
// object.
void BinStruct::TypeHandler::Copy(BYTE *destination, const BYTE *source) const
{
    std::memcpy(destination, source, Size(source));
}

const BinStruct::TypeHandler *BinStruct::HandlerOf(DWORD code)
{
    static const NumberType<DWORD, UInt32> uint32Type;
    static const NumberType<LONG, Int32> int32Type;
    static const NumberType<double, Double> doubleType;
    static const IdType idType;
    static const DynamicIdType dynamicIdType;
    static const PersistObjectType persistObjectType;
    static const StringType stringType;
    static const StructType<RECT, Rect> rectType;
    static const StructType<SIZE, Size> sizeType;
    static const BlobType blobType;
    static const InterfaceType interfaceType;
    // The position in the table is the code, so the order must match the handlers' type codes.
    // Codes 12 to 15 fit in four bits but have no handler and give null.
    static const TypeHandler *const handlers[] = {
        nullptr,     &uint32Type, &int32Type, &doubleType, &idType,        &dynamicIdType, &persistObjectType,
        &stringType, &rectType,   &sizeType,  &blobType,   &interfaceType,
    };
    return code < std::size(handlers) ? handlers[code] : nullptr;
}

unsigned BinStruct::FieldCount(DWORD typeWord)
{
    unsigned count = 0;
    // Counting stops at the first code without a handler, zero or unknown. Type word 0x301 thus
    // has one field: its second code is 0, and the 3 beyond it is not reached.
    while (count < kMaxFields && HandlerOf((typeWord >> (4 * count)) & 0xF))
        ++count;
    return count;
}

DWORD BinStruct::FieldCode(DWORD typeWord, unsigned index)
{
    // An index past the last field gives None, so callers need no range check of their own.
    return index < FieldCount(typeWord) ? (typeWord >> (4 * index)) & 0xF : None;
}

// The size of a fresh record, with each blob empty: 0xA1, an unsigned word and a blob, takes 4 + 4
// + 4 = 12 bytes.
DWORD BinStruct::SizeOfType(DWORD typeWord)
{
    DWORD size = sizeof(DWORD);
    for (unsigned i = 0; i < FieldCount(typeWord); ++i)
        size += HandlerOf(FieldCode(typeWord, i))->FixedSize();
    return size;
}

// A null record counts as an empty one, a type word alone. Anything else must be a well-formed
// record in memory, because its blob lengths steer the walk.
DWORD BinStruct::SizeOfRecord(const void *record)
{
    if (!record)
        return sizeof(DWORD);
    return static_cast<DWORD>(forEachField(static_cast<const BYTE *>(record), noField));
}

// All payload bytes start at zero, which means zero numbers, null pointers and empty blobs, so the
// record can be cleared from the start.
BinStruct::BinStruct(DWORD typeWord) : mBytes(SizeOfType(typeWord), 0)
{
    store(mBytes.data(), typeWord);
}

BinStruct::BinStruct(DWORD length, const void *bytes) : mBytes(2 * sizeof(DWORD) + length, 0)
{
    store<DWORD>(mBytes.data(), Blob);
    store(mBytes.data() + sizeof(DWORD), length);
    // The two leading words are the type and the length, so 5 bytes of data make a record of 13. A
    // null source with a length leaves a blob of zeros.
    if (bytes && length)
        std::memcpy(mBytes.data() + 2 * sizeof(DWORD), bytes, length);
}

BinStruct BinStruct::CopyOf(const void *record)
{
    BinStruct copy;
    copy.Copy(record);
    return copy;
}

// Delegating first gives a valid empty record, which Copy needs because it clears the old
// contents.
BinStruct::BinStruct(const BinStruct &other) : BinStruct()
{
    Copy(other.Data());
}

// The source is left with four zero bytes, not an empty vector, since its destructor still reads a
// type word.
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
        Clear();
        // Clear has just left an empty record here, so the swap hands the source exactly that.
        std::swap(mBytes, other.mBytes);
    }
    return *this;
}

BinStruct::~BinStruct()
{
    Clear();
}

void BinStruct::Clear()
{
    BYTE *record = mBytes.data();
    forEachField(record, [record](const TypeHandler &handler, std::size_t offset) {
        handler.Destroy(record + offset);
    });
    // The buffer shrinks to a zero type word and never to nothing; other methods read that word
    // without asking.
    mBytes.assign(sizeof(DWORD), 0);
}

void BinStruct::Copy(const void *record)
{
    std::vector<BYTE> bytes(SizeOfRecord(record), 0);
    if (record)
    {
        const BYTE *source = static_cast<const BYTE *>(record);
        store(bytes.data(), recordTypeWord(source));
        forEachField(source, [&bytes, source](const TypeHandler &handler, std::size_t offset) {
            handler.Copy(bytes.data() + offset, source + offset);
        });
    }
    // The old contents go only after the new buffer holds its own references and strings, so the
    // source may even be this record's own data.
    Clear();
    mBytes = std::move(bytes);
}

DWORD BinStruct::TypeWord() const
{
    return recordTypeWord(mBytes.data());
}

void BinStruct::Dump(std::ostream &text) const
{
    const BYTE *record = mBytes.data();
    forEachField(record, [&text, record](const TypeHandler &handler, std::size_t offset) {
        // The first field always lies right behind the type word, so any larger offset needs a
        // separator.
        if (offset > sizeof(DWORD))
            text << ", ";
        handler.Dump(text, record + offset);
    });
}

// Answers 0 for a missing field or one of another kind; 0 can't be a real field because the type
// word lies there.
std::size_t BinStruct::FieldOffset(unsigned index, DWORD code) const
{
    if (FieldCode(index) != code || code == None)
        return 0;
    std::size_t found = 0;
    unsigned field = 0;
    // The walk is needed because a blob's length shifts all the fields behind it.
    forEachField(mBytes.data(), [&](const TypeHandler &, std::size_t offset) {
        if (field++ == index)
            found = offset;
    });
    return found;
}

template <class T> T BinStruct::Read(unsigned index, DWORD code) const
{
    // The caller must pair T with the code correctly, as only the code is checked. A mismatch
    // gives a zero value, which looks the same as a stored zero.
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

DWORD BinStruct::GetUInt32(unsigned index) const
{
    return Read<DWORD>(index, UInt32);
}
LONG BinStruct::GetInt32(unsigned index) const
{
    return Read<LONG>(index, Int32);
}
double BinStruct::GetDouble(unsigned index) const
{
    return Read<double>(index, Double);
}
ZAFId BinStruct::GetId(unsigned index) const
{
    return Read<ZAFId>(index, Id);
}
WORD BinStruct::GetDynamicId(unsigned index) const
{
    return Read<WORD>(index, DynamicId);
}
RECT BinStruct::GetRect(unsigned index) const
{
    return Read<RECT>(index, Rect);
}
SIZE BinStruct::GetSizeValue(unsigned index) const
{
    return Read<SIZE>(index, Size);
}
// The length is the blob payload's first word, so it is read like a number.
DWORD BinStruct::GetBlobLength(unsigned index) const
{
    return Read<DWORD>(index, Blob);
}
// The pointer is borrowed: no reference is added, and the record may release it when the field is
// replaced or cleared.
IUnknown *BinStruct::GetInterface(unsigned index) const
{
    return Read<IUnknown *>(index, Interface);
}
const ORX::String *BinStruct::GetString(unsigned index) const
{
    return Read<const ORX::String *>(index, String);
}

IPersistObject *BinStruct::GetPersistObject(unsigned index) const
{
    return static_cast<IPersistObject *>(Read<IUnknown *>(index, PersistObject));
}

// An empty blob still gives a non-null pointer, so go by the length before reading. The address
// holds only until the record's buffer is replaced.
const BYTE *BinStruct::GetBlobBytes(unsigned index) const
{
    const std::size_t offset = FieldOffset(index, Blob);
    return offset ? mBytes.data() + offset + sizeof(DWORD) : nullptr;
}

// Setters never convert or change a field's kind: setting an unsigned value on a signed field
// answers false and changes nothing.
bool BinStruct::SetUInt32(unsigned index, DWORD value)
{
    return Write(index, UInt32, value);
}
bool BinStruct::SetInt32(unsigned index, LONG value)
{
    return Write(index, Int32, value);
}
bool BinStruct::SetDouble(unsigned index, double value)
{
    return Write(index, Double, value);
}
bool BinStruct::SetId(unsigned index, ZAFId value)
{
    return Write(index, Id, value);
}
bool BinStruct::SetDynamicId(unsigned index, WORD category)
{
    return Write(index, DynamicId, category);
}
bool BinStruct::SetRect(unsigned index, const RECT &value)
{
    return Write(index, Rect, value);
}
bool BinStruct::SetSizeValue(unsigned index, const SIZE &value)
{
    return Write(index, Size, value);
}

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
    // The new object gains its reference before the old one loses its own. If both are the same
    // object, the other order could destroy it in between.
    if (object)
        object->AddRef();
    IUnknown *old = load<IUnknown *>(mBytes.data() + offset);
    // The field holds the new pointer before the release runs, since that may call into foreign
    // code.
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
    // The new string is made before the old one is deleted, so the text may be the field's own
    // string.
    store(mBytes.data() + offset, new ORX::String(text));
    delete old;
    return true;
}

// Sums stream sizes, not memory sizes, by the same measure that Read charges against its limit.
DWORD BinStruct::GetStoredSize() const
{
    const BYTE *record = mBytes.data();
    DWORD size = sizeof(DWORD);
    forEachField(record, [&size, record](const TypeHandler &handler, std::size_t offset) {
        size += handler.StoredSize(record + offset);
    });
    return size;
}

HRESULT BinStruct::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = stream->WriteUInt32(TypeWord());
    const BYTE *record = mBytes.data();
    forEachField(record, [&hr, record, stream](const TypeHandler &handler, std::size_t offset) {
        // The walk can't be stopped early, so after a failure the remaining fields are passed over
        // and the first error is kept.
        if (SUCCEEDED(hr))
            hr = handler.Write(record + offset, stream);
    });
    return FAILED(hr) ? hr : stream->GetStatus();
}

HRESULT BinStruct::Read(IBinInStream *stream, DWORD maxStoredSize)
{
    if (!stream)
        return E_POINTER;
    if (maxStoredSize < sizeof(DWORD))
        return E_FAIL;
    DWORD typeWord = 0;
    HRESULT hr = stream->ReadUInt32(&typeWord);
    if (FAILED(hr))
        return hr;
    // A code without a handler before the first zero nibble is no record of this program's.
    const unsigned fields = FieldCount(typeWord);
    // Type word 0xC1 is refused, as code 12 has no handler, while 0x301 passes with one field. The
    // first test keeps the shift within the type word when all fields are in use.
    if (fields < kMaxFields && ((typeWord >> (4 * fields)) & 0xF) != None)
        return E_FAIL;
    std::vector<BYTE> bytes(sizeof(DWORD));
    store(bytes.data(), typeWord);
    DWORD storedSize = sizeof(DWORD);
    // Offsets of the fields read completely, so that a failure releases exactly those.
    std::vector<std::size_t> offsets;
    for (unsigned i = 0; i < fields && SUCCEEDED(hr); ++i)
    {
        const TypeHandler &handler = *HandlerOf(FieldCode(typeWord, i));
        const std::size_t offset = bytes.size();
        // Each handler refuses a field larger than the room it is given, so the difference can't
        // wrap. With a limit of 16 and type word 0x31, the first field sees 12 bytes of room and
        // the double exactly 8.
        hr = handler.Read(stream, bytes, maxStoredSize - storedSize);
        if (SUCCEEDED(hr))
        {
            offsets.push_back(offset);
            storedSize += handler.StoredSize(bytes.data() + offset);
        }
    }
    // Id reads answer S_OK whatever happened; the stream's state tells.
    if (SUCCEEDED(hr))
        hr = stream->GetStatus();
    if (FAILED(hr))
    {
        // The local vector knows nothing of the pointers inside it, so they are released by hand.
        // Offsets were added in field order, so the index also finds the code.
        for (std::size_t i = 0; i < offsets.size(); ++i)
            HandlerOf(FieldCode(typeWord, static_cast<unsigned>(i)))->Destroy(bytes.data() + offsets[i]);
        return hr;
    }
    // Only a complete read gets here; after any failure the record still has its former contents.
    Clear();
    mBytes = std::move(bytes);
    return S_OK;
}

PropertyValue BinStruct::GetField(unsigned index) const
{
    const DWORD code = FieldCode(index);
    // The value is built from the field's code and payload address; an index without a field gives
    // a default value.
    return code == None ? PropertyValue() : PropertyValue(code, mBytes.data() + FieldOffset(index, code));
}
