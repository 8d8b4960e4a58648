#pragma once
// The reference-counted stream objects that the stream class objects hand out. Each is made with a count
// of 0 (the creator's AddRef makes it 1) and deleted when the count returns to 0; an output stream is
// completed then (tables written, header patched, buffer flushed and closed). Each carries object
// diagnostics, which QueryInterface does not answer.
//   ZAFIStreamBinOutStream  IUnknown, IBinOutStream                    file, storage stream, IStream
//   ZAFIStreamBinInStream   IUnknown, IBinInStream                     file, storage stream, IStream
//   ZAFBinOutMemStream      IUnknown, IBinOutStream, IBinStreamBuffer  memory
//   ZAFBinInMemStream       IUnknown, IBinInStream, IBinStreamBuffer   memory

#include "zaf/client/ZAFObjectDiags.h"
#include "zafcore/stream/MemoryStreamBuf.h"
#include "zafcore/stream/StorageBinStream.h"

class ZAFIStreamBinOutStream final : public StorageBinOutStream, public ZAFObjectDiags
{
public:
    ZAFIStreamBinOutStream(std::unique_ptr<StorageStreamBuf> buffer, IObjectFactory *factory);
    ZAFIStreamBinOutStream(std::unique_ptr<std::filebuf> file, IObjectFactory *factory);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;

private:
    ULONG mRefs = 0;
};

class ZAFIStreamBinInStream final : public StorageBinInStream, public ZAFObjectDiags
{
public:
    ZAFIStreamBinInStream(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory, IObjectMap *map);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;

private:
    ULONG mRefs = 0;
};

class ZAFBinOutMemStream final : public BinOutStreamImpl, public IBinStreamBuffer, public ZAFObjectDiags
{
public:
    ZAFBinOutMemStream(std::unique_ptr<MemoryOutStreamBuf> buffer, IObjectFactory *factory);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The start of the memory and the current position: the bytes written so far while the stream is at
    // its end. The header is there from the start; the tables only once the stream is complete.
    HRESULT GetBuffer(char **data, DWORD *length) override;

private:
    MemoryOutStreamBuf *mMemory;
    ULONG mRefs = 0;
};

class ZAFBinInMemStream final : public BinInStreamImpl, public IBinStreamBuffer, public ZAFObjectDiags
{
public:
    ZAFBinInMemStream(std::unique_ptr<MemoryInStreamBuf> buffer, IObjectFactory *factory);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The caller's bytes and the current read position.
    HRESULT GetBuffer(char **data, DWORD *length) override;

private:
    MemoryInStreamBuf *mMemory;
    ULONG mRefs = 0;
};
