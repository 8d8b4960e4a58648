#include "kscore/document/FixtureLibrary.h"

#include "kscore/lib/adjust/ItemChangeRelay.h"
#include "kscore/model/FixtureClass.h"
#include "platform/HugePageHeap.h"

#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/IBinStream.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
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

// Types are told to the progress this many at a time when written, and when read (each read costs more).
constexpr DWORD kTypesBetweenProgress = 256;
constexpr DWORD kTypesReadBetweenProgress = 16;
// The shares (of every hundred) of the taking of the types that reading them takes and putting them in
// order; making their stream once, to know what the file holds, the rest.
constexpr std::uint64_t kReadShare = 75;
constexpr std::uint64_t kOrderShare = 8;
// What the types taken hold in memory for each byte of their stream, with room to spare: a type of a dozen
// attributes is some 570 bytes in the file and 3.5 kB once taken, six times as much. What the heap's step
// leaves unused is never touched and takes no memory.
constexpr std::size_t kTakenBytesPerStreamByte = 12;

// A count as a user reads it: 40,000.
std::string Counted(std::uint64_t n)
{
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// Tells the progress what is done with how many of the types, "Saving the fixture library: 1,024 of
// 40,000 types" (nothing when doing is empty), and the share done; the share may be counted as a part of a
// whole ([from, from + part) of every hundred).
class CountedProgress final : public WorkProgress
{
public:
    CountedProgress(WorkProgress &shown, std::string doing, std::uint64_t from = 0, std::uint64_t part = 100)
        : mShown(shown), mDoing(std::move(doing)), mFrom(from), mPart(part)
    {
    }
    void Stage(const std::string &) override {}
    bool Advance(std::uint64_t done, std::uint64_t total) override
    {
        if (!mDoing.empty())
            mShown.Stage(mDoing + ": " + Counted(done) + " of " + Counted(total) + " types");
        if (mFrom == 0 && mPart == 100)
            return mShown.Advance(done, total);
        return mShown.Advance(mFrom * total + mPart * done, 100 * total);
    }

private:
    WorkProgress &mShown;
    std::string mDoing;
    std::uint64_t mFrom;
    std::uint64_t mPart;
};

ORX::String TextOf(HRESULT (IFixtureClass::*get)(ORX::String *), IFixtureClass *type)
{
    ORX::String text;
    if (!type || FAILED((type->*get)(&text)))
        text.clear();
    return text;
}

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
    // In the order a reading puts them in (by manufacturer, in the library's order within one), whatever
    // order the library has them in now (a type added goes at its end): the file is then what its types,
    // read and kept again unchanged, make, and the next start need not make their stream to know that.
    if (SUCCEEDED(hr))
    {
        std::vector<std::pair<ORX::String, DWORD>> keys(count);
        for (DWORD i = 0; i < count; ++i)
            keys[i] = {TextOf(&IFixtureClass::GetManufacturer, QueryAs<IFixtureClass>(items[i].get()).get()),
                       i};
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<COMPtr<IUnknown>> sorted(count);
        for (DWORD i = 0; i < count; ++i)
            sorted[i] = std::move(items[keys[i].second]);
        items = std::move(sorted);
    }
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
    if (SUCCEEDED(hr))
        ProgressAdvance(progress, count, count);
    return SUCCEEDED(hr) ? stream->GetStatus() : hr;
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
HRESULT ReadWhole(IStream *stream, std::vector<BYTE> &bytes)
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
    // Tens of megabytes for a large library: in huge pages, rather than a page fault for every four
    // kilobytes.
    bytes.reserve(static_cast<std::size_t>(stat.cbSize));
    AdviseHugePages(bytes.data(), bytes.capacity());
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
HRESULT OpenBytes(const std::vector<BYTE> &bytes, COMPtr<IBinInStream> &stream)
{
    stream.reset();
    IBinInStreamClass *streams = GetBinInStreamClass();
    const HRESULT hr = streams ? streams->CreateOnBuffer(reinterpret_cast<const char *>(bytes.data()),
                                                         static_cast<DWORD>(bytes.size()), stream.put())
                               : E_FAIL;
    return FAILED(hr) ? hr : (stream ? S_OK : E_FAIL);
}

// The stream of the types (WriteTypes) made in the scratch stream, which is made about as long as expected at
// once, and its bytes copied out; false when it cannot be made.
bool MakeTypesStream(IContainer *types, IStream *scratch, std::size_t expected, WorkProgress *progress,
                     std::vector<BYTE> &bytes)
{
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    if (!streams || FAILED(scratch->SetSize(expected)) || FAILED(scratch->Seek(0, STREAM_SEEK_SET, nullptr)))
        return false;
    {
        COMPtr<IBinOutStream> stream;
        if (FAILED(streams->CreateOnIStream(scratch, stream.put())) || !stream ||
            FAILED(WriteTypes(types, stream.get(), progress)))
            return false;
        // Letting the stream go completes it: its tables follow the data, its header points at them, and
        // it ends where they end.
    }
    ULARGE_INTEGER end = 0;
    if (FAILED(scratch->Seek(0, STREAM_SEEK_CUR, &end)) || FAILED(scratch->SetSize(end)) ||
        FAILED(scratch->Seek(0, STREAM_SEEK_SET, nullptr)))
        return false;
    bytes.resize(static_cast<std::size_t>(end));
    ULONG read = 0;
    return SUCCEEDED(scratch->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) &&
           read == bytes.size();
}

// The stream the types of a library file make when they are read and kept again unchanged: each type once,
// in manufacturer order (the file's order within one manufacturer), each in the form this program writes.
// A file the program wrote makes itself; an older one, or one in another order, makes another. The reading
// hears the first half of the progress, the writing the second. False when the types do not read.
bool MadeFromFile(const std::vector<BYTE> &file, WorkProgress *progress, std::vector<BYTE> &made)
{
    std::map<ORX::String, std::vector<COMPtr<IFixtureClass>>> ordered;
    HRESULT hr = S_OK;
    try
    {
        COMPtr<IBinInStream> stream;
        hr = OpenBytes(file, stream);
        DWORD words[3] = {};
        for (DWORD &word : words)
            if (SUCCEEDED(hr))
                hr = stream->ReadUInt32(&word);
        if (SUCCEEDED(hr) && words[1] + words[2] != 0)
            hr = STG_E_DOCFILECORRUPT;
        std::unordered_set<IFixtureClass *> taken;
        for (DWORD i = 0; SUCCEEDED(hr) && i < words[1]; ++i)
        {
            COMPtr<IUnknown> item;
            hr = stream->ReadSharedObject(IID_IUnknown, item.putVoid());
            if (FAILED(hr))
                break;
            if (COMPtr<IFixtureClass> type = QueryAs<IFixtureClass>(item.get());
                type && taken.insert(type.get()).second)
                ordered[TextOf(&IFixtureClass::GetManufacturer, type.get())].push_back(std::move(type));
            if (progress && i % kTypesBetweenProgress == 0)
                CountedProgress(*progress, {}, 0, 50).Advance(i, words[1]);
        }
        if (SUCCEEDED(hr))
            hr = stream->GetStatus();
    }
    catch (const NeedAppUpdate &)
    {
        hr = E_FAIL;
    }
    catch (const XORX &)
    {
        hr = E_FAIL;
    }
    COMPtr<IContainer> types;
    COMPtr<IStream> scratch;
    if (FAILED(hr) || !CreateContainer(types.put()) || !types ||
        FAILED(CreateStreamOnMemory(scratch.put())) || !scratch)
        return false;
    for (const auto &[manufacturer, ofOne] : ordered)
        for (const COMPtr<IFixtureClass> &type : ofOne)
            if (FAILED(types->Append(type.get())))
                return false;
    std::optional<CountedProgress> writing;
    if (progress)
        writing.emplace(*progress, std::string(), 50, 50);
    return MakeTypesStream(types.get(), scratch.get(), file.size() + file.size() / 8 + kStreamSlack,
                           writing ? &*writing : nullptr, made);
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
    // A file without the stream (one that earlier versions made, empty, at a start without a library) holds
    // no types.
    COMPtr<IStream> element;
    const HRESULT opened =
        storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, element.put());
    if (opened == STG_E_FILENOTFOUND)
        return true;
    // The bytes are read whole now (the file may be replaced before the types are taken), and the stream's
    // header and tables and the container's count read over them: a stream damaged there is told at once.
    auto pending = std::make_shared<PendingStream>();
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
    if (mPending)
        const_cast<FixtureLibrary *>(this)->take();
}

void FixtureLibrary::take()
{
    const std::shared_ptr<PendingStream> pending = mPending;
    // A call from within the progress of a taking under way (the window system served meanwhile) takes the
    // rest itself, showing nothing: what called it must find the library whole.
    // The types' memory is taken from the heap in steps of about what they need, in huge pages: a page fault
    // for each four kilobytes of it cost more than making the types.
    const HugePageHeapGrowth heap(pending->bytes.size() * kTakenBytesPerStreamByte);
    std::unique_ptr<WorkProgress> progress;
    if (!pending->shown && mProgressMaker)
        progress = mProgressMaker();
    pending->shown = pending->shown || progress;
    ORX::String reason;
    const bool prepared = prepareTypes(*pending, progress.get(), reason);
    if (mPending != pending)
        return;
    if (!prepared)
    {
        mPending.reset();
        // The box goes before the failure is told.
        progress.reset();
        failRead(reason);
        return;
    }
    if (!appendTypes(*pending, progress.get()))
        return;
    // Nothing is pending from here: whatever the rest calls finds the types taken.
    mPending.reset();
    if (pending->quiet)
        mTypes->SuspendNotifications(1);
    if (pending->separated)
    {
        // The ids given reach the file, so that the shows saved from now on name the same ids as the library.
        forgetKept();
    }
    else if (pending->asMade)
    {
        // The types are in the file's order, each once, as the program writes them: the file's bytes stand
        // for what it holds, rather than the stream of the types made once more, which would cost a quarter
        // of the taking again. A type in an older form is found out at the first comparison (sameAsKept).
        pending->stream.reset();
        mKept = keep(std::move(pending->bytes));
        mKeptAsRead = true;
        if (progress)
            ProgressAdvance(progress.get(), 100, 100);
    }
    else if (progress)
    {
        // What the file holds is known as the stream these types make, made once more: the rest of the
        // taking.
        CountedProgress rest(*progress, {}, kReadShare + kOrderShare, 100 - kReadShare - kOrderShare);
        keepTaken(&rest);
    }
    else
        keepTaken(nullptr);
}

bool FixtureLibrary::prepareTypes(PendingStream &pending, WorkProgress *progress, ORX::String &reason)
{
    if (pending.step == PendingStream::Step::Reading)
    {
        if (!readTypes(pending, progress, reason) || mPending.get() != &pending)
            return false;
        pending.step = PendingStream::Step::Ordering;
        pending.next = 0;
    }
    if (pending.step != PendingStream::Step::Ordering)
        return true;
    // Each type under its manufacturer, taken once rather than at every comparison; within one manufacturer
    // the file's order, so that a library read and kept again makes the stream it was read from.
    const std::size_t count = pending.types.size();
    while (pending.next < count)
    {
        const COMPtr<IFixtureClass> &type = pending.types[pending.next++];
        ORX::String manufacturer = TextOf(&IFixtureClass::GetManufacturer, type.get());
        if (manufacturer < pending.lastManufacturer)
            pending.asMade = false;
        pending.ordered[manufacturer].push_back(type);
        HugePageHeapGrowth::Keep();
        pending.lastManufacturer = std::move(manufacturer);
        if (const GUID *id = IdOf(type.get()); id && !pending.ids.insert(*id).second)
            pending.repeated = true;
        // Whether the user asked to stop is not heard: the library is taken whole or not at all.
        if (progress && pending.next % kTypesBetweenProgress == 0)
        {
            CountedProgress(*progress, {}, kReadShare, kOrderShare).Advance(pending.next, 2 * count);
            if (mPending.get() != &pending)
                return true;
        }
    }
    // A type that has the id of one before it (a copy made so before copies had ids of their own) stays, as a
    // type of its own: joined to the first, one of the two would be lost with every save.
    if (pending.repeated)
    {
        std::vector<FixtureClass *> own;
        own.reserve(count);
        for (const COMPtr<IFixtureClass> &type : pending.types)
            own.push_back(dynamic_cast<FixtureClass *>(type.get()));
        std::set<GUID> known;
        pending.separated = SeparateSharedFixtureTypeIds(own, known, "the fixture library") != 0;
    }
    pending.step = PendingStream::Step::Appending;
    pending.next = 0;
    pending.appendAt = pending.ordered.begin();
    pending.appendIndex = 0;
    // The library's watchers hear of the types once, as the taking ends.
    pending.quiet = count > 1;
    if (pending.quiet)
        mTypes->SuspendNotifications(0);
    return true;
}

bool FixtureLibrary::appendTypes(PendingStream &pending, WorkProgress *progress)
{
    const std::size_t count = pending.types.size();
    for (; pending.appendAt != pending.ordered.end(); ++pending.appendAt, pending.appendIndex = 0)
        while (pending.appendIndex < pending.appendAt->second.size())
        {
            mTypes->Append(pending.appendAt->second[pending.appendIndex++].get());
            HugePageHeapGrowth::Keep();
            if (progress && ++pending.next % kTypesBetweenProgress == 0)
            {
                CountedProgress(*progress, {}, kReadShare, kOrderShare)
                    .Advance(count + pending.next, 2 * count);
                if (mPending.get() != &pending)
                    return false;
            }
        }
    return true;
}

bool FixtureLibrary::readTypes(PendingStream &pending, WorkProgress *progress, ORX::String &reason)
{
    reason = ORX::String("the library is damaged");
    HRESULT hr = S_OK;
    try
    {
        if (!pending.stream)
        {
            // The container's stored form, as Read found it: its version, its count and the count negated,
            // then each item as a shared object.
            COMPtr<IBinInStream> stream;
            hr = OpenBytes(pending.bytes, stream);
            DWORD words[3] = {};
            for (DWORD &word : words)
                if (SUCCEEDED(hr))
                    hr = stream->ReadUInt32(&word);
            if (SUCCEEDED(hr) && FAILED(stream->GetStatus()))
                hr = stream->GetStatus();
            if (SUCCEEDED(hr) && words[1] + words[2] != 0)
                hr = STG_E_DOCFILECORRUPT;
            if (FAILED(hr))
                return false;
            pending.count = words[1];
            // Every item takes a byte of the stream at least: a count past that fails as the items run out.
            pending.types.reserve(std::min<std::size_t>(pending.count, pending.bytes.size()));
            pending.stream = std::move(stream);
        }
        // Read one by one, so that the progress hears each; a stream that ends early fails here, however
        // large its count.
        while (pending.next < pending.count)
        {
            COMPtr<IUnknown> item;
            hr = pending.stream->ReadSharedObject(IID_IUnknown, item.putVoid());
            if (FAILED(hr))
                return false;
            ++pending.next;
            HugePageHeapGrowth::Keep();
            if (COMPtr<IFixtureClass> type = QueryAs<IFixtureClass>(item.get());
                type && pending.taken.insert(type.get()).second)
                pending.types.push_back(std::move(type));
            else
                pending.asMade = false;
            if (progress && (pending.next % kTypesReadBetweenProgress == 0 || pending.next == pending.count))
            {
                // Whether the user asked to stop is not heard: the library is taken whole or not at all.
                CountedProgress(*progress, "Reading the fixture library", 0, kReadShare)
                    .Advance(pending.next, pending.count);
                if (mPending.get() != &pending)
                    return true;
            }
        }
        hr = pending.stream->GetStatus();
    }
    catch (const NeedAppUpdate &)
    {
        hr = E_FAIL;
        reason = ORX::String("it was written by a newer version of the program");
    }
    catch (const XORX &error)
    {
        hr = FAILED(error.hr) ? error.hr : E_FAIL;
        reason = error.message;
    }
    // The stream and what it read are let go with the taking: the types are the taking's own from here.
    return SUCCEEDED(hr);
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
    if (!mTypes || (!mScratch && FAILED(CreateStreamOnMemory(mScratch.put()))) || !mScratch)
        return false;
    // The stream is made about as long as the last one at once: grown a few hundred bytes at a time, a
    // stream of tens of megabytes costs more in moving its bytes than in writing them.
    const std::size_t expected = mKept ? mKept->size() + mKept->size() / 8 + kStreamSlack : 0;
    if (!MakeTypesStream(mTypes.get(), mScratch.get(), expected, progress, mMade))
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
    if (!sameAsKept(nullptr))
        return true;
    forgetMaking();
    return false;
}

bool FixtureLibrary::sameAsKept(WorkProgress *progress) const
{
    if (!mKept)
        return false;
    if (mMade == *mKept)
    {
        mKeptAsRead = false;
        return true;
    }
    if (!mKeptAsRead)
        return false;
    // The file's bytes, as read, may differ from what its types make unchanged (a type in an older form):
    // what they make is made once, from the file's bytes, and stands for the file from now on. A file whose
    // bytes no longer read as they did is taken as changed, and written.
    mKeptAsRead = false;
    // A call from within the progress finds the stream being made, and waits for this (makeStream).
    const RaisedFlag making(mMaking);
    std::vector<BYTE> made;
    if (!MadeFromFile(*mKept, progress, made))
    {
        mKept.reset();
        return false;
    }
    mKept = keep(std::move(made));
    return mMade == *mKept;
}

void FixtureLibrary::MarkKept()
{
    markKept(nullptr);
}

void FixtureLibrary::markKept(WorkProgress *progress)
{
    // Types not yet taken are in the file as they are.
    if (!mPending && makeStream(progress))
    {
        mKept = keep(mMade);
        mKeptAsRead = false;
    }
}

void FixtureLibrary::keepTaken(WorkProgress *progress)
{
    if (!mPending && makeStream(progress))
    {
        mKept = keep(std::move(mMade));
        mKeptAsRead = false;
    }
    forgetMaking();
}

void FixtureLibrary::forgetKept() const
{
    mKept.reset();
    mKeptAsRead = false;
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
    if (mPending || mReadFailed)
        return nullptr;
    std::optional<CountedProgress> saving;
    if (progress)
        saving.emplace(*progress, "Saving the fixture library");
    if (!makeStream(saving ? &*saving : nullptr))
        return nullptr;
    if (sameAsKept(saving ? &*saving : nullptr))
    {
        forgetMaking();
        return nullptr;
    }
    // The stream made becomes the one kept, shared with the writer that takes it to the file. The one kept
    // before lends its memory to a later stream made, once nobody holds it any longer.
    mKept = keep(std::move(mMade));
    mKeptAsRead = false;
    mMade.clear();
    return mKept;
}

void FixtureLibrary::report(const ORX::String &text)
{
    WriteDiagnosticLine(text.narrow().c_str());
    if (mReporter)
        mReporter(text);
}
