#pragma once
// The class objects through which clients make binary streams: BinOutStreamClass (class id 0x80000009)
// and BinInStreamClass (0x80000008). They answer IUnknown, IZAFClassObject and their own interface only, so
// the registry's CreateInstance of their class ids fails.
//
// Every creation ends the same way: the new stream gets its first reference; a stream whose state is not
// good (the device did not open, the header was not written or read, or it was refused) is released again,
// out is null and the answer is E_FAIL. An input stream reads its header and tables while it is created; a
// damaged table throws XORX(0x80048203) out of the creation.

#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IBinStream.h"

class BinOutStreamClass final : public ZAFClassObjectBase<IBinOutStreamClass>
{
public:
    // factory: the registry the streams ask for extension names and id categories (no reference; the
    // registry owns this class object).
    explicit BinOutStreamClass(IObjectFactory *factory);

    // Over any IStream, with the access its Stat reports, from where the IStream stands: the header goes
    // there and the stream's positions (table positions, GetPosition) are those of the IStream.
    HRESULT CreateOnIStream(IStream *stream, IBinOutStream **out) override;
    // Over the named stream of a storage, opened for writing (created when missing); an existing stream is
    // written from its start and keeps its size.
    HRESULT CreateOnStorage(IStorage *storage, const char16_t *name, IBinOutStream **out) override;
    // Over memory that grows; the first allocation holds initialSize bytes.
    HRESULT CreateMemory(DWORD initialSize, IBinOutStream **out) override;
    // Into the caller's block of exactly size bytes (0 is an empty block, which cannot take the header).
    HRESULT CreateOnBuffer(char *buffer, DWORD size, IBinOutStream **out) override;
    // Over a DummyIStream: nothing is stored, GetPosition tells the size written.
    HRESULT CreateDummy(IBinOutStream **out) override;
    // Over the file, created or emptied.
    HRESULT CreateOnFile(const char16_t *path, IBinOutStream **out) override;

private:
    IObjectFactory *mFactory;
};

class BinInStreamClass final : public ZAFClassObjectBase<IBinInStreamClass>
{
public:
    explicit BinInStreamClass(IObjectFactory *factory);

    // Over any IStream, whose header is read from where the IStream stands; no object map.
    HRESULT CreateOnIStream(IStream *stream, IBinInStream **out) override;
    // Over the named stream of a storage, opened for reading; the stream keeps a reference on map (may be
    // null) for the versioned-object operations.
    HRESULT CreateOnStorage(IObjectMap *map, IStorage *storage, const char16_t *name,
                            IBinInStream **out) override;
    // Over exactly size bytes of the caller's (0 is an empty buffer, which holds no header); no object map.
    HRESULT CreateOnBuffer(const char *data, DWORD size, IBinInStream **out) override;
    // Over the file; the stream keeps a reference on map.
    HRESULT CreateOnFile(IObjectMap *map, const char16_t *path, IBinInStream **out) override;

private:
    IObjectFactory *mFactory;
};
