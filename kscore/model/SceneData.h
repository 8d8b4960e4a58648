#pragma once
// A block of attribute values laid out by one channel map: every value of every attribute of the map,
// 8, 16 or 32 bits wide, little-endian, at the offsets of the map's descriptors. It is the one container
// of levels in the system (output, mimic, scenes, steps, effects, preview): registered with its map for
// its whole life, merged highest-takes-precedence by every render, and observed by the windows that show
// levels.
//
// A block is one allocation, header and value area together; it is made by Create or CreateCopy and
// ended by Destroy (SceneDataPtr does that).

#include "kscore/model/ChannelLayout.h"
#include "kscore/model/ICVObserver.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/interfaces/IBinStream.h"

#include <cstdint>
#include <memory>

struct IChannelMap;
class ValueRuns;

class SceneData
{
public:
    // The side table kept with every block; nothing in the model reads it.
    static constexpr DWORD kSideTableBytes = 2048;

    // Addresses of value bytes written since the last notification; empty is {all ones, 0}.
    struct ChangedRange
    {
        static constexpr std::uintptr_t kEmptyStart = ~std::uintptr_t(0);
        std::uintptr_t start = kEmptyStart;
        std::uintptr_t end = 0;

        void Reset()
        {
            start = kEmptyStart;
            end = 0;
        }
        void Extend(const ChangedRange &other);
        bool IsEmpty() const { return start == kEmptyStart && end == 0; }
    };

    // A new block of valueBytes zeroed bytes on the map, registered with it.
    static SceneData *Create(IChannelMap *map, DWORD valueBytes = kSceneValueBytes);
    // A copy with the source's capacity, values and side table, its own registry slot and no observers.
    static SceneData *CreateCopy(const SceneData &other);
    static void Destroy(SceneData *block);

    SceneData(const SceneData &) = delete;
    SceneData &operator=(const SceneData &) = delete;

    IChannelMap *ChannelMap() const { return mChannelMap.get(); }
    BYTE *Values() { return reinterpret_cast<BYTE *>(this + 1); }
    const BYTE *Values() const { return reinterpret_cast<const BYTE *>(this + 1); }
    DWORD ValueBytes() const { return mValueBytes; }
    // Null when it could not be allocated.
    const BYTE *SideTable() const { return mSideTable.get(); }
    // The slot in the map's registry, -1 while not registered; written by the map.
    LONG RegistryIndex() const { return mRegistryIndex; }
    void SetRegistryIndex(LONG index) { mRegistryIndex = index; }
    // The thread that registered the first observer, 0xFFFFFFFF before.
    DWORD OwnerThread() const { return mOwnerThread; }

    ChangedRange &Changed() { return mChanged; }
    void ResetChangedRange() { mChanged.Reset(); }
    // Extends the pending range over size bytes from the address.
    void MarkChanged(const BYTE *at, DWORD size);

    // Zeroes the values and the side table.
    void Clear();
    // The source's values (and side table when both have one); both blocks are on the same map. Only as
    // many bytes as this block holds are taken.
    void Assign(const SceneData &source);

    // Tells the observers of the pending range and empties it; without observers nothing happens.
    void NotifyChanged();
    // Its position in the list, which keeps a reference.
    DWORD AddObserver(ICVObserver *observer);
    void RemoveObserver(ICVObserver *observer);
    DWORD ObserverCount() const;

    // Highest takes precedence: every attribute becomes the larger of this block's value and the
    // source's, compared in normalised form and stored in this block's width. Allocates nothing. Two
    // blocks of one layout that both hold all of its values merge by the layout's runs (see ValueRuns),
    // others attribute by attribute; the result is the same.
    void MergeMax(const SceneData &source);
    // As MergeMax with the source's values scaled by level / 255 first; level 0 changes nothing.
    void MergeMaxScaled(const SceneData &source, BYTE level);

    // The map's reference, u32 capacity, then the value bytes.
    HRESULT WriteRaw(IBinOutStream *stream) const;
    // Reads that form. The map named by the stream must be this block's own map, and the count must fit
    // the block: otherwise nothing is stored and the read fails.
    HRESULT ReadRaw(const BinInStreamReader &reader);

private:
    SceneData(IChannelMap *map, DWORD valueBytes);
    SceneData(const SceneData &other, DWORD valueBytes);
    ~SceneData();
    static void *allocate(DWORD valueBytes);
    void allocateSideTable();
    template <class Combine> void merge(const SceneData &source, Combine combine);
    // The runs of the layout both blocks share, when both hold all of its values; null otherwise.
    const ValueRuns *runsShared(const SceneData &source) const;

    COMPtr<IChannelMap> mChannelMap;
    COMPtr<ICVObservers> mObservers;
    std::unique_ptr<BYTE[]> mSideTable;
    DWORD mValueBytes;
    LONG mRegistryIndex = -1;
    ChangedRange mChanged;
    DWORD mOwnerThread = 0xFFFFFFFF;
};

struct SceneDataDeleter
{
    void operator()(SceneData *block) const { SceneData::Destroy(block); }
};
using SceneDataPtr = std::unique_ptr<SceneData, SceneDataDeleter>;

// Owns a block made on the map; the layout the attribute-value view with ownership uses.
struct SceneDataHolder
{
    explicit SceneDataHolder(IChannelMap *map) : data(SceneData::Create(map)) {}
    SceneDataPtr data;
};
