#pragma once
// The reference-counted stream objects that the stream class objects hand out. Each is made with a count
// of 0 (the creator's AddRef makes it 1) and deleted when the count returns to 0; an output stream is
// completed then (tables written, header patched, buffer flushed and closed). Each carries object
// diagnostics, which QueryInterface does not answer.
//   ZAFIStreamBinOutStream  IUnknown, IBinOutStream                    file, storage stream, IStream
//   ZAFIStreamBinInStream   IUnknown, IBinInStream                     file, storage stream, IStream
//   ZAFBinOutMemStream      IUnknown, IBinOutStream, IBinStreamBuffer  memory
//   ZAFBinInMemStream       IUnknown, IBinInStream, IBinStreamBuffer   memory

#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zafcore/stream/MemoryStreamBuf.h"
#include "zafcore/stream/StorageBinStream.h"

class ZAFIStreamBinOutStream final : public ComObject<StorageBinOutStream, Mixin<ZAFObjectDiags>>
{
public:
    ZAFIStreamBinOutStream(std::unique_ptr<StorageStreamBuf> buffer, IObjectFactory *factory);
    ZAFIStreamBinOutStream(std::unique_ptr<std::filebuf> file, IObjectFactory *factory);
};

class ZAFIStreamBinInStream final : public ComObject<StorageBinInStream, Mixin<ZAFObjectDiags>>
{
public:
    ZAFIStreamBinInStream(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory, IObjectMap *map);
};

class ZAFBinOutMemStream final : public ComObject<BinOutStreamImpl, IBinStreamBuffer, Mixin<ZAFObjectDiags>>
{
public:
    ZAFBinOutMemStream(std::unique_ptr<MemoryOutStreamBuf> buffer, IObjectFactory *factory);

    // The start of the memory and the current position: the bytes written so far while the stream is at
    // its end. The header is there from the start; the tables only once the stream is complete.
    HRESULT GetBuffer(char **data, DWORD *length) override;

private:
    MemoryOutStreamBuf *mMemory;
};

class ZAFBinInMemStream final : public ComObject<BinInStreamImpl, IBinStreamBuffer, Mixin<ZAFObjectDiags>>
{
public:
    ZAFBinInMemStream(std::unique_ptr<MemoryInStreamBuf> buffer, IObjectFactory *factory);

    // The caller's bytes and the current read position.
    HRESULT GetBuffer(char **data, DWORD *length) override;

private:
    MemoryInStreamBuf *mMemory;
};
