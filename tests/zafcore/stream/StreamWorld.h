#pragma once
// The worlds of the binary stream tests, the fuzz targets and the benchmarks: a builder of hand-made streams,
// a persisted test object and its classes, a framework of their own for writers and readers, and small
// IStream and IStorage doubles that record what is asked of them. Nothing here depends on a test framework.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IDynamicIdFactory.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ZAFFrameWork;

// Builds a stream's bytes field by field, little-endian.
class Bytes
{
public:
    Bytes &u8(BYTE v);
    Bytes &u16(WORD v);
    Bytes &u32(DWORD v);
    // A count and its check word (n, -n).
    Bytes &counted(DWORD n);
    Bytes &guid(const GUID &g);
    Bytes &raw(std::string_view bytes);
    // u32 count of UTF-16 units and the units.
    Bytes &text(std::u16string_view units);
    // The header of a version-9 stream with both table positions.
    Bytes &header(DWORD idTable = 0, DWORD objectTable = 0);
    std::size_t size() const { return mBytes.size(); }
    const std::string &str() const { return mBytes; }
    operator const std::string &() const { return mBytes; }

private:
    std::string mBytes;
};

// The persisted test object. Its form: u32 version 1, u32 value, string name, u8 child kind (0 none,
// 1 plain, 2 shared), then the child through the matching object operation.
class TestItem final : public ComObject<IPersistObject2>
{
public:
    explicit TestItem(ClassId classId, DWORD value = 0, ORX::String name = {});

    HRESULT QueryInterface(REFIID iid, void **out) override;
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetVersion(DWORD *key) override;

    ClassId classId;
    DWORD value;
    ORX::String name;
    COMPtr<IPersistObject> child;
    bool childShared = false;
    DWORD key = 0;
    // Answers of GetClassId and Save when they are to fail (Save fails after its value).
    HRESULT classIdAnswer = S_OK;
    HRESULT saveAnswer = S_OK;
    // What reading the child answered.
    HRESULT childRead = S_OK;
};

// The test object of a stream read as its class.
COMPtr<TestItem> AsItem(IPersistObject *object);

// Makes TestItems from streams under one class id and counts them.
class TestItemClass final : public ZAFClassObjectBase<IPersistClassObject>
{
public:
    explicit TestItemClass(ClassId id);
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;
    int made = 0;
};

// A framework of its own (the stream classes registered as at start-up) with the test class registered
// twice: under a dynamic id of the test family and under a static class id. Two worlds give the test
// family different categories, as two processes would.
class StreamWorld
{
public:
    static constexpr GUID kItemFamily = MakeGuid("{5E7A1D3C-5EA1-4000-8000-00000000F00D}");
    static constexpr ClassId kStaticItemClass = 0x80770002;

    // shift: families asked for first, so that the test family's category differs from another world's.
    explicit StreamWorld(int shift = 0);
    // A world on a framework made and initialised elsewhere (the framework of the process), which it
    // neither initialises nor cleans up.
    explicit StreamWorld(ZAFFrameWork &framework);
    ~StreamWorld();
    StreamWorld(const StreamWorld &) = delete;
    StreamWorld &operator=(const StreamWorld &) = delete;

    IObjectFactory *Factory() const { return mFactory.get(); }
    IDynamicIdFactory *Ids() const { return mIds.get(); }
    IBinOutStreamClass *Out() const { return mOut.get(); }
    IBinInStreamClass *In() const { return mIn.get(); }
    ClassId ItemClass() const { return mItemClass; }
    TestItemClass &Items() const { return *mItems.get(); }
    TestItemClass &StaticItems() const { return *mStaticItems.get(); }
    WORD Category(const GUID &family) const;

    COMPtr<TestItem> NewItem(DWORD value, const char *name = "") const;
    // The completed bytes of a stream written through an IStream (the stream released after writing).
    std::string Write(const std::function<void(IBinOutStream *)> &writer) const;
    // An input stream over the bytes, which the caller keeps alive; null when the creation fails (hr
    // tells why). A damaged table throws XORX.
    COMPtr<IBinInStream> Open(const std::string &bytes, HRESULT *hr = nullptr) const;

private:
    void Build(int shift);

    ZAFFrameWork *mFramework;
    bool mOwnsFramework;
    COMPtr<IObjectFactory> mFactory;
    COMPtr<IDynamicIdFactory> mIds;
    COMPtr<IBinOutStreamClass> mOut;
    COMPtr<IBinInStreamClass> mIn;
    COMPtr<TestItemClass> mItems;
    COMPtr<TestItemClass> mStaticItems;
    ClassId mItemClass = 0;
};

// An IStream over a byte string, with the access mode its Stat reports.
class TestIStream final : public ComObject<IStream>
{
public:
    explicit TestIStream(std::string content = {}, DWORD mode = STGM_READWRITE)
        : bytes(std::move(content)), mode(mode)
    {
    }

    HRESULT Read(void *buffer, ULONG count, ULONG *read) override;
    HRESULT Write(const void *buffer, ULONG count, ULONG *written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream *, ULARGE_INTEGER, ULARGE_INTEGER *, ULARGE_INTEGER *) override
    {
        return E_NOTIMPL;
    }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG *stat, DWORD flags) override;
    HRESULT Clone(IStream **) override { return E_NOTIMPL; }

    std::string bytes;
    DWORD mode;
    std::uint64_t position = 0;
    bool failStat = false;
    // Writes beyond this many bytes in total come up short.
    std::uint64_t writeLimit = ~std::uint64_t(0);
    std::vector<ULONG> readSizes;
    std::vector<ULONG> writeSizes;
    std::vector<std::uint64_t> sizesSet;
};

// An IStorage of TestIStreams that records the streams asked for and their modes.
class TestStorage final : public ComObject<IStorage>
{
public:
    HRESULT CreateStream(const char16_t *name, DWORD mode, DWORD, DWORD, IStream **out) override;
    HRESULT OpenStream(const char16_t *name, void *, DWORD mode, DWORD, IStream **out) override;
    HRESULT CreateStorage(const char16_t *, DWORD, DWORD, DWORD, IStorage **) override { return E_NOTIMPL; }
    HRESULT OpenStorage(const char16_t *, IStorage *, DWORD, char16_t **, DWORD, IStorage **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CopyTo(DWORD, const IID *, char16_t **, IStorage *) override { return E_NOTIMPL; }
    HRESULT MoveElementTo(const char16_t *, IStorage *, const char16_t *, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void *, DWORD, IEnumSTATSTG **) override { return E_NOTIMPL; }
    HRESULT DestroyElement(const char16_t *) override { return E_NOTIMPL; }
    HRESULT RenameElement(const char16_t *, const char16_t *) override { return E_NOTIMPL; }
    HRESULT SetElementTimes(const char16_t *, const void *, const void *, const void *) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG *, DWORD) override { return E_NOTIMPL; }

    struct Call
    {
        std::string operation; // "open" or "create"
        std::u16string name;
        DWORD mode;
    };
    std::map<std::u16string, COMPtr<TestIStream>> streams;
    std::vector<Call> calls;
    bool refuseCreate = false;
};
