/*
 * A channel map for tests, filled one channel at a time and never laid out again. AddChannel does
 * the real work: it places the channel's values behind those of the channels before it and writes
 * the entry and the attribute descriptors that the lookups read. Ids and indices are the same
 * number here, so lookups by id need little more than a range check. It holds no compartments, and
 * the calls that ask for them answer with nothing. Scene data blocks are kept in a list whose
 * positions are their registry indices.
 */
#include "tests/kscore/model/FakeChannelMap.h"

#include "kscore/model/SceneData.h"

#include <algorithm>

// Both tables get their full size at once and do not grow, so pointers into them stay good while
// channels are added. Tests must stay within kMaxChannels and kMaxAttributes.
FakeChannelMap::FakeChannelMap() : mDescriptors(kMaxAttributes), mEntries(kMaxChannels) {}

FakeChannelMap::~FakeChannelMap() = default;

HRESULT FakeChannelMap::QueryInterface(REFIID iid, void **out)
{
    // Both interface ids are answered with the same IPersistObject2 pointer; other ids go to the
    // base class.
    if (out && (iid == IPersistObject2::iid || iid == IPersistObject::iid))
        return HandOut(static_cast<IPersistObject2 *>(this), out);
    return ComObject::QueryInterface(iid, out);
}

HRESULT FakeChannelMap::GetVersion(DWORD *key)
{
    *key = kVersionKey;
    return S_OK;
}

// Attribute numbers run on from channel to channel: if the first channel has three described
// attributes it owns 0 to 2, with endAttribute 3, and the next channel starts at 3.
DWORD FakeChannelMap::AddChannel(const std::vector<Attribute> &attributes)
{
    const DWORD index = mChannelCount++;
    auto table = std::make_unique<FixtureAttributes>();
    table->Empty();
    for (const Attribute &a : attributes)
        table->Slot(a.type)->impl = a.impl;
    // Offsets can be assigned once the slots are filled, and they count from the start of this
    // channel. Adding mNextOffset turns them into offsets in the whole scene data.
    const DWORD size = table->AssignByteOffsets();

    ChannelsDefnStruct &entry = mEntries[index];
    entry.key = index;
    entry.channelId = index;
    entry.channelIndex = index;
    entry.sceneDataOffset = mNextOffset;
    entry.byteSize = size;
    entry.intensityWidth = table->Impl(kAttributeIntensity);
    entry.intensityOffset =
        entry.intensityWidth ? mNextOffset + table->Slot(kAttributeIntensity)->byteOffset : kNoIndex;
    entry.firstAttribute = mAttributeCount;
    // A plain pointer to the table. It stays good after the move into mTables below, since moving
    // a unique_ptr does not move the object it owns.
    entry.attributes = table.get();
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
    {
        const AttributeSlot &slot = *table->Slot(type);
        // Checksum slots get no descriptor and no attribute number, even when the table has them.
        if (slot.impl == kImplNone || type == kAttributeCheckSum || type == kAttributeCheckSum2)
            continue;
        AttributeDescriptor &d = mDescriptors[mAttributeCount];
        d.persistentIndex = mAttributeCount;
        d.mByteOffset = mNextOffset + slot.byteOffset;
        d.mImpl = slot.impl;
        d.mAttributeSize = ImplSize(slot.impl);
        d.mChannelIndex = index;
        d.mAttributeType = type;
        d.mAttributeID = MakeAttributeKey(index, type);
        d.mUniqueAttributeID = MakeAttributeKey(index, type);
        d.mName = "Ch" + std::to_string(index + 1) + " " + AttributeTypeName(type).narrow();
        d.typeName = AttributeTypeName(type);
        d.globalIndex = mAttributeCount;
        ++mAttributeCount;
    }
    entry.endAttribute = mAttributeCount;
    // Moved on after the descriptors are written, because they still need this channel's own
    // start.
    mNextOffset += size;
    // Built anew over all descriptors so far, so the runs match the layout after each added
    // channel.
    mRuns = ValueRuns(mDescriptors.data(), mAttributeCount);
    mTables.push_back(std::move(table));
    mChannels.emplace_back(new FakeChannel(index));
    return index;
}

HRESULT FakeChannelMap::GetCompartmentOffsets(DWORD *count, const DWORD **offsets)
{
    *count = 0;
    *offsets = nullptr;
    return S_OK;
}

HRESULT FakeChannelMap::GetCompartment(DWORD, IFixtureComp **out)
{
    *out = nullptr;
    return E_FAIL;
}

DWORD FakeChannelMap::ChannelIdToIndex(DWORD channelId)
{
    return channelId < mChannelCount ? channelId : kNoIndex;
}

DWORD FakeChannelMap::GetAttributeId(DWORD globalIndex)
{
    return globalIndex < mAttributeCount ? mDescriptors[globalIndex].mAttributeID : kNoIndex;
}

// The key is split into channel id and type, the id is turned into an index, and the key is put
// together again for the search. An unknown channel ends the lookup early with kNoIndex.
DWORD FakeChannelMap::UniqueIdToAttributeIndex(DWORD uniqueId)
{
    const DWORD index = ChannelIdToIndex(AttributeKeyChannel(uniqueId));
    return index == kNoIndex ? kNoIndex : AttributeIndex(MakeAttributeKey(index, AttributeKeyType(uniqueId)));
}

// A plain search through the descriptors in use; kNoIndex means that the channel has no such
// attribute.
DWORD FakeChannelMap::AttributeIndex(DWORD attributeKey)
{
    for (DWORD i = 0; i < mAttributeCount; ++i)
        if (mDescriptors[i].mAttributeID == attributeKey)
            return i;
    return kNoIndex;
}

DWORD FakeChannelMap::AttributeIndexOfChannel(DWORD channelKey, DWORD type)
{
    return AttributeIndex(MakeAttributeKey(channelKey, type));
}

DWORD FakeChannelMap::GetUniqueAttributeId(DWORD globalIndex)
{
    return globalIndex < mAttributeCount ? mDescriptors[globalIndex].mUniqueAttributeID : kNoIndex;
}

IChannel *FakeChannelMap::GetChannel(DWORD index)
{
    return index < mChannels.size() ? mChannels[index].get() : nullptr;
}

DWORD FakeChannelMap::GetFirstAttribute(DWORD index)
{
    return index < mChannelCount ? mEntries[index].firstAttribute : kNoIndex;
}

// One past the channel's last attribute, so a channel with none has the same first and end.
DWORD FakeChannelMap::GetEndAttribute(DWORD index)
{
    return index < mChannelCount ? mEntries[index].endAttribute : kNoIndex;
}

ORX::String FakeChannelMap::GetAttributeTypeName(DWORD type)
{
    return AttributeTypeName(type);
}

ORX::String *FakeChannelMap::GetAttributeName(ORX::String *out, DWORD globalIndex)
{
    *out = globalIndex < mAttributeCount ? mDescriptors[globalIndex].mName : ORX::String();
    return out;
}

HRESULT FakeChannelMap::RegisterSceneData(SceneData *block)
{
    // The block's index is its position in the list, so it is set before the block is added.
    block->SetRegistryIndex(static_cast<LONG>(registered.size()));
    registered.push_back(block);
    return S_OK;
}

HRESULT FakeChannelMap::UnregisterSceneData(SceneData *block)
{
    auto it = std::find(registered.begin(), registered.end(), block);
    // A block that was never registered, or was already taken out, is not in the list and gives
    // E_FAIL.
    if (it == registered.end())
        return E_FAIL;
    // The slot stays taken (as null) so later blocks keep their indices.
    *it = nullptr;
    block->SetRegistryIndex(-1);
    return S_OK;
}

HRESULT FakeChannelMap::GetCompartmentContainer(DWORD, IContainer **out)
{
    *out = nullptr;
    return E_FAIL;
}
