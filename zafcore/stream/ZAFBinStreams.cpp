#include "zafcore/stream/ZAFBinStreams.h"

#include "platform/com/ComPart.h"

namespace {
// References taken and dropped while an object is destroyed must not destroy it again.
constexpr ULONG kDestroying = 0x40000000;

template <class T> ULONG releaseCounted(T *object, ULONG &refs)
{
    const ULONG left = --refs;
    if (left == 0)
    {
        refs = kDestroying;
        delete object;
    }
    return left;
}
} // namespace

ZAFIStreamBinOutStream::ZAFIStreamBinOutStream(std::unique_ptr<StorageStreamBuf> buffer,
                                               IObjectFactory *factory)
    : StorageBinOutStream(std::move(buffer), factory)
{
    SetDiagnosticName("ZAFIStreamBinOutStream");
}

ZAFIStreamBinOutStream::ZAFIStreamBinOutStream(std::unique_ptr<std::filebuf> file, IObjectFactory *factory)
    : StorageBinOutStream(std::move(file), factory)
{
    SetDiagnosticName("ZAFIStreamBinOutStream");
}

HRESULT ZAFIStreamBinOutStream::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IBinOutStream::iid)
        return HandOut<IBinOutStream>(this, out);
    return E_NOINTERFACE;
}

ULONG ZAFIStreamBinOutStream::AddRef()
{
    return ++mRefs;
}

ULONG ZAFIStreamBinOutStream::Release()
{
    return releaseCounted(this, mRefs);
}

ZAFIStreamBinInStream::ZAFIStreamBinInStream(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory,
                                             IObjectMap *map)
    : StorageBinInStream(std::move(buffer), factory, map)
{
    SetDiagnosticName("ZAFIStreamBinInStream");
}

HRESULT ZAFIStreamBinInStream::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IBinInStream::iid)
        return HandOut<IBinInStream>(this, out);
    return E_NOINTERFACE;
}

ULONG ZAFIStreamBinInStream::AddRef()
{
    return ++mRefs;
}

ULONG ZAFIStreamBinInStream::Release()
{
    return releaseCounted(this, mRefs);
}

ZAFBinOutMemStream::ZAFBinOutMemStream(std::unique_ptr<MemoryOutStreamBuf> buffer, IObjectFactory *factory)
    : BinOutStreamImpl(std::move(buffer), factory)
{
    mMemory = static_cast<MemoryOutStreamBuf *>(Buffer());
    SetDiagnosticName("ZAFBinOutMemStream");
}

HRESULT ZAFBinOutMemStream::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IBinOutStream::iid)
        return HandOut<IBinOutStream>(this, out);
    if (iid == IBinStreamBuffer::iid)
        return HandOut<IBinStreamBuffer>(this, out);
    return E_NOINTERFACE;
}

ULONG ZAFBinOutMemStream::AddRef()
{
    return ++mRefs;
}

ULONG ZAFBinOutMemStream::Release()
{
    return releaseCounted(this, mRefs);
}

HRESULT ZAFBinOutMemStream::GetBuffer(char **data, DWORD *length)
{
    if (!data || !length)
        return E_POINTER;
    *data = mMemory->Data();
    *length = static_cast<DWORD>(Tell());
    return S_OK;
}

ZAFBinInMemStream::ZAFBinInMemStream(std::unique_ptr<MemoryInStreamBuf> buffer, IObjectFactory *factory)
    : BinInStreamImpl(std::move(buffer), factory, nullptr)
{
    mMemory = static_cast<MemoryInStreamBuf *>(Buffer());
    SetDiagnosticName("ZAFBinInMemStream");
}

HRESULT ZAFBinInMemStream::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IBinInStream::iid)
        return HandOut<IBinInStream>(this, out);
    if (iid == IBinStreamBuffer::iid)
        return HandOut<IBinStreamBuffer>(this, out);
    return E_NOINTERFACE;
}

ULONG ZAFBinInMemStream::AddRef()
{
    return ++mRefs;
}

ULONG ZAFBinInMemStream::Release()
{
    return releaseCounted(this, mRefs);
}

HRESULT ZAFBinInMemStream::GetBuffer(char **data, DWORD *length)
{
    if (!data || !length)
        return E_POINTER;
    // The caller's bytes, handed back as the interface spells them.
    *data = const_cast<char *>(mMemory->Data());
    *length = static_cast<DWORD>(Tell());
    return S_OK;
}
