/*
 * Makes, merges, watches and stores blocks of attribute values that lie in memory directly behind
 * their SceneData header. Create and CreateCopy allocate header and values together and register
 * the block with its map; Destroy unregisters and frees it. Merging runs over whole stretches of
 * values when both blocks share a map, and otherwise walks the descriptors one by one. Code that
 * writes values reports the bytes through MarkChanged, and NotifyChanged passes the joined range
 * to the observers; Clear, Assign, the merges and ReadRaw mark nothing themselves.
 */
#include "kscore/model/SceneData.h"

#include "kscore/model/AttributeTypes.h"
#include "kscore/model/ChannelValuesObservers.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/ValueRuns.h"
#include "platform/Storage.h"
#include "platform/Threads.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

// Gives one range that covers both, including any gap: 100 to 102 joined with 200 to 204 becomes
// 100 to 204. The empty range {all ones, 0} drops out by itself, as min and max both pick the
// other side.
void SceneData::ChangedRange::Extend(const ChangedRange &other)
{
    start = std::min(start, other.start);
    end = std::max(end, other.end);
}

// Values() is the address just past the header, so the value area has to be part of the same
// allocation.
void *SceneData::allocate(DWORD valueBytes)
{
    return ::operator new(sizeof(SceneData) + valueBytes);
}

SceneData *SceneData::Create(IChannelMap *map, DWORD valueBytes)
{
    void *memory = allocate(valueBytes);
    return new (memory) SceneData(map, valueBytes);
}

SceneData *SceneData::CreateCopy(const SceneData &other)
{
    void *memory = allocate(other.mValueBytes);
    return new (memory) SceneData(other, other.mValueBytes);
}

// Counterpart of allocate: the destructor is called by hand and the raw memory is then released
// whole, values included. Null is accepted.
void SceneData::Destroy(SceneData *block)
{
    if (!block)
        return;
    block->~SceneData();
    ::operator delete(block);
}

void SceneData::allocateSideTable()
{
    // A failed allocation leaves the pointer null instead of throwing, so each use of the side
    // table tests it first. The trailing () zeroes the bytes.
    mSideTable.reset(new (std::nothrow) BYTE[kSideTableBytes]());
}

SceneData::SceneData(IChannelMap *map, DWORD valueBytes) : mChannelMap(map), mValueBytes(valueBytes)
{
    allocateSideTable();
    // The memory arrives uninitialised, so it is zeroed before the map gets hold of the block.
    std::memset(Values(), 0, mValueBytes);
    if (mChannelMap)
        mChannelMap->RegisterSceneData(this);
    mChanged.Reset();
}

// valueBytes must not exceed the source's capacity, because that many bytes are copied from it;
// CreateCopy passes exactly that capacity. Observers and the pending range stay behind with the
// source.
SceneData::SceneData(const SceneData &other, DWORD valueBytes)
    : mChannelMap(other.mChannelMap), mValueBytes(valueBytes)
{
    if (other.mSideTable)
    {
        allocateSideTable();
        if (mSideTable)
            std::memcpy(mSideTable.get(), other.mSideTable.get(), kSideTableBytes);
    }
    std::memcpy(Values(), other.Values(), mValueBytes);
    if (mChannelMap)
        mChannelMap->RegisterSceneData(this);
    mChanged.Reset();
}

SceneData::~SceneData()
{
    // The observer list goes first, then the registry slot. mChannelMap still holds its reference
    // while this body runs, so the map is there to be called.
    mObservers.reset();
    if (mChannelMap)
        mChannelMap->UnregisterSceneData(this);
}

void SceneData::MarkChanged(const BYTE *at, DWORD size)
{
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    // The end is exclusive: 2 bytes at address 1000 give 1000 to 1002.
    mChanged.Extend({start, start + size});
}

void SceneData::Clear()
{
    std::memset(Values(), 0, mValueBytes);
    if (mSideTable)
        std::memset(mSideTable.get(), 0, kSideTableBytes);
}

void SceneData::Assign(const SceneData &source)
{
    // Copying a block onto itself would hand memcpy overlapping ranges.
    if (&source == this)
        return;
    if (mSideTable && source.mSideTable)
        std::memcpy(mSideTable.get(), source.mSideTable.get(), kSideTableBytes);
    // When the source is smaller, the rest of this block keeps its old values: 100 bytes into a
    // block of 300 leave the last 200 alone.
    std::memcpy(Values(), source.Values(), std::min(mValueBytes, source.mValueBytes));
}

void SceneData::NotifyChanged()
{
    // Without observers the pending range is not emptied, so it goes on growing until a call finds
    // a list.
    if (!mObservers)
        return;
    mObservers->NotifyAll(mChanged.start, mChanged.end);
    mChanged.Reset();
}

DWORD SceneData::AddObserver(ICVObserver *observer)
{
    // Only the first call sets the thread; later calls from other threads leave it as it is.
    if (mOwnerThread == 0xFFFFFFFF)
        mOwnerThread = GetCurrentThreadId();
    if (!mObservers)
        mObservers = COMPtr<ICVObservers>(new ChannelValuesObservers);
    return mObservers->Add(observer);
}

void SceneData::RemoveObserver(ICVObserver *observer)
{
    if (mObservers)
        mObservers->Remove(observer);
}

DWORD SceneData::ObserverCount() const
{
    // The cast holds because AddObserver is the one place that fills mObservers, with a
    // ChannelValuesObservers.
    return mObservers ? static_cast<ChannelValuesObservers *>(mObservers.get())->Count() : 0;
}

// The general path, for blocks whose layouts may differ. Attributes are paired by index, not by
// key, up to the shorter of the two maps. Both values are widened to the normalised form before
// combine sees them, so an 8-bit source can meet a 16-bit target.
template <class Combine> void SceneData::merge(const SceneData &source, Combine combine)
{
    if (!source.mChannelMap || !mChannelMap)
        return;
    const AttributeDescriptor *from = source.mChannelMap->GetAttributeDescriptors();
    const AttributeDescriptor *to = mChannelMap->GetAttributeDescriptors();
    if (!from || !to)
        return;
    const DWORD count =
        std::min({source.mChannelMap->GetAttributeCount(), mChannelMap->GetAttributeCount(), kMaxAttributes});
    const BYTE *sourceValues = source.Values();
    BYTE *values = Values();
    for (DWORD i = 0; i < count; ++i)
    {
        const AttributeDescriptor &s = from[i];
        const AttributeDescriptor &d = to[i];
        // Widths other than 8, 16 and 32 bits hold no value; a value outside either block is skipped.
        if (!IsWidthCode(d.mImpl) || d.mByteOffset >= mValueBytes ||
            mValueBytes - d.mByteOffset < ImplSize(d.mImpl))
            continue;
        // An attribute the source cannot supply counts as 0, which leaves the current value
        // standing in both merges. Testing the offset first keeps the subtraction from wrapping
        // below zero.
        DWORD incoming = 0;
        if (IsWidthCode(s.mImpl) && s.mByteOffset < source.mValueBytes &&
            source.mValueBytes - s.mByteOffset >= ImplSize(s.mImpl))
            incoming = WidenValue(s.mImpl, ReadStoredValue(s.mImpl, sourceValues + s.mByteOffset));
        BYTE *at = values + d.mByteOffset;
        const DWORD current = WidenValue(d.mImpl, ReadStoredValue(d.mImpl, at));
        WriteStoredValue(d.mImpl, at, NarrowValue(d.mImpl, combine(current, incoming)));
    }
}

namespace {

// Byte loops without a branch, so that the compiler vectorises them.
void MaxBytes(BYTE *to, const BYTE *from, DWORD count)
{
    for (DWORD i = 0; i < count; ++i)
        to[i] = std::max(to[i], from[i]);
}

void MaxMappedBytes(BYTE *to, const BYTE *from, DWORD count, const BYTE *table)
{
    for (DWORD i = 0; i < count; ++i)
        to[i] = std::max(to[i], table[from[i]]);
}

} // namespace

// Requires the very same map object, not just an equal layout. Since the runs end inside both
// blocks, the loops that use them need no bounds check per value.
const ValueRuns *SceneData::runsShared(const SceneData &source) const
{
    if (!mChannelMap || source.mChannelMap.get() != mChannelMap.get())
        return nullptr;
    const ValueRuns *runs = mChannelMap->GetValueRuns();
    if (!runs || !runs->Usable() || runs->End() > mValueBytes || runs->End() > source.mValueBytes)
        return nullptr;
    return runs;
}

void SceneData::MergeMax(const SceneData &source)
{
    const ValueRuns *runs = runsShared(source);
    if (!runs)
    {
        merge(source, [](DWORD current, DWORD incoming) { return std::max(current, incoming); });
        return;
    }
    const BYTE *from = source.Values();
    BYTE *to = Values();
    for (const ValueRuns::Run &run : runs->Runs())
    {
        // An 8-bit run has one byte per value, so its count is also its length in bytes. Wider
        // values step by their size instead.
        if (run.impl == kImpl8)
        {
            MaxBytes(to + run.offset, from + run.offset, run.count);
            continue;
        }
        const DWORD size = ImplSize(run.impl);
        // Both sides have the same width here, so stored values compare directly without widening.
        for (DWORD k = 0, at = run.offset; k < run.count; ++k, at += size)
            if (ReadStoredValue(run.impl, from + at) > ReadStoredValue(run.impl, to + at))
                WriteStoredValue(run.impl, to + at, ReadStoredValue(run.impl, from + at));
    }
}

void SceneData::MergeMaxScaled(const SceneData &source, BYTE level)
{
    const double factor = level / 255.0;
    const ValueRuns *runs = runsShared(source);
    if (!runs)
    {
        merge(source, [factor](DWORD current, DWORD incoming) {
            const DWORD scaled = ScaleByFactor(incoming, factor);
            return scaled >= current ? scaled : current;
        });
        return;
    }
    // Narrowing keeps the order, so the larger stored value is the stored form of the larger normalised one.
    auto scaled = [factor](DWORD impl, DWORD stored) {
        return NarrowValue(impl, ScaleByFactor(WidenValue(impl, stored), factor));
    };
    // Scaling each of the 256 possible bytes once replaces a floating-point multiplication per
    // 8-bit value with a lookup. Wider values have too many possible inputs for that and are
    // scaled one at a time below.
    std::array<BYTE, 256> table;
    for (DWORD b = 0; b < 256; ++b)
        table[b] = static_cast<BYTE>(scaled(kImpl8, b));
    const BYTE *from = source.Values();
    BYTE *to = Values();
    for (const ValueRuns::Run &run : runs->Runs())
    {
        if (run.impl == kImpl8)
        {
            MaxMappedBytes(to + run.offset, from + run.offset, run.count, table.data());
            continue;
        }
        const DWORD size = ImplSize(run.impl);
        for (DWORD k = 0, at = run.offset; k < run.count; ++k, at += size)
        {
            const DWORD incoming = scaled(run.impl, ReadStoredValue(run.impl, from + at));
            if (incoming > ReadStoredValue(run.impl, to + at))
                WriteStoredValue(run.impl, to + at, incoming);
        }
    }
}

// Stops at the first failure. The side table and the pending range are not part of the stored
// form.
HRESULT SceneData::WriteRaw(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = stream->WriteObjectVersion(mChannelMap.get());
    if (FAILED(hr))
        return hr;
    hr = stream->WriteUInt32(mValueBytes);
    if (FAILED(hr))
        return hr;
    return stream->WriteBytes(Values(), mValueBytes);
}

HRESULT SceneData::ReadRaw(const BinInStreamReader &reader)
{
    IBinInStream *stream = reader.Stream();
    if (!stream)
        return E_POINTER;
    COMPtr<IChannelMap> map;
    HRESULT hr = stream->ReadObjectVersion(IChannelMap::iid, map.putVoid());
    if (FAILED(hr))
        return hr;
    // The block stays registered with, and counted by, the map it was made on.
    if (!map || map.get() != mChannelMap.get())
        return STG_E_DOCFILECORRUPT;
    DWORD count = 0;
    hr = stream->ReadUInt32(&count);
    if (FAILED(hr))
        return hr;
    // Checked before the buffer is sized, so a damaged count cannot ask for a huge allocation. A
    // smaller count is accepted: 60 bytes read into a block of 100 replace the first 60 and keep
    // the other 40.
    if (count > mValueBytes)
        return STG_E_DOCFILECORRUPT;
    // Read aside first, so that a stream that ends early leaves the values as they were.
    std::vector<BYTE> bytes(count);
    hr = stream->ReadBytes(bytes.data(), count);
    if (FAILED(hr))
        return hr;
    std::copy(bytes.begin(), bytes.end(), Values());
    return S_OK;
}
