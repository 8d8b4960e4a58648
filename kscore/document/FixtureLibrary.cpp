#include "kscore/document/FixtureLibrary.h"

#include "kscore/lib/adjust/ItemChangeRelay.h"
#include "kscore/model/FixtureClass.h"

#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/IBinStream.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {
// The version word of a framework container's stored form, which the library's stream holds.
constexpr DWORD kContainerFormVersion = 1;
// Room for a stream to grow beyond the one before it without being moved.
constexpr std::size_t kStreamSlack = 64 * 1024;

// A type written in its compact form under its own class id: how the library's file keeps its types.
class CompactType final : public ComObject<IPersistObject>
{
public:
    explicit CompactType(FixtureClass *type) : mType(type) {}
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *stream) override { return mType->SaveCompact(stream); }
    HRESULT GetClassId(ClassId *id) override { return mType->GetClassId(id); }

private:
    COMPtr<FixtureClass> mType;
};

// Raises the flag while it lives.
class RaisedFlag
{
public:
    explicit RaisedFlag(bool &flag) : mFlag(flag) { mFlag = true; }
    ~RaisedFlag() { mFlag = false; }
    RaisedFlag(const RaisedFlag &) = delete;
    RaisedFlag &operator=(const RaisedFlag &) = delete;

private:
    bool &mFlag;
};

// Types are told to the progress this many at a time.
constexpr DWORD kTypesBetweenProgress = 256;

// The container's stored form (its version, the count and the count negated, then each item as a shared
// object), each fixture type in its compact form. The items are taken first: the progress may serve the
// window system on the way, and what is written must be the items of one moment.
HRESULT WriteTypes(IContainer *types, IBinOutStream *stream, WorkProgress *progress)
{
    DWORD count = 0;
    HRESULT hr = types->GetCount(&count);
    std::vector<COMPtr<IUnknown>> items(SUCCEEDED(hr) ? count : 0);
    for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i)
        hr = types->GetItem(i, items[i].put());
    for (DWORD word : {kContainerFormVersion, count, 0u - count})
        if (SUCCEEDED(hr))
            hr = stream->WriteUInt32(word);
    for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i)
    {
        // Whether the user asked to stop is not heard: a library is kept whole or not at all.
        if (i % kTypesBetweenProgress == 0)
            ProgressAdvance(progress, i, count);
        const COMPtr<IFixtureClass> face = QueryAs<IFixtureClass>(items[i].get());
        if (auto *type = dynamic_cast<FixtureClass *>(face.get()))
            hr = stream->WriteSharedPersistObject(COMPtr<IPersistObject>(new CompactType(type)).get());
        else
            hr = stream->WriteSharedObject(items[i].get());
    }
    return SUCCEEDED(hr) ? stream->GetStatus() : hr;
}

ORX::String TextOf(HRESULT (IFixtureClass::*get)(ORX::String *), IFixtureClass *type)
{
    ORX::String text;
    if (!type || FAILED((type->*get)(&text)))
        text.clear();
    return text;
}

// The type's id; null for none.
const GUID *IdOf(IFixtureClass *type)
{
    const GUID *id = nullptr;
    return type && SUCCEEDED(type->GetIdPtr(&id)) ? id : nullptr;
}

COMPtr<IFixtureClass> TypeAt(IContainer *container, DWORD index)
{
    COMPtr<IFixtureClass> type;
    if (FAILED(container->GetItemAs(index, IFixtureClass::iid, type.putVoid())))
        type.reset();
    return type;
}

// The stream's bytes from where it stands to its end.
HRESULT ReadWhole(IStream *stream, std::vector<char> &bytes)
{
    bytes.clear();
    if (!stream)
        return E_POINTER;
    STATSTG stat;
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    if (stat.cbSize > 0xFFFFFFFFu)
        return STG_E_DOCFILECORRUPT;
    bytes.resize(static_cast<std::size_t>(stat.cbSize));
    std::size_t done = 0;
    while (done < bytes.size())
    {
        ULONG read = 0;
        hr = stream->Read(bytes.data() + done, static_cast<ULONG>(bytes.size() - done), &read);
        if (FAILED(hr))
            return hr;
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    return S_OK;
}

// A stream over the bytes, its header and tables read; the bytes must outlive it.
HRESULT OpenBytes(const std::vector<char> &bytes, COMPtr<IBinInStream> &stream)
{
    stream.reset();
    IBinInStreamClass *streams = GetBinInStreamClass();
    const HRESULT hr =
        streams ? streams->CreateOnBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), stream.put())
                : E_FAIL;
    return FAILED(hr) ? hr : (stream ? S_OK : E_FAIL);
}

DWORD CountOf(IContainer *container)
{
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        count = 0;
    return count;
}
} // namespace

FixtureLibrary::FixtureLibrary()
{
    CreateContainer(mTypes.put());
    // The windows that list the library follow a type edited in any other window.
    RelayItemChanges(mTypes.get());
    MarkKept();
}

IFixtureClass *FixtureLibrary::FindFixtureClass(const ORX::String &name) const
{
    takePending();
    for (DWORD i = 0; i < CountOf(mTypes.get()); ++i)
    {
        COMPtr<IFixtureClass> type = TypeAt(mTypes.get(), i);
        if (type && TextOf(&IFixtureClass::GetName, type.get()) == name)
            return type.get();
    }
    return nullptr;
}

HRESULT FixtureLibrary::AddFixtureClass(IFixtureClass *type)
{
    takePending();
    if (!mTypes)
        return E_FAIL;
    if (!type)
        return E_POINTER;
    return mTypes->Append(type);
}

DWORD FixtureLibrary::MergeFixtureClasses(IContainer *types)
{
    takePending();
    if (!mTypes)
        return 0;
    // The library's ids once: each type is looked up at once rather than along the library.
    std::set<GUID> known;
    for (DWORD k = 0; k < CountOf(mTypes.get()); ++k)
        if (const GUID *id = IdOf(TypeAt(mTypes.get(), k).get()))
            known.insert(*id);
    DWORD added = 0;
    for (DWORD i = 0; i < CountOf(types); ++i)
    {
        COMPtr<IFixtureClass> type = TypeAt(types, i);
        if (!type)
            continue;
        const GUID *id = IdOf(type.get());
        if (id && known.count(*id))
            continue;
        if (SUCCEEDED(mTypes->Append(type.get())))
        {
            ++added;
            if (id)
                known.insert(*id);
        }
    }
    return added;
}

bool FixtureLibrary::Read(IStorage *storage)
{
    if (!storage || !mTypes)
        return false;
    // A file without the stream (one made when the library was missing) holds no types.
    COMPtr<IStream> element;
    const HRESULT opened =
        storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, element.put());
    if (opened == STG_E_FILENOTFOUND)
        return true;
    // The bytes are read whole now (the file may be replaced before the types are taken), and the stream's
    // header and tables and the container's count read over them: a stream damaged there is told at once.
    auto pending = std::make_unique<PendingStream>();
    HRESULT hr = FAILED(opened) ? opened : ReadWhole(element.get(), pending->bytes);
    ORX::String reason("the library is damaged");
    try
    {
        COMPtr<IBinInStream> probe;
        if (SUCCEEDED(hr))
            hr = OpenBytes(pending->bytes, probe);
        // The container's stored form opens with its version, its count and the count negated.
        DWORD words[3] = {};
        for (DWORD &word : words)
            if (SUCCEEDED(hr))
                hr = probe->ReadUInt32(&word);
        if (SUCCEEDED(hr) && FAILED(probe->GetStatus()))
            hr = probe->GetStatus();
        if (SUCCEEDED(hr) && words[1] + words[2] != 0)
            hr = STG_E_DOCFILECORRUPT;
    }
    catch (const XORX &error)
    {
        hr = FAILED(error.hr) ? error.hr : E_FAIL;
        reason = error.message;
    }
    if (FAILED(hr))
    {
        failRead(reason);
        return false;
    }
    mPending = std::move(pending);
    return true;
}

void FixtureLibrary::failRead(const ORX::String &reason)
{
    report(ORX::String("The fixture library could not be read (") + reason +
           ORX::String("). It is not saved until the program starts with a library that reads."));
    mReadFailed = true;
}

void FixtureLibrary::takePending() const
{
    if (!mPending)
        return;
    // Taken out first: the types are taken once, and whatever the taking calls finds them taken.
    const std::unique_ptr<PendingStream> pending = std::move(const_cast<FixtureLibrary *>(this)->mPending);
    const_cast<FixtureLibrary *>(this)->takeTypes(*pending);
}

void FixtureLibrary::takeTypes(PendingStream &pending)
{
    COMPtr<IContainer> loaded;
    CreateContainer(loaded.put());
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(loaded.get());
    COMPtr<IBinInStream> stream;
    HRESULT hr = E_FAIL;
    ORX::String reason("the library is damaged");
    try
    {
        if (persist && SUCCEEDED(OpenBytes(pending.bytes, stream)) && SUCCEEDED(stream->GetStatus()))
            hr = persist->Load(stream.get());
        if (SUCCEEDED(hr) && stream && FAILED(stream->GetStatus()))
            hr = stream->GetStatus();
    }
    catch (const NeedAppUpdate &)
    {
        hr = E_FAIL;
        reason = ORX::String("it was written by a newer version of the program");
    }
    catch (const XORX &error)
    {
        hr = error.hr;
        reason = error.message;
    }
    if (FAILED(hr))
    {
        failRead(reason);
        return;
    }
    std::vector<COMPtr<IFixtureClass>> types;
    const DWORD count = CountOf(loaded.get());
    types.reserve(count);
    // A type the stream names more than once (the program writes each type whole, so only a damaged file
    // does) is one type, taken once: held at two places, an edit of one would be an edit of the other, and
    // the file written would hold two copies that the next start made two types of.
    std::unordered_set<IFixtureClass *> taken;
    taken.reserve(count);
    for (DWORD i = 0; i < count; ++i)
        if (COMPtr<IFixtureClass> type = TypeAt(loaded.get(), i); type && taken.insert(type.get()).second)
            types.push_back(std::move(type));
    loaded.reset();
    // A type that has the id of one before it (a copy made so before copies had ids of their own) stays,
    // as a type of its own: joined to the first, one of the two would be lost with every save.
    std::vector<FixtureClass *> own;
    own.reserve(types.size());
    for (const COMPtr<IFixtureClass> &type : types)
        own.push_back(dynamic_cast<FixtureClass *>(type.get()));
    std::set<GUID> known;
    const DWORD separated = SeparateSharedFixtureTypeIds(own, known, "the fixture library");
    // Each manufacturer taken once rather than at every comparison; the file's order kept within one, so
    // a library read and kept again makes the stream it was read from.
    std::vector<std::pair<ORX::String, COMPtr<IFixtureClass>>> ordered;
    ordered.reserve(types.size());
    for (COMPtr<IFixtureClass> &type : types)
    {
        ORX::String manufacturer = TextOf(&IFixtureClass::GetManufacturer, type.get());
        ordered.emplace_back(std::move(manufacturer), std::move(type));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[manufacturer, type] : ordered)
        mTypes->Append(type.get());
    // The stream of the types as taken is kept, once: a library that is only read holds no second copy of
    // it, nor the memory it was made in.
    if (makeStream(nullptr))
        mKept = keep(std::move(mMade));
    forgetMaking();
    // The ids given reach the file, so that the shows saved from now on name the same ids as the library.
    if (separated)
        mKept.reset();
}

bool FixtureLibrary::Write(IStorage *storage)
{
    takePending();
    if (mReadFailed || !storage || !mTypes)
        return false;
    const std::vector<BYTE> bytes = StreamBytes();
    COMPtr<IStream> stream;
    if (bytes.empty() ||
        FAILED(storage->CreateStream(kStreamName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     stream.put())))
        return false;
    ULONG written = 0;
    return SUCCEEDED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) &&
           written == bytes.size();
}

std::vector<BYTE> FixtureLibrary::StreamBytes() const
{
    return makeStream(nullptr) ? mMade : std::vector<BYTE>();
}

bool FixtureLibrary::makeStream(WorkProgress *progress) const
{
    takePending();
    // The progress may serve the window system, which may ask for the stream again: that waits for this.
    if (mMaking)
        return false;
    const RaisedFlag making(mMaking);
    if (mMade.capacity() == 0)
    {
        const std::lock_guard lock(mSpare->mutex);
        mMade.swap(mSpare->memory);
    }
    mMade.clear();
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    if (!mTypes || !streams || (!mScratch && FAILED(CreateStreamOnMemory(mScratch.put()))) || !mScratch)
        return false;
    // The stream is made about as long as the last one at once: grown a few hundred bytes at a time, a
    // stream of tens of megabytes costs more in moving its bytes than in writing them.
    const std::size_t expected = mKept ? mKept->size() + mKept->size() / 8 + kStreamSlack : 0;
    if (FAILED(mScratch->SetSize(expected)) || FAILED(mScratch->Seek(0, STREAM_SEEK_SET, nullptr)))
        return false;
    {
        COMPtr<IBinOutStream> stream;
        if (FAILED(streams->CreateOnIStream(mScratch.get(), stream.put())) || !stream ||
            FAILED(WriteTypes(mTypes.get(), stream.get(), progress)))
            return false;
        // Letting the stream go completes it: its tables follow the data, its header points at them, and
        // it ends where they end.
    }
    ULARGE_INTEGER end = 0;
    if (FAILED(mScratch->Seek(0, STREAM_SEEK_CUR, &end)) || FAILED(mScratch->SetSize(end)) ||
        FAILED(mScratch->Seek(0, STREAM_SEEK_SET, nullptr)))
        return false;
    mMade.resize(static_cast<std::size_t>(end));
    ULONG read = 0;
    if (FAILED(mScratch->Read(mMade.data(), static_cast<ULONG>(mMade.size()), &read)) || read != mMade.size())
    {
        mMade.clear();
        return false;
    }
    return true;
}

bool FixtureLibrary::Changed() const
{
    // Types not yet taken are as the file has them.
    if (mPending || mReadFailed || !makeStream(nullptr))
        return false;
    if (!mKept || mMade != *mKept)
        return true;
    forgetMaking();
    return false;
}

void FixtureLibrary::MarkKept()
{
    // Types not yet taken are in the file as they are.
    if (!mPending && makeStream(nullptr))
        mKept = keep(mMade);
}

void FixtureLibrary::forgetMaking() const
{
    mMade = std::vector<BYTE>();
    mScratch.reset();
}

std::shared_ptr<std::vector<BYTE>> FixtureLibrary::keep(std::vector<BYTE> bytes) const
{
    return std::shared_ptr<std::vector<BYTE>>(new std::vector<BYTE>(std::move(bytes)),
                                              [spare = mSpare](std::vector<BYTE> *kept) {
                                                  {
                                                      const std::lock_guard lock(spare->mutex);
                                                      spare->memory = std::move(*kept);
                                                  }
                                                  delete kept;
                                              });
}

std::shared_ptr<const std::vector<BYTE>> FixtureLibrary::TakeChange(WorkProgress *progress)
{
    // Types not yet taken are as the file has them, so an unused library is never written.
    if (mPending || mReadFailed || !makeStream(progress))
        return nullptr;
    if (mKept && mMade == *mKept)
    {
        forgetMaking();
        return nullptr;
    }
    // The stream made becomes the one kept, shared with the writer that takes it to the file. The one kept
    // before lends its memory to a later stream made, once nobody holds it any longer.
    mKept = keep(std::move(mMade));
    mMade.clear();
    return mKept;
}

void FixtureLibrary::report(const ORX::String &text)
{
    WriteDiagnosticLine(text.narrow().c_str());
    if (mReporter)
        mReporter(text);
}
