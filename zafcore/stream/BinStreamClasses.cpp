/*
 * Builds binary streams over an IStream, a named storage stream, memory, a file or, for output, a
 * byte counter. A creation clears the out pointer, makes the buffer and the stream object inside
 * guarded, then runs Start or Open so that the header is written or read. handOutStream looks at
 * the status only after that, so a device that failed to open and a header that failed both end as
 * E_FAIL.
 */
#include "zafcore/stream/BinStreamClasses.h"

#include "zafcore/stream/DummyIStream.h"
#include "zafcore/stream/ZAFBinStreams.h"

#include <new>

namespace {
// Hands the new stream out when its state is good; else it dies again.
template <class Stream, class I> HRESULT handOutStream(Stream *created, I **out)
{
    COMPtr<Stream> stream(created);
    // On failure the pointers here and in the calling helper drop their references, which destroys
    // the stream; out keeps the null stored by the creation method.
    if (stream->GetStatus() != S_OK)
        return E_FAIL;
    *out = static_cast<I *>(stream.detach());
    return S_OK;
}

template <class Stream> HRESULT startOutput(Stream *created, IBinOutStream **out)
{
    COMPtr<Stream> stream(created);
    // Must come before the hand-out: the status tells of a failed header only once Start has tried
    // to write it.
    stream->Start();
    return handOutStream<Stream, IBinOutStream>(stream.get(), out);
}

template <class Stream> HRESULT openInput(Stream *created, IBinInStream **out)
{
    // The pointer owns the stream before Open runs, so an exception thrown for a damaged table
    // releases it on the way out.
    COMPtr<Stream> stream(created);
    stream->Open();
    return handOutStream<Stream, IBinInStream>(stream.get(), out);
}

// Runs a creation, answering E_OUTOFMEMORY when memory runs out; XORX passes through.
template <class F> HRESULT guarded(F &&create)
{
    try
    {
        return create();
    }
    catch (const std::bad_alloc &)
    {
        return E_OUTOFMEMORY;
    }
}
} // namespace

BinOutStreamClass::BinOutStreamClass(IObjectFactory *factory)
    : ZAFClassObjectBase(ZafClass::BinOutStream, ClassNameOf(typeid(BinOutStreamClass))), mFactory(factory)
{
}

HRESULT BinOutStreamClass::CreateOnIStream(IStream *stream, IBinOutStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The buffer is made inside the lambda too, so running out of memory there also answers
    // E_OUTOFMEMORY.
    return guarded([&] {
        return startOutput(new ZAFIStreamBinOutStream(StorageStreamBuf::Attach(stream), mFactory), out);
    });
}

HRESULT BinOutStreamClass::CreateOnStorage(IStorage *storage, const char16_t *name, IBinOutStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return guarded([&] {
        return startOutput(
            new ZAFIStreamBinOutStream(StorageStreamBuf::OpenNamed(storage, name, false, true), mFactory),
            out);
    });
}

HRESULT BinOutStreamClass::CreateMemory(DWORD initialSize, IBinOutStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // An initialSize of 0 works: the store starts empty and grows to 256 bytes with the first
    // small write.
    return guarded([&] {
        return startOutput(
            new ZAFBinOutMemStream(std::make_unique<MemoryOutStreamBuf>(initialSize), mFactory), out);
    });
}

HRESULT BinOutStreamClass::CreateOnBuffer(char *buffer, DWORD size, IBinOutStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // A null block is let through only with size 0; it then fails for lack of room for the header.
    if (!buffer && size)
        return E_FAIL;
    // The stream writes straight into the caller's block, which must outlive it.
    return guarded([&] {
        return startOutput(
            new ZAFBinOutMemStream(std::make_unique<MemoryOutStreamBuf>(buffer, size), mFactory), out);
    });
}

HRESULT BinOutStreamClass::CreateDummy(IBinOutStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return guarded([&] {
        // This reference covers the dummy only while the stream is being made; it is dropped when
        // the lambda returns.
        COMPtr<IStream> dummy(new DummyIStream);
        return startOutput(new ZAFIStreamBinOutStream(StorageStreamBuf::Attach(dummy.get()), mFactory), out);
    });
}

HRESULT BinOutStreamClass::CreateOnFile(const char16_t *path, IBinOutStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The file is emptied on opening, so its old contents are gone even when the creation then
    // fails.
    return guarded([&] {
        return startOutput(new ZAFIStreamBinOutStream(
                               OpenStreamFile(path, std::ios_base::out | std::ios_base::trunc), mFactory),
                           out);
    });
}

BinInStreamClass::BinInStreamClass(IObjectFactory *factory)
    : ZAFClassObjectBase(ZafClass::BinInStream, ClassNameOf(typeid(BinInStreamClass))), mFactory(factory)
{
}

HRESULT BinInStreamClass::CreateOnIStream(IStream *stream, IBinInStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return guarded([&] {
        return openInput(new ZAFIStreamBinInStream(StorageStreamBuf::Attach(stream), mFactory, nullptr), out);
    });
}

HRESULT BinInStreamClass::CreateOnStorage(IObjectMap *map, IStorage *storage, const char16_t *name,
                                          IBinInStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return guarded([&] {
        return openInput(
            new ZAFIStreamBinInStream(StorageStreamBuf::OpenNamed(storage, name, true, false), mFactory, map),
            out);
    });
}

HRESULT BinInStreamClass::CreateOnBuffer(const char *data, DWORD size, IBinInStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!data && size)
        return E_FAIL;
    // The bytes are not copied: the buffer points into data, which must stay valid while the
    // stream lives.
    return guarded([&] {
        return openInput(new ZAFBinInMemStream(std::make_unique<MemoryInStreamBuf>(data, size), mFactory),
                         out);
    });
}

HRESULT BinInStreamClass::CreateOnFile(IObjectMap *map, const char16_t *path, IBinInStream **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return guarded([&] {
        return openInput(new ZAFIStreamBinInStream(OpenStreamFile(path, std::ios_base::in), mFactory, map),
                         out);
    });
}
