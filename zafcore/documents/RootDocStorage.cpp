#include "zafcore/documents/RootDocStorage.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/ZafIds.h"
#include "zafcore/stream/StreamFormat.h"

#include <new>

namespace {
// Read-write, so that the children can open and create their own elements in it.
constexpr DWORD kChildDocsCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kChildDocsOpenMode = STGM_SHARE_EXCLUSIVE | STGM_READ;

HRESULT firstFailure(HRESULT sofar, HRESULT next)
{
    return FAILED(sofar) ? sofar : next;
}

// Creates the named stream, lets the writer fill it and checks the stream's state before it completes.
template <class Writer>
HRESULT writeStream(IObjectFactory *factory, IStorage *storage, const char16_t *name, Writer &&writer)
{
    if (!factory)
        return E_FAIL;
    COMPtr<IBinOutStreamClass> streams;
    HRESULT hr = factory->GetClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, streams.putVoid());
    if (FAILED(hr) || !streams)
        return FAILED(hr) ? hr : E_FAIL;
    COMPtr<IBinOutStream> stream;
    hr = streams->CreateOnStorage(storage, name, stream.put());
    if (FAILED(hr) || !stream)
        return FAILED(hr) ? hr : E_FAIL;
    hr = writer(stream.get());
    if (SUCCEEDED(hr) && stream->GetStatus() != S_OK)
        hr = E_FAIL;
    return FAILED(hr) ? hr : S_OK;
}

bool hasStream(IStorage *storage, const char16_t *name)
{
    IStream *stream = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream)) || !stream)
        return false;
    stream->Release();
    return true;
}

// Opens the named stream when the storage holds it and lets the reader read it. A missing stream is
// skipped (S_FALSE); one that is there but cannot be opened or read is a failure.
template <class Reader>
HRESULT readStream(IObjectFactory *factory, IStorage *storage, const char16_t *name, Reader &&reader)
{
    if (!hasStream(storage, name))
        return S_FALSE;
    if (!factory)
        return E_FAIL;
    COMPtr<IBinInStreamClass> streams;
    HRESULT hr = factory->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, streams.putVoid());
    if (FAILED(hr) || !streams)
        return FAILED(hr) ? hr : E_FAIL;
    COMPtr<IBinInStream> stream;
    hr = streams->CreateOnStorage(nullptr, storage, name, stream.put());
    if (FAILED(hr) || !stream || stream->GetStatus() != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    hr = reader(stream.get());
    return FAILED(hr) ? hr : S_OK;
}

// Where the data of the element's framework stream ends: at its first table when the header lists one,
// else at the element's end; 0 when the element cannot be read.
DWORD dataEndOf(IStorage *storage, const char16_t *name)
{
    using namespace StreamFormat;
    COMPtr<IStream> element;
    STATSTG stat{};
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, element.put())) ||
        !element || FAILED(element->Stat(&stat, STATFLAG_NONAME)))
        return 0;
    DWORD end = static_cast<DWORD>(stat.cbSize);
    BYTE header[kHeaderLength] = {};
    ULONG got = 0;
    if (FAILED(element->Read(header, kHeaderLength, &got)) || got != kHeaderLength)
        return end;
    auto word = [&](int i) {
        return static_cast<DWORD>(header[4 * i]) | static_cast<DWORD>(header[4 * i + 1]) << 8 |
               static_cast<DWORD>(header[4 * i + 2]) << 16 | static_cast<DWORD>(header[4 * i + 3]) << 24;
    };
    const DWORD stamp = word(0);
    if ((stamp & kStampMask) != kStampBase || ((stamp >> 16) & 0xFF) <= kLastStampOnlyVersion)
        return end;
    for (int i : {2, 3})
        if (word(i) >= kHeaderLength && word(i) < end)
            end = word(i);
    return end;
}

// A reader's result, a failure when the stream went bad on the way.
HRESULT checked(IBinInStream *stream, HRESULT read)
{
    if (SUCCEEDED(read) && stream->GetStatus() != S_OK)
        return E_FAIL;
    return read;
}

HRESULT readVersion(IBinInStream *stream)
{
    DWORD version = 0;
    return stream->ReadUInt32(&version);
}

HRESULT saveSections(IStorage *storage, const RootDocSections &sections)
{
    IObjectFactory *factory = sections.factory ? sections.factory : GetObjectFactory();
    HRESULT hr = writeStream(factory, storage, kWindowPositionsStream, [&](IBinOutStream *stream) {
        HRESULT written = stream->WriteUInt32(RootDocSections::kWindowPositionsVersion);
        if (SUCCEEDED(written) && sections.positions)
            written = sections.positions->Write(stream);
        return written;
    });
    if (SUCCEEDED(hr) && sections.settings)
        hr = writeStream(factory, storage, kDocSettingsStream,
                         [&](IBinOutStream *stream) { return sections.settings->Save(stream); });
    if (SUCCEEDED(hr))
        hr = writeStream(factory, storage, kMacrosStream, [&](IBinOutStream *stream) {
            HRESULT written = stream->WriteUInt32(RootDocSections::kMacrosVersion);
            if (SUCCEEDED(written))
                written = stream->WriteUInt32(RootDocSections::kMacrosSectionVersion);
            if (SUCCEEDED(written) && sections.macros)
            {
                COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(sections.macros);
                written = persist ? persist->Save(stream) : E_NOINTERFACE;
            }
            return written;
        });
    if (FAILED(hr))
        return hr;

    COMPtr<IStorage> childDocs;
    hr = storage->CreateStorage(kChildDocsStorage, kChildDocsCreateMode, 0, 0, childDocs.put());
    if (FAILED(hr) || !childDocs)
        return FAILED(hr) ? hr : E_FAIL;
    for (IUnknown *child : sections.children)
        if (COMPtr<IChildDocStorage> childStorage = QueryAs<IChildDocStorage>(child))
            hr = firstFailure(hr, childStorage->Save(childDocs.get()));
    if (SUCCEEDED(hr))
        hr = childDocs->Commit(0);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT loadSections(IStorage *storage, RootDocSections &sections)
{
    IObjectFactory *factory = sections.factory ? sections.factory : GetObjectFactory();
    const DWORD positionsEnd = dataEndOf(storage, kWindowPositionsStream);
    HRESULT hr = readStream(factory, storage, kWindowPositionsStream, [&](IBinInStream *stream) {
        HRESULT read = readVersion(stream);
        if (SUCCEEDED(read) && sections.positions)
            read = sections.positions->Read(stream);
        // The table is all the section holds: data left over (before the stream's own id table, which
        // follows the data when a view class has a run-time id) mean that its count or the stream's header
        // was damaged (a stream whose stamp is gone reads as data from its first byte).
        DWORD position = 0;
        if (SUCCEEDED(read) && stream->GetStatus() == S_OK && SUCCEEDED(stream->GetPosition(&position)) &&
            position < positionsEnd)
            return E_FAIL;
        return read;
    });
    if (SUCCEEDED(hr) && sections.settings)
        hr = readStream(factory, storage, kDocSettingsStream, [&](IBinInStream *stream) {
            return checked(stream, sections.settings->Load(stream));
        });
    if (SUCCEEDED(hr))
        hr = readStream(factory, storage, kMacrosStream, [&](IBinInStream *stream) {
            HRESULT read = readVersion(stream);
            if (SUCCEEDED(read))
                read = readVersion(stream);
            if (SUCCEEDED(read) && sections.macros)
            {
                // The container takes the loaded macros only when all of them were read.
                COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(sections.macros);
                read = persist ? persist->Load(stream) : E_NOINTERFACE;
            }
            return checked(stream, read);
        });
    if (FAILED(hr))
        return hr;

    COMPtr<IStorage> childDocs;
    if (FAILED(storage->OpenStorage(kChildDocsStorage, nullptr, kChildDocsOpenMode, nullptr, 0,
                                    childDocs.put())) ||
        !childDocs)
        return S_OK;
    hr = S_OK;
    for (IUnknown *child : sections.children)
        if (COMPtr<IChildDocStorage> childStorage = QueryAs<IChildDocStorage>(child))
            hr = firstFailure(hr, childStorage->Load(childDocs.get()));
    return FAILED(hr) ? hr : S_OK;
}

// Readers and writers of the framework throw XORX on damaged data; the document answers with its code.
template <class Step> HRESULT guarded(Step &&step)
{
    try
    {
        return step();
    }
    catch (const XORX &error)
    {
        return FAILED(error.hr) ? error.hr : E_FAIL;
    }
    catch (const std::bad_alloc &)
    {
        return E_OUTOFMEMORY;
    }
}
} // namespace

HRESULT SaveRootDocSections(IStorage *storage, const RootDocSections &sections)
{
    if (!storage)
        return E_POINTER;
    return guarded([&] { return saveSections(storage, sections); });
}

HRESULT LoadRootDocSections(IStorage *storage, RootDocSections &sections)
{
    if (!storage)
        return E_POINTER;
    return guarded([&] { return loadSections(storage, sections); });
}
