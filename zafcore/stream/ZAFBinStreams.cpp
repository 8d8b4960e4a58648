/*
 * Builds the concrete stream objects: each constructor hands its buffer to the base stream and
 * sets the name for diagnostics. The two memory streams also keep a plain pointer to their buffer,
 * through which GetBuffer gives out the memory without copying it.
 */
#include "zafcore/stream/ZAFBinStreams.h"

ZAFIStreamBinOutStream::ZAFIStreamBinOutStream(std::unique_ptr<StorageStreamBuf> buffer,
                                               IObjectFactory *factory)
    : ComObject(std::move(buffer), factory)
{
    SetDiagnosticName("ZAFIStreamBinOutStream");
}

ZAFIStreamBinOutStream::ZAFIStreamBinOutStream(std::unique_ptr<std::filebuf> file, IObjectFactory *factory)
    : ComObject(std::move(file), factory)
{
    SetDiagnosticName("ZAFIStreamBinOutStream");
}

ZAFIStreamBinInStream::ZAFIStreamBinInStream(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory,
                                             IObjectMap *map)
    : ComObject(std::move(buffer), factory, map)
{
    SetDiagnosticName("ZAFIStreamBinInStream");
}

ZAFBinOutMemStream::ZAFBinOutMemStream(std::unique_ptr<MemoryOutStreamBuf> buffer, IObjectFactory *factory)
    : ComObject(std::move(buffer), factory)
{
    // The parameter is empty after the move, so the pointer comes from the base, which owns the
    // buffer and frees it.
    mMemory = static_cast<MemoryOutStreamBuf *>(Buffer());
    SetDiagnosticName("ZAFBinOutMemStream");
}

// After a seek back to 20 the length is 20, however much was written. A growing buffer may move
// its memory on later writes, so fetch the pointer again after them.
HRESULT ZAFBinOutMemStream::GetBuffer(char **data, DWORD *length)
{
    if (!data || !length)
        return E_POINTER;
    *data = mMemory->Data();
    *length = static_cast<DWORD>(Tell());
    return S_OK;
}

ZAFBinInMemStream::ZAFBinInMemStream(std::unique_ptr<MemoryInStreamBuf> buffer, IObjectFactory *factory)
    : ComObject(std::move(buffer), factory, nullptr)
{
    mMemory = static_cast<MemoryInStreamBuf *>(Buffer());
    SetDiagnosticName("ZAFBinInMemStream");
}

// The data pointer does not advance with reading; the next unread byte is at *data + *length.
HRESULT ZAFBinInMemStream::GetBuffer(char **data, DWORD *length)
{
    if (!data || !length)
        return E_POINTER;
    // The caller's bytes, handed back as the interface spells them.
    *data = const_cast<char *>(mMemory->Data());
    *length = static_cast<DWORD>(Tell());
    return S_OK;
}
