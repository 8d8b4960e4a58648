/*
 * Encodes values and objects into a binary stream and, on closing, adds the tables that resolve
 * the ids and object references in it. Start writes a header without table positions and has to
 * come before the data. The write methods then collect category GUIDs, run-time ids, object
 * entries and extension names as they go, and close writes these behind the data and fills in the
 * header. Objects are written recursively, as writeFirstOccurrence passes this stream to the
 * object's Save. An id or object that is first written after close reaches no table.
 */
#include "zafcore/stream/BinOutStreamImpl.h"

#include "zafcore/stream/StreamFormat.h"

#include <bit>
#include <cstring>

using namespace StreamFormat;

BinOutStreamImpl::BinOutStreamImpl(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory)
    : BinOStream(std::move(buffer)), mFactory(factory), mIds(QueryAs<IDynamicIdFactory>(factory))
{
}

// The last chance to write the tables, while the lists they are built from still exist; does
// nothing if the stream was closed before.
BinOutStreamImpl::~BinOutStreamImpl()
{
    close();
}

void BinOutStreamImpl::Start()
{
    writeHeader();
}

// Both table positions start as 0, which a reader takes as no table; close overwrites them.
bool BinOutStreamImpl::writeHeader()
{
    return WriteStamp(kWriterVersion) && WriteU32(kHeaderForm) && WriteU32(0) && WriteU32(0);
}

void BinOutStreamImpl::close()
{
    if (mClosed)
        return;
    // Set before the writing, so that a close that fails on the way is not run again by the
    // destructor.
    mClosed = true;
    const bool idTable = !mGuids.empty() || !mRunTimeIds.empty();
    const bool objectTable = !mEntries.empty();
    // A stream that has failed gets no tables, and its header keeps the zeros.
    if (Good() && (idTable || objectTable))
    {
        // The tables follow the data, wherever the client left the write position.
        Seek(WrittenEnd());
        DWORD idPosition = 0;
        DWORD objectPosition = 0;
        if (idTable)
        {
            idPosition = static_cast<DWORD>(Tell());
            writeIdTable();
        }
        if (objectTable)
        {
            objectPosition = static_cast<DWORD>(Tell());
            writeObjectTable();
        }
        const std::uint64_t end = Tell();
        // Origin() + 8 skips the stamp and the form word. The positions go in last, when both are
        // known, and the write position then returns to the end.
        if (Seek(Origin() + 8) && WriteU32(idPosition) && WriteU32(objectPosition))
            Seek(end);
    }
    Sync();
}

// The GUIDs go out in the order of their indexes, because a reader numbers them by their place.
void BinOutStreamImpl::writeIdTable()
{
    WriteU16(kIdTableVersion);
    const auto n = static_cast<DWORD>(mGuids.size());
    WriteU32(n);
    // The reader adds the count and this word and expects 0: 2 goes with 0xFFFFFFFE.
    WriteU32(0u - n);
    for (const GUID &g : mGuids)
    {
        const auto bytes = GuidToBytes(g);
        WriteRaw(bytes.data(), bytes.size());
    }
    // This count has no check word, unlike the one above.
    WriteU32(static_cast<DWORD>(mRunTimeIds.size()));
    for (DWORD id : mRunTimeIds)
        WriteU32(id);
}

// An entry's place in the table is the index that the tags in the data use, so entries must not be
// sorted or dropped.
void BinOutStreamImpl::writeObjectTable()
{
    WriteU32(kObjectTableVersion);
    const auto n = static_cast<DWORD>(mEntries.size());
    WriteU32(n);
    WriteU32(0u - n);
    for (const ObjectEntry &e : mEntries)
    {
        WriteU32(kObjectEntryVersion);
        WriteU32(e.position);
        WriteU32(e.length);
        WriteU32(e.extension);
    }
    const auto k = static_cast<DWORD>(mExtensionNames.size());
    WriteU32(k);
    WriteU32(0u - k);
    for (const ORX::String &name : mExtensionNames)
    {
        const std::string text = name.ansi();
        // Counts the bytes of the converted text, which goes out without a terminator.
        WriteU32(static_cast<DWORD>(text.size()));
        WriteRaw(text.data(), text.size());
    }
}

HRESULT BinOutStreamImpl::GetStatus()
{
    return result();
}

HRESULT BinOutStreamImpl::GetPosition(DWORD *position)
{
    if (!position)
        return E_POINTER;
    *position = static_cast<DWORD>(Tell());
    return result();
}

// Lets a client go back and overwrite earlier data; close still puts the tables behind the written
// end, not here.
HRESULT BinOutStreamImpl::SetPosition(DWORD position)
{
    Seek(position);
    return result();
}

// Forgets the objects but keeps the category, run-time id and extension lists, so the indexes
// already given out stay valid for what is written next.
HRESULT BinOutStreamImpl::Rewind()
{
    mEntries.clear();
    mSharedIndex.clear();
    mSharedHeld.clear();
    if (Seek(Origin()))
    {
        writeHeader();
        // Without this, the tables would go behind the old data even when the new data is shorter.
        SetWrittenEnd(Tell());
        Rewound();
    }
    return result();
}

HRESULT BinOutStreamImpl::WriteUInt8(BYTE value)
{
    WriteU8(value);
    return result();
}

HRESULT BinOutStreamImpl::WriteUInt16(WORD value)
{
    WriteU16(value);
    return result();
}

HRESULT BinOutStreamImpl::WriteUInt32(DWORD value)
{
    WriteU32(value);
    return result();
}

HRESULT BinOutStreamImpl::WriteFloat(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
    return result();
}

HRESULT BinOutStreamImpl::WriteDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Low word first, as ReadDouble expects; the high word is not tried when the low one fails.
    if (WriteU32(static_cast<DWORD>(bits)))
        WriteU32(static_cast<DWORD>(bits >> 32));
    return result();
}

HRESULT BinOutStreamImpl::WriteBytes(const void *bytes, DWORD count)
{
    if (!bytes && count)
        return E_POINTER;
    if (count)
        WriteRaw(bytes, count);
    return result();
}

// Gives the category's index in this stream, assigning the next free one at first use. On failure
// nothing is added.
bool BinOutStreamImpl::categoryIndex(WORD category, DWORD &index)
{
    auto found = mCategoryIndex.find(category);
    if (found != mCategoryIndex.end())
    {
        index = found->second;
        return true;
    }
    // The number of indexes is bounded because encodeId shifts the index into the upper half of a
    // 32-bit word.
    const GUID *family = nullptr;
    if (!mIds || FAILED(mIds->GetGuid(category, &family)) || !family ||
        mGuids.size() >= kMaximumCategoryIndexes)
        return false;
    index = static_cast<DWORD>(mGuids.size());
    mGuids.push_back(*family);
    mCategoryIndex.emplace(category, index);
    return true;
}

bool BinOutStreamImpl::encodeId(DWORD id, DWORD &word)
{
    if (id & kStaticIdBit)
    {
        // The insert succeeds only the first time, so each run-time id is listed once, in the
        // order of first use.
        if (id >= kFirstRunTimeId && mRunTimeSeen.insert(id).second)
            mRunTimeIds.push_back(id);
        word = id;
        return true;
    }
    DWORD index = 0;
    if (!categoryIndex(static_cast<WORD>(id >> 16), index))
        return false;
    // Only the category half is replaced: with index 2 for category 0x0031, the id 0x00310007
    // becomes 0x00020007.
    word = (index << 16) | (id & 0xFFFF);
    return true;
}

HRESULT BinOutStreamImpl::WriteDynamicId(WORD category)
{
    if (category & kStaticCategoryBit)
    {
        WriteU32(kStaticIdBit | category);
        return result();
    }
    DWORD index = 0;
    if (!categoryIndex(category, index))
    {
        // A category that the stream cannot name would leave a word no reader can translate.
        SetState(kBad);
        return E_FAIL;
    }
    // The index stands unshifted here, unlike in an id word, so this must be read back with
    // ReadDynamicId and not ReadId.
    WriteU32(index);
    return result();
}

HRESULT BinOutStreamImpl::WriteId(DWORD id)
{
    DWORD word = 0;
    if (!encodeId(id, word))
    {
        SetState(kBad);
        return E_FAIL;
    }
    WriteU32(word);
    return result();
}

// Maps a class to the index of its extension in this stream's own list, or to kNoExtension when
// the factory cannot tell.
DWORD BinOutStreamImpl::extensionOf(ClassId id)
{
    auto cached = mClassExtension.find(id);
    if (cached != mClassExtension.end())
        return cached->second;
    DWORD extension = kNoExtension;
    COMPtr<IPersistClassObject> persistClass;
    DWORD registryIndex = 0;
    if (mFactory &&
        SUCCEEDED(mFactory->GetClassObject(id, IPersistClassObject::iid, persistClass.putVoid())) &&
        persistClass && SUCCEEDED(mFactory->GetExtensionOf(id, &registryIndex)))
    {
        // Registry indexes are renumbered in the order met, so that only extensions in use are
        // listed: if registry index 7 comes first, it is 0 in the stream.
        auto known = mStreamExtension.find(registryIndex);
        if (known == mStreamExtension.end())
        {
            ORX::String name;
            mFactory->GetExtensionName(registryIndex, &name);
            known = mStreamExtension.emplace(registryIndex, static_cast<DWORD>(mExtensionNames.size())).first;
            mExtensionNames.push_back(name);
        }
        extension = known->second;
    }
    // The outcome kNoExtension is cached as well, so the factory is asked once for each class.
    mClassExtension.emplace(id, extension);
    return extension;
}

HRESULT BinOutStreamImpl::writeFirstOccurrence(IPersistObject *object, ClassId id, bool shared)
{
    if (!Good())
        return E_FAIL;
    DWORD classWord = 0;
    // Comes before the entry and the tag, so an id that cannot be encoded leaves neither behind.
    if (!encodeId(id, classWord))
    {
        SetState(kBad);
        return E_FAIL;
    }
    const auto index = static_cast<DWORD>(mEntries.size());
    const auto tagPosition = static_cast<DWORD>(Tell());
    // The entry takes its place before Save, because nested objects add theirs during it. The
    // length is not known yet.
    mEntries.push_back({tagPosition, 0, extensionOf(id)});
    // Entered before Save, so that an object that reaches itself writes a reference instead of
    // recursing without end. The index goes by address, so the object has to outlive it: another
    // object at a reused address would be taken for this one.
    if (shared)
    {
        mSharedIndex.emplace(object, index);
        mSharedHeld.emplace_back(object);
    }
    WriteU32(kFirstOccurrence + index + 1);
    const std::uint64_t classPosition = Tell();
    WriteU32(classWord);
    const HRESULT saved = object->Save(this);
    // The trailer is written even after a failed Save, so that a reader can still step over the object.
    WriteU32(static_cast<DWORD>(classPosition));
    // Looked up again by index, as nested objects may have made the vector reallocate. The length
    // runs from the class word through the trailer: with the class word at 104 and 12 bytes of
    // data, the end is 124 and the length 20.
    mEntries[index].length = static_cast<DWORD>(Tell() - classPosition);
    if (FAILED(saved))
        return saved;
    return result();
}

// Writes the object in full each time and does not enter it for sharing, so a later shared write
// of the same object stores it again.
HRESULT BinOutStreamImpl::WritePersistObject(IPersistObject *object)
{
    if (!object)
    {
        WriteU32(kNullObject);
        return result();
    }
    ClassId id = 0;
    // Asked before anything is written, so a failure here leaves the stream unchanged.
    const HRESULT hr = object->GetClassId(&id);
    if (FAILED(hr))
        return hr;
    return writeFirstOccurrence(object, id, false);
}

HRESULT BinOutStreamImpl::WriteSharedPersistObject(IPersistObject *object)
{
    if (!object)
    {
        WriteU32(kNullObject);
        return result();
    }
    auto found = mSharedIndex.find(object);
    if (found != mSharedIndex.end())
    {
        // Stored plus one, without the kFirstOccurrence mark: entry 0 is written as 1.
        WriteU32(found->second + 1);
        return result();
    }
    ClassId id = 0;
    const HRESULT hr = object->GetClassId(&id);
    if (FAILED(hr))
        return hr;
    return writeFirstOccurrence(object, id, true);
}

HRESULT BinOutStreamImpl::WriteObject(IUnknown *object)
{
    return WritePersistObject(QueryAs<IPersistObject>(object).get());
}

// Sharing goes by the IPersistObject pointer that the query gives, so an object is recognised only
// if it answers with the same pointer again.
HRESULT BinOutStreamImpl::WriteSharedObject(IUnknown *object)
{
    return WriteSharedPersistObject(QueryAs<IPersistObject>(object).get());
}

HRESULT BinOutStreamImpl::WriteString(IAutoORXString *text)
{
    if (!text)
        return E_POINTER;
    const std::u16string &units = text->u16();
    // The count is in UTF-16 code units, not bytes, as ReadString expects for this format.
    if (!WriteU32(static_cast<DWORD>(units.size())))
        return result();
    // The code units go out little-endian: as they lie in memory here, so without a copy (a library of tens
    // of thousands of types writes hundreds of thousands of texts).
    if constexpr (std::endian::native == std::endian::little)
        WriteRaw(units.data(), units.size() * 2);
    else
    {
        // Splits each unit by hand, low byte first: 0x0041 goes out as 0x41, 0x00.
        std::string bytes(units.size() * 2, '\0');
        for (std::size_t i = 0; i < units.size(); ++i)
        {
            bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
        }
        WriteRaw(bytes.data(), bytes.size());
    }
    return result();
}

// Writes the key and then the whole object. Both the interface and the key are obtained before the
// first write, so a failure there leaves no key without its object.
HRESULT BinOutStreamImpl::WriteVersionedObject(IUnknown *object)
{
    COMPtr<IPersistObject2> versioned = QueryAs<IPersistObject2>(object);
    if (!versioned)
        return E_FAIL;
    DWORD key = 0;
    const HRESULT hr = versioned->GetVersion(&key);
    if (FAILED(hr))
        return hr;
    if (!WriteU32(key))
        return E_FAIL;
    return WritePersistObject(versioned.get());
}

// Writes the key alone. A reader looks the object up in its map, so the object itself must get
// there by other means, such as an earlier WriteVersionedObject.
HRESULT BinOutStreamImpl::WriteObjectVersion(IUnknown *object)
{
    if (!object)
    {
        WriteU32(kNullVersionKey);
        return result();
    }
    COMPtr<IPersistObject2> versioned = QueryAs<IPersistObject2>(object);
    if (!versioned)
        return E_FAIL;
    DWORD key = 0;
    const HRESULT hr = versioned->GetVersion(&key);
    if (FAILED(hr))
        return hr;
    WriteU32(key);
    return result();
}
