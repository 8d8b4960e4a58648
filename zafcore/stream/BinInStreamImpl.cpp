/*
 * Decodes a binary stream whose data is described by tables placed elsewhere in it. Open reads the
 * stamp, the header and the tables and has to run first: until it has filled the id and object
 * lists, each index found in the data is out of range. Object reads end in readFirstOccurrence,
 * which hands this stream to the factory, so an object being created reads its own data, and the
 * objects nested in it, by calling back into the same methods. That recursion shares the read
 * position, the stream state and the table entries, which also keep the objects already read for
 * later shared references.
 */
#include "zafcore/stream/BinInStreamImpl.h"

#include "zaf/client/XORX.h"
#include "zafcore/stream/StreamFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace StreamFormat;

// Marks an entry as being read for the time of its first-occurrence read, and counts the nesting.
class BinInStreamImpl::ReadingMark
{
public:
    // The index must lie inside mEntries and the entry must not be marked yet, because the
    // destructor clears the flag outright instead of restoring an earlier value.
    ReadingMark(BinInStreamImpl &stream, DWORD index) : mStream(stream), mIndex(index)
    {
        mStream.mEntries[mIndex].reading = true;
        ++mStream.mNesting;
    }
    // Runs on every way out of readFirstOccurrence, also when an exception passes through, so a
    // failed read leaves neither a stale mark nor a raised count.
    ~ReadingMark()
    {
        mStream.mEntries[mIndex].reading = false;
        --mStream.mNesting;
    }
    // A copy would clear the mark and lower the count a second time.
    ReadingMark(const ReadingMark &) = delete;
    ReadingMark &operator=(const ReadingMark &) = delete;

private:
    BinInStreamImpl &mStream;
    DWORD mIndex;
};

// Reads nothing yet. mIds may end up null; an id table that lists a category or a run-time id is
// then refused as damaged.
BinInStreamImpl::BinInStreamImpl(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory,
                                 IObjectMap *map)
    : BinIStream(std::move(buffer)), mFactory(factory), mIds(QueryAs<IDynamicIdFactory>(factory)), mMap(map)
{
}

BinInStreamImpl::~BinInStreamImpl() = default;

// For use while data is read. The state is set besides returning the code, so a loader that drops
// the result still fails at the next test of Good().
HRESULT BinInStreamImpl::damaged()
{
    SetState(kBad);
    return kDamagedTable;
}

void BinInStreamImpl::damagedTable()
{
    throw XORX(kDamagedTable, nullptr);
}

// A position at or past the end gives 0; a plain unsigned subtraction would wrap to a huge number
// there and make fits accept nearly any count.
std::uint64_t BinInStreamImpl::remaining() const
{
    return Tell() < mSize ? mSize - Tell() : 0;
}

// Divides instead of multiplying, so that a large count cannot overflow. With 40 bytes left and
// units of 16, 40 / 16 is 2: a count of 2 fits, 3 does not. unitBytes must not be 0.
bool BinInStreamImpl::fits(std::uint64_t count, std::uint64_t unitBytes) const
{
    return count <= remaining() / unitBytes;
}

// Callers read a group of words, call this once, and only then use the values.
void BinInStreamImpl::checkTableRead() const
{
    if (!Good())
        damagedTable();
}

// Leaves a bad or short state for trouble in the stamp or header, but throws for trouble in the
// tables, so a caller has to handle both.
void BinInStreamImpl::Open()
{
    if (!Good())
        return;
    // Comes before any read, since remaining and fits measure against mSize.
    if (!SizeOf(mSize))
    {
        SetState(kBad);
        return;
    }
    // Without tables the data runs to the end of the stream; readTables can only lower this.
    mDataEnd = mSize;
    const DWORD stamp = ReadU32();
    if (!Good())
        return; // shorter than a stamp: version 1, left short
    if ((stamp & kStampMask) != kStampBase)
    {
        // No stamp: a version-1 stream, whose first word is data.
        SetVersion(1);
        // The four bytes just taken for a stamp must be read again as data.
        Seek(Origin());
        mDataStart = Origin();
        return;
    }
    // Bits 16 to 23 carry the version: with 0x00050000 in those bits the result is 5.
    SetVersion((stamp >> 16) & 0xFF);
    // The position already stands behind the four stamp bytes, so the stamp-only versions need no
    // seek.
    mDataStart = Origin() + 4;
    if (Version() <= kLastStampOnlyVersion)
        return;
    const DWORD form = ReadU32();
    const DWORD idPosition = ReadU32();
    const DWORD objectPosition = ReadU32();
    if (!Good())
        return;
    mDataStart = Origin() + kHeaderLength;
    // Form 1 must come with both positions 0.
    if (form == 1 && (idPosition || objectPosition))
    {
        SetState(kBad);
        return;
    }
    readTables(form, idPosition, objectPosition);
    // The tables left the position behind the last one read.
    Seek(mDataStart);
}

// A position of 0 means that the table is absent.
void BinInStreamImpl::readTables(DWORD form, DWORD idPosition, DWORD objectPosition)
{
    // Both positions are settled before either table is read, because readObjectTable tests its
    // entries against the final mDataEnd. Tables at 800 and 900 give a data end of 800.
    for (DWORD position : {idPosition, objectPosition})
    {
        if (position == 0)
            continue;
        if (position < Origin() + kHeaderLength || position >= mSize)
            damagedTable();
        // The data ends where the first table begins.
        mDataEnd = std::min<std::uint64_t>(mDataEnd, position);
    }
    if (idPosition)
    {
        Seek(idPosition);
        readIdTable(form >= kHeaderForm);
    }
    if (objectPosition)
    {
        Seek(objectPosition);
        readObjectTable();
    }
}

// Without versioned there is no version word in front; the table then counts as version 0 and ends
// after the categories.
void BinInStreamImpl::readIdTable(bool versioned)
{
    const WORD tableVersion = versioned ? ReadU16() : 0;
    const DWORD n = ReadU32();
    const DWORD check = ReadU32();
    checkTableRead();
    // The check word is the negative of the count, so the 32-bit sum wraps to 0: 3 is paired with
    // 0xFFFFFFFD.
    if (n + check != 0 || !fits(n, kGuidBytes))
        damagedTable();
    mCategories.reserve(n);
    for (DWORD i = 0; i < n; ++i)
    {
        BYTE bytes[kGuidBytes];
        ReadRaw(bytes, sizeof bytes);
        checkTableRead();
        const GUID family = GuidFromBytes(bytes);
        WORD category = 0;
        if (!mIds || FAILED(mIds->GetId(&family, &category)))
            damagedTable();
        // The place in this list is the index that id words use, so a GUID without a category
        // cannot be skipped: those after it would shift.
        mCategories.push_back(category);
    }
    if (tableVersion == 0)
        return;
    const DWORD m = ReadU32();
    checkTableRead();
    if (!fits(m, 4))
        damagedTable();
    for (DWORD i = 0; i < m; ++i)
    {
        const DWORD written = ReadU32();
        checkTableRead();
        if (written < kFirstRunTimeId)
            damagedTable();
        // An id listed twice keeps the fresh id made for its first listing.
        if (mRunTimeIds.count(written))
            continue;
        DWORD fresh = 0;
        if (!mIds || FAILED(mIds->NewRunTimeId(&fresh)))
            damagedTable();
        mRunTimeIds.emplace(written, fresh);
    }
}

// Reads the object entries, then the extension names they refer to. The order of the entries
// matters: a tag in the data names an entry by its place.
void BinInStreamImpl::readObjectTable()
{
    ReadU32(); // table version, not interpreted
    const DWORD n = ReadU32();
    const DWORD check = ReadU32();
    checkTableRead();
    if (n + check != 0 || !fits(n, kMinimumEntryBytes))
        damagedTable();
    mEntries.reserve(n);
    for (DWORD i = 0; i < n; ++i)
    {
        const DWORD entryVersion = ReadU32();
        const DWORD position = ReadU32();
        const DWORD length = ReadU32();
        // An entry of version 0 has no extension word; reading one would swallow the start of what
        // follows.
        const DWORD extension = entryVersion != 0 ? ReadU32() : kNoExtension;
        // The test below adds in 64 bits: position 0xFFFFFFF0 with length 0x20 would wrap to 0x14
        // in 32 bits and pass.
        checkTableRead();
        // The tag word, then length bytes from the class-id word through the trailer, all inside the data.
        if (position < mDataStart || length < kMinimumBodyLength ||
            std::uint64_t(position) + 4 + length > mDataEnd)
            damagedTable();
        mEntries.push_back(ObjectEntry{position, length, extension, {}});
    }
    const DWORD k = ReadU32();
    const DWORD kCheck = ReadU32();
    checkTableRead();
    if (k + kCheck != 0 || !fits(k, 4))
        damagedTable();
    mExtensions.reserve(k);
    for (DWORD i = 0; i < k; ++i)
    {
        const DWORD length = ReadU32();
        checkTableRead();
        if (!fits(length, 1))
            damagedTable();
        std::string text(length, '\0');
        ReadRaw(text.data(), length);
        checkTableRead();
        // Cuts the name at its first zero byte, so a stored terminator does not become part of it.
        text.resize(std::strlen(text.c_str()));
        mExtensions.push_back(Extension{ORX::String::FromAnsi(text)});
    }
    // The names follow the entries in the table, so the extension indexes can be checked only now
    // that k is known.
    for (const ObjectEntry &e : mEntries)
    {
        if (e.extension != kNoExtension && e.extension >= k)
            damagedTable();
    }
}

HRESULT BinInStreamImpl::GetStatus()
{
    return result();
}

// Sets the position, narrowed to 32 bits, even when the stream is no longer good and the answer is
// E_FAIL.
HRESULT BinInStreamImpl::GetPosition(DWORD *position)
{
    if (!position)
        return E_POINTER;
    *position = static_cast<DWORD>(Tell());
    return result();
}

HRESULT BinInStreamImpl::Reset()
{
    // The tables describe the stream, which has not changed: only the objects read are forgotten, so that
    // they can be read again.
    std::vector<COMPtr<IPersistObject>> released;
    // The references move to a local vector that is destroyed on return, so an object's destructor
    // runs only after all entries are reset.
    for (ObjectEntry &e : mEntries)
    {
        released.push_back(std::move(e.object));
        e.failed = false;
    }
    mFailedObjects = 0;
    ClearState();
    return Seek(Origin()) ? S_OK : E_FAIL;
}

// Here, as in ReadUInt16 and ReadUInt32, *value is assigned even when the read fails; only the
// result tells whether it counts.
HRESULT BinInStreamImpl::ReadUInt8(BYTE *value)
{
    if (!value)
        return E_POINTER;
    *value = ReadU8();
    return result();
}

HRESULT BinInStreamImpl::ReadUInt16(WORD *value)
{
    if (!value)
        return E_POINTER;
    *value = ReadU16();
    return result();
}

HRESULT BinInStreamImpl::ReadUInt32(DWORD *value)
{
    if (!value)
        return E_POINTER;
    *value = ReadU32();
    return result();
}

// Unlike the integer reads, leaves *value untouched when the stream had already failed before the
// call.
HRESULT BinInStreamImpl::ReadFloat(float *value)
{
    if (!value)
        return E_POINTER;
    if (!Good())
        return E_FAIL;
    const DWORD bits = ReadU32();
    std::memcpy(value, &bits, sizeof bits);
    return result();
}

// The low word comes first: 1.0 is stored as 0 and then 0x3FF00000. If either word is missing the
// value becomes 0, not a mix of read and absent bits.
HRESULT BinInStreamImpl::ReadDouble(double *value)
{
    if (!value)
        return E_POINTER;
    if (!Good())
        return E_FAIL;
    // The two reads stand in separate statements because the operands of | have no fixed order of
    // evaluation.
    const std::uint64_t low = ReadU32();
    const std::uint64_t bits = low | (std::uint64_t(ReadU32()) << 32);
    const std::uint64_t stored = Good() ? bits : 0;
    std::memcpy(value, &stored, sizeof stored);
    return result();
}

HRESULT BinInStreamImpl::ReadBytes(void *buffer, DWORD count)
{
    // A null buffer is accepted for a count of 0.
    if (!buffer && count)
        return E_POINTER;
    if (!Good())
        return E_FAIL;
    if (count == 0)
        return S_OK;
    // Only what is there is read; the rest of the caller's buffer is cleared.
    const auto available = static_cast<DWORD>(std::min<std::uint64_t>(count, remaining()));
    if (available)
        ReadRaw(buffer, available);
    // With 8 bytes asked for and 5 left, 5 are read, the last 3 are zeroed and the state becomes
    // short.
    if (available < count)
    {
        std::memset(static_cast<char *>(buffer) + available, 0, count - available);
        SetState(kShort);
    }
    return result();
}

HRESULT BinInStreamImpl::ReadDynamicId(WORD *category)
{
    if (!category)
        return E_POINTER;
    *category = 0;
    const DWORD word = ReadU32();
    if (!Good())
        return E_FAIL;
    // With this bit set the low 16 bits are the category itself; otherwise the whole word is an
    // index into mCategories.
    if (word & kStaticIdBit)
    {
        *category = static_cast<WORD>(word);
        return S_OK;
    }
    if (word >= mCategories.size())
        return damaged();
    *category = mCategories[word];
    return S_OK;
}

HRESULT BinInStreamImpl::readIdWord(DWORD word, DWORD &id)
{
    id = 0;
    // Must be tested first: run-time ids carry kStaticIdBit too, and the next branch would pass
    // the writer's id on untranslated.
    if (word >= kFirstRunTimeId)
    {
        // A run-time id that the table does not list reads as 0.
        auto found = mRunTimeIds.find(word);
        if (found != mRunTimeIds.end())
            id = found->second;
        return S_OK;
    }
    if (word & kStaticIdBit)
    {
        id = word;
        return S_OK;
    }
    // The upper half is the category index and the lower half stays as it is: if mCategories[2] is
    // 0x0031, the word 0x00020007 becomes 0x00310007.
    const DWORD index = word >> 16;
    if (index >= mCategories.size())
        return damaged();
    id = (static_cast<DWORD>(mCategories[index]) << 16) | (word & 0xFFFF);
    return S_OK;
}

HRESULT BinInStreamImpl::ReadId(DWORD *id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    const DWORD word = ReadU32();
    if (!Good())
        return E_FAIL;
    return readIdWord(word, *id);
}

// Expects the position right behind the tag word, whose own position is tagPosition. On success
// the caller owns one reference in *out.
HRESULT BinInStreamImpl::readFirstOccurrence(DWORD index, std::uint64_t tagPosition, IPersistObject **out)
{
    // The size test has to come first, as the others use the entry. It also catches a tag that
    // carries no number, whose index wraps to 0xFFFFFFFF.
    if (index >= mEntries.size() || mEntries[index].position != tagPosition || mEntries[index].reading ||
        mNesting >= kMaximumNesting)
        return damaged();
    ReadingMark mark(*this, index);
    // Both the recorded length and the trailer are relative to the class-id word, not to the tag.
    const std::uint64_t classPosition = Tell();
    const DWORD classWord = ReadU32();
    if (!Good())
        return E_FAIL;
    DWORD classId = 0;
    HRESULT hr = readIdWord(classWord, classId);
    if (FAILED(hr))
        return hr;

    COMPtr<IPersistObject> object;
    // The new object loads itself from this stream here, so this call may come back into this
    // method for nested objects.
    hr = mFactory ? mFactory->CreateFromStream(classId, this, object.put()) : E_FAIL;
    ObjectEntry &entry = mEntries[index];
    if (FAILED(hr) || !object)
    {
        // Remembered so that a later shared reference answers kUnknownClass without trying again.
        entry.failed = true;
        if (entry.extension < mExtensions.size())
            mExtensions[entry.extension].missing = true;
        ++mFailedObjects;
        // Lands behind the trailer, wherever the failed creation stopped: with the class word at
        // 104 and a length of 20, reading goes on at 124.
        Seek(classPosition + entry.length);
        return kUnknownClass;
    }
    // An entry can be read more than once, for instance first through a reference that stands
    // before it; shared references keep getting the first object.
    if (!entry.object)
        entry.object = object;
    // The trailer repeats the position of the class word. A loader that took too few or too many
    // bytes finds some other word here.
    const DWORD trailer = ReadU32();
    if (!Good() || trailer != static_cast<DWORD>(classPosition))
    {
        SetState(kBad);
        return E_FAIL;
    }
    *out = object.detach();
    return S_OK;
}

// A stored null answers S_OK with *out null, so callers must test the pointer as well as the
// result.
HRESULT BinInStreamImpl::ReadPersistObject(IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // A stream that came up short has no more objects to give.
    if (!Good())
        return E_FAIL;
    const std::uint64_t tagPosition = Tell();
    const DWORD tag = ReadU32();
    if (!Good())
        return E_FAIL;
    if (tag == kNullObject)
        return S_OK;
    if (!(tag & kFirstOccurrence))
        return E_FAIL;
    // Tags count entries from 1: kFirstOccurrence + 1 stands for entry 0.
    return readFirstOccurrence(tag - kFirstOccurrence - 1, tagPosition, out);
}

HRESULT BinInStreamImpl::readSharedReference(DWORD index, IPersistObject **out)
{
    if (index >= mEntries.size())
        return damaged();
    ObjectEntry &entry = mEntries[index];
    // The copied pointer gives the caller a reference of its own, while the entry keeps the one it
    // holds.
    if (entry.object)
    {
        *out = COMPtr<IPersistObject>(entry.object).detach();
        return S_OK;
    }
    if (entry.failed)
        return kUnknownClass;
    if (entry.reading)
        return damaged(); // the object refers to itself while it is being read
    // Stored later in the stream (or inside an object that was stepped over): read it there and come back.
    const std::uint64_t back = Tell();
    const std::uint64_t tagPosition = entry.position;
    if (!Seek(tagPosition))
        return E_FAIL;
    const DWORD tag = ReadU32();
    HRESULT hr = E_FAIL;
    // The tag at that place must introduce this very entry: for index 4 it is kFirstOccurrence +
    // 5.
    if (Good())
        hr = tag == kFirstOccurrence + index + 1 ? readFirstOccurrence(index, tagPosition, out) : damaged();
    // Done after a failure too, so that a reader that carries on past kUnknownClass continues
    // behind the reference.
    Seek(back);
    return hr;
}

HRESULT BinInStreamImpl::ReadSharedPersistObject(IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!Good())
        return E_FAIL;
    const std::uint64_t tagPosition = Tell();
    const DWORD tag = ReadU32();
    if (!Good())
        return E_FAIL;
    if (tag == kNullObject)
        return S_OK;
    if (tag & kFirstOccurrence)
        return readFirstOccurrence(tag - kFirstOccurrence - 1, tagPosition, out);
    // What remains is a reference holding the entry's index plus one.
    return readSharedReference(tag - 1, out);
}

HRESULT BinInStreamImpl::ReadObject(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IPersistObject> object;
    const HRESULT hr = ReadPersistObject(object.put());
    if (FAILED(hr) || !object)
        return hr;
    // The object has been consumed from the stream by now, even if it does not offer the interface
    // asked for.
    return object->QueryInterface(iid, out);
}

HRESULT BinInStreamImpl::ReadSharedObject(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IPersistObject> object;
    const HRESULT hr = ReadSharedPersistObject(object.put());
    if (FAILED(hr) || !object)
        return hr;
    return object->QueryInterface(iid, out);
}

HRESULT BinInStreamImpl::ReadString(IAutoORXString *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    if (!Good())
        return E_FAIL;
    const DWORD count = ReadU32();
    if (!Good())
        return E_FAIL;
    // The count means UTF-16 code units from this version on, and single bytes before it.
    if (Version() >= kUtf16StringVersion)
    {
        if (!fits(count, 2))
            return damaged();
        std::string bytes(std::size_t(count) * 2, '\0');
        if (!ReadRaw(bytes.data(), bytes.size()))
            return E_FAIL;
        // Units are put together from bytes, low byte first, which works on any host: 0x41, 0x00
        // gives 0x0041.
        std::u16string units(count, u'\0');
        for (std::size_t i = 0; i < count; ++i)
            units[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) |
                                             (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
        *out = ORX::String(std::move(units));
        return S_OK;
    }
    if (!fits(count, 1))
        return damaged();
    std::string text(count, '\0');
    if (!ReadRaw(text.data(), count))
        return E_FAIL;
    text.resize(std::strlen(text.c_str()));
    *out = ORX::String::FromAnsi(text);
    return S_OK;
}

// A key stands before the object. The null key stands alone, with no object behind it, and gives
// S_OK with a null *out.
HRESULT BinInStreamImpl::ReadVersionedObject(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const DWORD key = ReadU32();
    if (!Good())
        return E_FAIL;
    if (key == kNullVersionKey)
        return S_OK;
    const HRESULT hr = ReadObject(iid, out);
    // Added to the map only once the object is completely read; ReadObjectVersion later finds it
    // there by its key.
    if (SUCCEEDED(hr) && *out && mMap)
    {
        if (COMPtr<IPersistObject2> versioned = QueryAs<IPersistObject2>(static_cast<IUnknown *>(*out)))
            mMap->Add(key, versioned.get());
    }
    return hr;
}

// Reads only a key, so the object must already be in the map. An unknown key answers E_FAIL and
// leaves the stream state as it was.
HRESULT BinInStreamImpl::ReadObjectVersion(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const DWORD key = ReadU32();
    if (!Good())
        return E_FAIL;
    if (key == kNullVersionKey)
        return S_OK;
    COMPtr<IUnknown> object;
    if (!mMap || FAILED(mMap->Get(key, object.put())) || !object)
        return E_FAIL;
    return object->QueryInterface(iid, out);
}

HRESULT BinInStreamImpl::GetVersion(DWORD *version)
{
    if (!version)
        return E_POINTER;
    *version = Version();
    return S_OK;
}
