#pragma once
// IBinInStream over the byte layer: reads the format of StreamFormat.h. Open reads the header and the two
// tables; the reference-counted stream objects derive from it and supply IUnknown.
//
// Damaged input never makes the reader read past the end of the stream or allocate more than the stream
// holds:
// - While the tables are read (Open), every problem is a damaged table and throws XORX(0x80048203) out of
//   the creation: a count whose check word does not add up, a count larger than the bytes left, a table
//   position outside the stream, an object entry that does not lie inside the data, an extension index
//   outside the extension list, a listed run-time id below 0xFFF80000, a table that ends early.
// - While data is read, a reference that the tables cannot resolve answers 0x80048203 and makes the
//   stream bad, so that nothing more is read from it: a category index outside the id table, an object
//   index outside the object table, a tag that does not stand where its entry says, a shared reference to
//   an object that is still being read (a cycle), objects nested deeper than kMaximumNesting, a string
//   length larger than the bytes left.
// - An object of a class that cannot be created answers 0x80048209; the stream steps over it by its
//   recorded length and stays good.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zafcore/stream/BinStream.h"

#include <unordered_map>
#include <vector>

class BinInStreamImpl : public IBinInStream, protected ORX::BinIStream
{
public:
    // Deeper nesting of objects is refused, so that a crafted stream cannot exhaust the stack.
    static constexpr unsigned kMaximumNesting = 512;

    HRESULT GetStatus() override;
    HRESULT GetPosition(DWORD *position) override;
    HRESULT Reset() override;
    HRESULT ReadUInt8(BYTE *value) override;
    HRESULT ReadUInt16(WORD *value) override;
    HRESULT ReadUInt32(DWORD *value) override;
    HRESULT ReadFloat(float *value) override;
    HRESULT ReadDouble(double *value) override;
    HRESULT ReadBytes(void *buffer, DWORD count) override;
    HRESULT ReadDynamicId(WORD *category) override;
    HRESULT ReadId(DWORD *id) override;
    HRESULT ReadPersistObject(IPersistObject **out) override;
    HRESULT ReadObject(REFIID iid, void **out) override;
    HRESULT ReadSharedPersistObject(IPersistObject **out) override;
    HRESULT ReadSharedObject(REFIID iid, void **out) override;
    HRESULT ReadString(IAutoORXString *out) override;
    HRESULT ReadVersionedObject(REFIID iid, void **out) override;
    HRESULT ReadObjectVersion(REFIID iid, void **out) override;
    HRESULT GetVersion(DWORD *version) override;
    IObjectMap *GetObjectMap() override { return mMap.get(); }

    // Reads the header and the tables and moves to the first data byte; the state then tells whether the
    // stream can be read. Throws XORX(0x80048203) for a damaged table.
    void Open();

    // Objects that could not be created while reading.
    DWORD FailedObjects() const { return mFailedObjects; }

protected:
    // factory: creates the objects read and, through its controlling object, translates id categories; may
    // be null (no object can then be created). map: the object map of the versioned-object operations
    // (one reference), may be null.
    BinInStreamImpl(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory, IObjectMap *map);
    ~BinInStreamImpl() override;

private:
    struct ObjectEntry
    {
        DWORD position;
        DWORD length;
        DWORD extension;
        COMPtr<IPersistObject> object;
        bool failed = false;
        bool reading = false;
    };
    struct Extension
    {
        ORX::String name;
        bool missing = false;
    };
    class ReadingMark;

    HRESULT result() const { return Good() ? S_OK : E_FAIL; }
    // Makes the stream bad and answers the damaged-table code.
    HRESULT damaged();
    [[noreturn]] static void damagedTable();
    // The bytes between the read position and the end of the stream.
    std::uint64_t remaining() const;
    // Whether count items of unitBytes each can still be there.
    bool fits(std::uint64_t count, std::uint64_t unitBytes) const;

    void readTables(DWORD form, DWORD idPosition, DWORD objectPosition);
    void readIdTable(bool versioned);
    void readObjectTable();
    // Throws for a damaged table when the last table read came up short.
    void checkTableRead() const;

    HRESULT readIdWord(DWORD word, DWORD &id);
    HRESULT readFirstOccurrence(DWORD index, std::uint64_t tagPosition, IPersistObject **out);
    HRESULT readSharedReference(DWORD index, IPersistObject **out);

    COMPtr<IObjectFactory> mFactory;
    COMPtr<IDynamicIdFactory> mIds;
    COMPtr<IObjectMap> mMap;

    std::uint64_t mSize = 0;
    std::uint64_t mDataStart = 0;
    std::uint64_t mDataEnd = 0;

    std::vector<ObjectEntry> mEntries;
    std::vector<Extension> mExtensions;
    DWORD mFailedObjects = 0;
    unsigned mNesting = 0;

    // Stream-local category index -> category of this process.
    std::vector<WORD> mCategories;
    // Run-time id written -> the fresh run-time id of this process.
    std::unordered_map<DWORD, DWORD> mRunTimeIds;
};
