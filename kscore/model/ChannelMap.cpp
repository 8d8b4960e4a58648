/*
 * Keeps the channels that share the value area and answers lookups about them and their
 * attributes. Two states live side by side: mChannels, the owned list sorted by value-area offset,
 * which patching and loading change at once, and mLayout, a set of lookup tables that
 * BuildAttributeLayout derives from that list and swaps in whole. Lookups by channel index, key or
 * attribute read the layout, so they show a change of the patch only after the next build. The
 * layout holds plain pointers to channels, so after a channel is removed it has to be rebuilt
 * before those lookups are used again.
 */
#include "kscore/model/ChannelMap.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/SceneData.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>
#include <bitset>
#include <set>
#include <string>

namespace {

constexpr HRESULT kCorrupt = STG_E_DOCFILECORRUPT;

ChannelsDefnStruct NoChannel()
{
    return ChannelsDefnStruct{};
}

std::string Number(DWORD value)
{
    return std::to_string(value);
}

} // namespace

ChannelMap::Layout::Layout()
{
    // An index without a channel thus reads kNoIndex as its key and first attribute and 0 as its
    // end attribute, which makes a walk from first to end empty.
    entries.fill(NoChannel());
}

ChannelMap::ChannelMap() : mLayout(std::make_unique<Layout>())
{
    // In this table -1 marks a free persistent attribute index and 1 a taken one.
    mAttributeIndexUse.fill(-1);
    mRegistry.reserve(256);
    // Every type first gets a numbered name counted from one and group 1; the loop after it
    // overwrites those the type table names, so the order of the two loops matters.
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
        mTypeNames[type] = {ORX::String("Attr" + Number(type + 1)), 1};
    for (DWORD type = 0; type < kNamedAttributeTypeCount; ++type)
        mTypeNames[type] = {ORX::String(AttributeTypeTable[type].name), AttributeTypeTable[type].group};
}

ChannelMap::~ChannelMap()
{
    deleteChannels();
}

// Gives out the map's object id, the same id RegisteredChannelMap looks the map up by.
HRESULT ChannelMap::GetVersion(DWORD *key)
{
    if (!key)
        return E_POINTER;
    *key = kObjectId;
    return S_OK;
}

// ---- Lookups of the last layout ----

HRESULT ChannelMap::GetCompartmentOffsets(DWORD *count, const DWORD **offsets)
{
    *count = static_cast<DWORD>(mLayout->compartmentOffsets.size());
    *offsets = mLayout->compartmentOffsets.data();
    // The pointer leads into the layout's own vector, so it is good only until the next
    // BuildAttributeLayout replaces that layout.
    return S_OK;
}

// The caller gets its own reference. A position past the list also answers S_OK and leaves the
// output untouched, so the result code alone does not tell whether a compartment was found.
HRESULT ChannelMap::GetCompartment(DWORD position, IFixtureComp **out)
{
    if (position >= mLayout->compartments.size())
        return S_OK;
    *out = mLayout->compartments[position].get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT ChannelMap::GetCompartmentRangeByIndex(DWORD position, DWORD *offset, DWORD *size)
{
    if (position >= mLayout->compartments.size())
        return E_FAIL;
    return GetCompartmentRange(mLayout->compartments[position].get(), offset, size);
}

HRESULT ChannelMap::GetCompartmentRange(IFixtureComp *compartment, DWORD *offset, DWORD *size)
{
    // This searches the live channel list, not the layout, hence the lock. A compartment in no
    // channel leaves both outputs as the caller set them and still answers S_OK.
    CritSecLock lock(mChannelLock);
    if (Channel *channel = channelHolding(compartment))
    {
        *offset = channel->Offset();
        *size = channel->Size();
    }
    return S_OK;
}

DWORD ChannelMap::ChannelIdToIndex(DWORD channelId)
{
    if (channelId >= kMaxChannels || !mLayout->byId[channelId])
        return kNoIndex;
    return mLayout->byId[channelId]->Index();
}

DWORD ChannelMap::KeyToChannelIndex(DWORD key)
{
    auto found = mLayout->byKey.find(key);
    return found == mLayout->byKey.end() ? kNoIndex : found->second->Index();
}

DWORD ChannelMap::GetChannelKey(DWORD index)
{
    return index < kMaxChannels ? mLayout->entries[index].key : kNoIndex;
}

DWORD ChannelMap::GetChannelKeyOfAttribute(DWORD persistentIndex)
{
    // A persistent index goes to the descriptor's global index, then to the channel index stored
    // there, then to that channel's key.
    const DWORD global = PersistentToAttributeIndex(persistentIndex);
    if (global == kNoIndex)
        return kNoIndex;
    return GetChannelKey(mLayout->descriptors[global].mChannelIndex);
}

DWORD ChannelMap::GetAttributeIdOfPersistent(DWORD persistentIndex)
{
    return GetAttributeId(PersistentToAttributeIndex(persistentIndex));
}

DWORD ChannelMap::GetAttributeId(DWORD globalIndex)
{
    return globalIndex < mLayout->attributeCount ? mLayout->descriptors[globalIndex].mAttributeID : kNoIndex;
}

// A unique id carries the ChannelId in its upper 16 bits where an attribute key carries the
// channel index, so only that half is translated. If ChannelId 3 sits at index 7, the unique id
// 0x00030002 becomes the key 0x00070002, which AttributeIndex then looks up.
DWORD ChannelMap::UniqueIdToAttributeIndex(DWORD uniqueId)
{
    const DWORD index = ChannelIdToIndex(uniqueId >> 16);
    if (index == kNoIndex)
        return kNoIndex;
    return AttributeIndex(MakeAttributeKey(index, uniqueId & 0xFFFF));
}

DWORD ChannelMap::PersistentToAttributeIndex(DWORD persistentIndex)
{
    if (persistentIndex >= kMaxAttributes || !mLayout->byPersistentIndex[persistentIndex])
        return kNoIndex;
    return mLayout->byPersistentIndex[persistentIndex]->globalIndex;
}

DWORD ChannelMap::AttributeIndex(DWORD attributeKey)
{
    // This check also proves the channel index to be inside the entries table. It goes by the type
    // table alone, so the search below can still end without a match when the build ran out of
    // room before it reached this type.
    if (!HasAttribute(attributeKey))
        return kNoIndex;
    const ChannelsDefnStruct &entry = mLayout->entries[AttributeKeyChannel(attributeKey)];
    const DWORD type = AttributeKeyType(attributeKey);
    const DWORD end = std::min(entry.endAttribute, mLayout->attributeCount);
    for (DWORD global = entry.firstAttribute; global < end; ++global)
        if (mLayout->descriptors[global].mAttributeType == type)
            return global;
    return kNoIndex;
}

// The result is the persistent index, not the global one that AttributeIndex gives. A type the
// channel lacks passes through as kNoIndex, because GetPersistentAttributeIndex answers kNoIndex
// for any index past the attribute count.
DWORD ChannelMap::AttributeIndexOfChannel(DWORD channelKey, DWORD type)
{
    const DWORD index = KeyToChannelIndex(channelKey);
    if (index == kNoIndex)
        return kNoIndex;
    return GetPersistentAttributeIndex(AttributeIndex(MakeAttributeKey(index, type)));
}

DWORD ChannelMap::GetPersistentAttributeIndex(DWORD globalIndex)
{
    return globalIndex < mLayout->attributeCount ? mLayout->descriptors[globalIndex].persistentIndex
                                                 : kNoIndex;
}

DWORD ChannelMap::GetUniqueAttributeId(DWORD globalIndex)
{
    return globalIndex < mLayout->attributeCount ? mLayout->descriptors[globalIndex].mUniqueAttributeID
                                                 : kNoIndex;
}

IChannel *ChannelMap::GetChannel(DWORD index)
{
    return index < kMaxChannels ? mLayout->byIndex[index] : nullptr;
}

IChannel *ChannelMap::GetChannelByKey(DWORD key)
{
    return GetChannel(KeyToChannelIndex(key));
}

bool ChannelMap::IsChannelAllocated(DWORD index)
{
    // The channel count is 1 even for an empty layout, so the pointer has to be tested as well.
    return index < mLayout->channelCount && index < kMaxChannels && mLayout->byIndex[index];
}

// Only indices inside the table are tested: from 510 with a count of 4, just 510 and 511 decide
// the answer. The comparison with first ends the loop when the sum wraps around.
bool ChannelMap::AreChannelsFree(DWORD first, DWORD count)
{
    for (DWORD i = 0; i < count; ++i)
    {
        const DWORD index = first + i;
        if (index < first || index >= kMaxChannels)
            break;
        if (mLayout->byIndex[index])
            return false;
    }
    return true;
}

DWORD ChannelMap::NextFreeChannel(DWORD from)
{
    for (DWORD index = from; index < kMaxChannels; ++index)
        if (!IsChannelAllocated(index))
            return index;
    return kNoIndex;
}

DWORD ChannelMap::GetFirstAttribute(DWORD index)
{
    return index < kMaxChannels ? mLayout->entries[index].firstAttribute : kNoIndex;
}

DWORD ChannelMap::GetEndAttribute(DWORD index)
{
    return index < kMaxChannels ? mLayout->entries[index].endAttribute : kNoIndex;
}

bool ChannelMap::HasAttribute(DWORD attributeKey)
{
    const DWORD index = AttributeKeyChannel(attributeKey);
    const DWORD type = AttributeKeyType(attributeKey);
    if (!IsChannelAllocated(index))
        return false;
    // The table asked is the one the channel's block is laid out by, which differs from the
    // fixture type's present table while a recorded copy is in force.
    const FixtureAttributes *table = mLayout->entries[index].attributes;
    return table && table->IsLaidOut(type);
}

ORX::String ChannelMap::GetAttributeTypeName(DWORD type)
{
    return type < kAttributeTypeCount ? mTypeNames[type].name : ORX::String();
}

DWORD ChannelMap::GetAttributeTypeGroup(DWORD type)
{
    return type < kAttributeTypeCount ? mTypeNames[type].group : 0;
}

ORX::String *ChannelMap::GetAttributeName(ORX::String *out, DWORD globalIndex)
{
    *out = globalIndex < mLayout->attributeCount ? mLayout->descriptors[globalIndex].mName : ORX::String();
    return out;
}

ORX::String ChannelMap::AttributeTypeNameOf(DWORD type)
{
    if (type < kNamedAttributeTypeCount)
        return ORX::String(AttributeTypeTable[type].name);
    return ORX::String("Attr" + Number(type));
}

// Gives the first position in the compartment list whose channel number is index or higher. The
// list is not sorted here, so the number found need not be the lowest one that qualifies.
// Compartments without a channel number are passed over.
DWORD ChannelMap::FindCompartmentFromChannel(DWORD index)
{
    for (DWORD position = 0; position < mLayout->compartments.size(); ++position)
    {
        DWORD number = kNoIndex;
        mLayout->compartments[position]->GetChannelNumber(&number);
        if (number != kNoIndex && number >= index)
            return position;
    }
    return kNoIndex;
}

HRESULT ChannelMap::GetCompartmentContainer(DWORD index, IContainer **out)
{
    *out = nullptr;
    // S_FALSE means that no channel has this index; E_FAIL means that the channel gave no
    // container.
    if (!IsChannelAllocated(index))
        return S_FALSE;
    mLayout->byIndex[index]->GetCompartments(out);
    return *out ? S_OK : E_FAIL;
}

// ---- Scene-data registry ----

HRESULT ChannelMap::RegisterSceneData(SceneData *block)
{
    CritSecLock lock(mRegistryLock);
    DWORD slot = kNoIndex;
    // The slot freed last is used first, then a new slot if none is free, and only otherwise is
    // the list searched. With slots 0 to 2 in use and 1 then 0 freed, the next three blocks get
    // slot 0 by the hint, slot 1 by the search and slot 3 by growth.
    if (mRegistryFreeHint != kNoIndex)
    {
        slot = mRegistryFreeHint;
        mRegistryFreeHint = kNoIndex;
    }
    else if (mRegisteredCount == mRegistry.size())
    {
        mRegistry.push_back(nullptr);
        slot = static_cast<DWORD>(mRegistry.size() - 1);
    }
    else
    {
        // The count is below the list's size here, so the search is sure to find an empty slot.
        // That holds only while mRegisteredCount matches the number of filled slots.
        slot = static_cast<DWORD>(std::find(mRegistry.begin(), mRegistry.end(), nullptr) - mRegistry.begin());
    }
    mRegistry[slot] = block;
    block->SetRegistryIndex(static_cast<LONG>(slot));
    ++mRegisteredCount;
    return S_OK;
}

HRESULT ChannelMap::UnregisterSceneData(SceneData *block)
{
    CritSecLock lock(mRegistryLock);
    const LONG slot = block->RegistryIndex();
    // The block must sit in the very slot it claims. A block that was never registered, or was
    // already taken out, changes neither the count nor the hint.
    if (slot < 0 || static_cast<std::size_t>(slot) >= mRegistry.size() || mRegistry[slot] != block)
        return E_FAIL;
    mRegistry[slot] = nullptr;
    mRegistryFreeHint = static_cast<DWORD>(slot);
    --mRegisteredCount;
    block->SetRegistryIndex(-1);
    return S_OK;
}

// ---- Channels and the patch ----

DWORD ChannelMap::LowestFreeChannelId() const
{
    // The live list is asked, so the id of a channel kept without compartments also counts as
    // held.
    std::bitset<kMaxChannels> held;
    for (const auto &channel : mChannels)
        if (channel->Definition().channelId < kMaxChannels)
            held.set(channel->Definition().channelId);
    for (DWORD id = 0; id < kMaxChannels; ++id)
        if (!held.test(id))
            return id;
    return kNoIndex;
}

DWORD ChannelMap::AllocateAttributeIndex()
{
    for (DWORD index = 0; index < kMaxAttributes; ++index)
        if (mAttributeIndexUse[index] == -1)
        {
            mAttributeIndexUse[index] = 1;
            return index;
        }
    return kNoIndex;
}

void ChannelMap::FreeAttributeIndex(DWORD index)
{
    if (index < kMaxAttributes)
        mAttributeIndexUse[index] = -1;
}

DWORD ChannelMap::FreeAttributeIndexCount() const
{
    return static_cast<DWORD>(std::count(mAttributeIndexUse.begin(), mAttributeIndexUse.end(), -1));
}

// Every limit is checked before the channel is made, so a refusal leaves the map as it was. No
// lock is taken here; PatchToNewChannel holds the channel lock around the call.
DWORD ChannelMap::AddChannel(IFixtureComp *compartment, DWORD index, HRESULT *why)
{
    HRESULT ignored = S_OK;
    HRESULT &reason = why ? *why : ignored;
    reason = S_OK;
    if (!compartment)
    {
        reason = E_POINTER;
        return kNoIndex;
    }
    if (index >= kMaxChannels)
    {
        reason = kChannelIndexOutOfRange;
        return kNoIndex;
    }
    DWORD size = 0;
    compartment->GetValueSize(&size);
    // Finds the first gap that is large enough, with end as the end of the block before the one
    // looked at. With blocks at 0 to 10 and 20 to 30, a size of 8 stops at the second block and
    // gets offset 10, while a size of 12 runs through the list and gets offset 30.
    DWORD end = 0;
    std::size_t position = 0;
    for (; position < mChannels.size(); ++position)
    {
        const Channel &channel = *mChannels[position];
        if (channel.Offset() >= end && channel.Offset() - end >= size)
            break;
        end = channel.EndOffset();
    }
    const DWORD offset = position == 0 ? 0 : mChannels[position - 1]->EndOffset();
    // Testing the offset first keeps the subtraction from wrapping below zero.
    if (offset > kSceneValueBytes || size > kSceneValueBytes - offset)
    {
        reason = kValueAreaFull;
        return kNoIndex;
    }
    const DWORD channelId = LowestFreeChannelId();
    if (channelId == kNoIndex)
    {
        reason = kChannelIdsUsedUp;
        return kNoIndex;
    }
    // The new channel takes one persistent index for each laid-out type as it is made, so there
    // must be enough of them beforehand.
    if (Channel::LaidOutTypes(compartment->GetAttributeTable()).size() > FreeAttributeIndexCount())
    {
        reason = kAttributeIndicesUsedUp;
        return kNoIndex;
    }
    // Inserting at the position found keeps the list sorted by offset, which the gap search of the
    // next call relies on.
    mChannels.insert(mChannels.begin() + static_cast<std::ptrdiff_t>(position),
                     std::make_unique<Channel>(*this, compartment, channelId, offset, size, index));
    return channelId;
}

DWORD ChannelMap::PatchToNewChannel(IFixtureComp *compartment, DWORD index, HRESULT *why)
{
    CritSecLock lock(mChannelLock);
    const DWORD channelId = AddChannel(compartment, index, why);
    // The channel is made without its compartment, so until this call it holds none and
    // BuildAttributeLayout would pass it over.
    if (channelId != kNoIndex)
        channelWithId(channelId)->Attach(compartment);
    return channelId;
}

bool ChannelMap::PatchToChannel(IFixtureComp *compartment, DWORD channelId)
{
    CritSecLock lock(mChannelLock);
    Channel *channel = channelWithId(channelId);
    if (!channel || !compartment)
        return false;
    channel->Attach(compartment);
    return true;
}

void ChannelMap::Unpatch(IFixtureComp *compartment, bool removeEmptyChannel)
{
    CritSecLock lock(mChannelLock);
    for (auto it = mChannels.begin(); it != mChannels.end(); ++it)
    {
        if (!(*it)->Detach(compartment))
            continue;
        // When the empty channel is kept, its block, ChannelId and attribute indices stay
        // reserved. Erasing makes the iterator invalid, so the method returns right after it.
        if (removeEmptyChannel && (*it)->CompartmentCount() == 0)
            mChannels.erase(it);
        return;
    }
}

void ChannelMap::RemoveChannel(DWORD channelId)
{
    auto found = std::find_if(mChannels.begin(), mChannels.end(),
                              [&](const auto &channel) { return channel->GetId() == channelId; });
    if (found != mChannels.end())
        mChannels.erase(found);
}

void ChannelMap::deleteChannels()
{
    // Channels free their attribute indices as they go, so they go before the map's tables.
    mChannels.clear();
}

void ChannelMap::Shutdown()
{
    CritSecLock lock(mChannelLock);
    deleteChannels();
}

DWORD ChannelMap::GetCompartmentCount(DWORD channelId)
{
    Channel *channel = channelWithId(channelId);
    return channel ? channel->CompartmentCount() : 0;
}

DWORD ChannelMap::GetCompartmentChannelId(IFixtureComp *compartment)
{
    Channel *channel = channelHolding(compartment);
    return channel ? channel->GetId() : kNoIndex;
}

DWORD ChannelMap::GetCompartmentOffset(IFixtureComp *compartment)
{
    CritSecLock lock(mChannelLock);
    Channel *channel = channelHolding(compartment);
    return channel ? channel->Offset() : kNoIndex;
}

const std::vector<COMPtr<IFixtureComp>> *ChannelMap::GetChannelCompartments(DWORD index)
{
    // The pointer leads into the channel's own list, so it does not outlive the channel.
    return IsChannelAllocated(index) ? &mLayout->byIndex[index]->Compartments() : nullptr;
}

IFixtureComp *ChannelMap::GetFirstCompartment(DWORD index)
{
    const auto *compartments = GetChannelCompartments(index);
    return compartments && !compartments->empty() ? compartments->front().get() : nullptr;
}

void ChannelMap::SetChannelExcluded(DWORD index, bool excluded)
{
    if (IsChannelAllocated(index))
        mLayout->byIndex[index]->SetExcluded(excluded);
}

bool ChannelMap::IsChannelExcluded(DWORD index)
{
    return IsChannelAllocated(index) && mLayout->byIndex[index]->IsExcluded();
}

// Lists the ChannelId found at each channel index of the last layout, with kNoIndex where there is
// none. ApplyChannelNumbering takes such a list back.
std::vector<DWORD> ChannelMap::GetChannelNumbering()
{
    std::vector<DWORD> numbering(kMaxChannels, kNoIndex);
    for (DWORD index = 0; index < kMaxChannels; ++index)
        if (mLayout->byIndex[index])
            numbering[index] = mLayout->byIndex[index]->GetId();
    return numbering;
}

// Gives each listed channel the position of its id as its index: with id 5 at position 0, channel
// 5 moves to index 0. Channels not listed keep their index and may now share one with a moved
// channel; the next BuildAttributeLayout parts them through repairDuplicateIndices and brings the
// lookups up to date.
void ChannelMap::ApplyChannelNumbering(const std::vector<DWORD> &numbering)
{
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(numbering.size(), kMaxChannels));
    for (DWORD index = 0; index < count; ++index)
        if (Channel *channel = channelWithId(numbering[index]))
            channel->SetChannelIndex(index);
}

Channel *ChannelMap::channelHolding(IFixtureComp *compartment) const
{
    for (const auto &channel : mChannels)
        if (channel->HasCompartment(compartment))
            return channel.get();
    return nullptr;
}

Channel *ChannelMap::channelWithId(DWORD channelId) const
{
    for (const auto &channel : mChannels)
        if (channel->GetId() == channelId)
            return channel.get();
    return nullptr;
}

// ---- Layout ----

void ChannelMap::repairDuplicateIndices()
{
    // The first pass only looks for a clash among channels that hold compartments, so a list
    // without one is left untouched.
    std::bitset<kMaxChannels> held;
    bool duplicate = false;
    for (const auto &channel : mChannels)
    {
        if (channel->CompartmentCount() == 0 || channel->Index() >= kMaxChannels)
            continue;
        duplicate = duplicate || held.test(channel->Index());
        held.set(channel->Index());
    }
    if (!duplicate)
        return;
    // This time channels without compartments count too, so that a moved channel does not land on
    // an index one of them still has.
    held.reset();
    DWORD highest = 0;
    for (const auto &channel : mChannels)
        if (channel->Index() < kMaxChannels)
        {
            highest = std::max(highest, channel->Index());
            held.set(channel->Index());
        }
    std::bitset<kMaxChannels> kept;
    for (const auto &channel : mChannels)
    {
        if (channel->CompartmentCount() == 0 || channel->Index() >= kMaxChannels)
            continue;
        // The first channel in offset order keeps the index and the later ones move. Indices 3, 3
        // and 7 become 3, 8 and 7; indices 3, 3 and 511 become 3, 0 and 511, since 512 is outside
        // the table.
        if (!kept.test(channel->Index()))
        {
            kept.set(channel->Index());
            continue;
        }
        // One above the highest index, or, when that would leave the table, the lowest free index.
        DWORD index = highest + 1;
        if (index >= kMaxChannels)
        {
            index = 0;
            while (index < kMaxChannels && held.test(index))
                ++index;
        }
        // With no index left the channel keeps its duplicate, and BuildAttributeLayout leaves it
        // out because the place is already filled.
        if (index >= kMaxChannels)
            continue;
        held.set(index);
        kept.set(index);
        highest = std::max(highest, index);
        channel->SetChannelIndex(index);
    }
}

void ChannelMap::BuildAttributeLayout(IIndex *compartments)
{
    // Duplicates are parted first, because the layout has room for just one channel at each index.
    repairDuplicateIndices();
    auto layout = std::make_unique<Layout>();
    DWORD highest = 0;
    bool any = false;
    for (const auto &channel : mChannels)
    {
        if (channel->CompartmentCount() == 0 || channel->Index() >= kMaxChannels)
            continue;
        // A channel laid out after the value area filled up (an older show) stays out of the layout.
        if (channel->EndOffset() > kSceneValueBytes || layout->byIndex[channel->Index()])
            continue;
        Channel *c = channel.get();
        layout->byIndex[c->Index()] = c;
        IFixtureComp *first = c->Compartments().front().get();
        // A fixture whose type changed brings its new table now; the old one stays held by the layout
        // in force until this one replaces it.
        c->TakeTable(first);
        // These references keep the types, and so the tables the entries point into, alive for as
        // long as this layout is in force, even if the channel takes another type meanwhile.
        layout->tables[c->Index()] = COMPtr<IFixtureClass>(c->TableType());
        layout->recordedTables[c->Index()] = COMPtr<IFixtureClass>(c->RecordedType());
        if (IFixtureClass *type = c->TableType(); type && type->IsMultiAttribute())
            first->GetCoordinates(c->Definition().coordinates);
        highest = std::max(highest, c->Index());
        any = true;
    }
    layout->channelCount = any ? highest + 1 : 1;

    DWORD p = 0;
    // The channels were collected in offset order but are numbered in channel index order here, so
    // global attribute indices rise with the channel index and each channel's descriptors form one
    // unbroken run.
    for (DWORD i = 0; i < layout->channelCount; ++i)
    {
        Channel *c = layout->byIndex[i];
        if (!c)
            continue;
        layout->byKey[c->Key()] = c;
        if (c->GetId() < kMaxChannels)
            layout->byId[c->GetId()] = c;
        c->Definition().firstAttribute = p;
        ORX::String typeName;
        FixtureClassSummary summary;
        if (IFixtureClass *type = c->TableType())
        {
            type->GetName(&typeName);
            type->GetSummary(&summary);
        }
        // A type that changed may lay out more or fewer attributes than before, so the list of
        // persistent indices is brought in line before the descriptors draw on it.
        c->AllocateAttributeIndices();
        const std::vector<DWORD> &indices = c->AttributeIndices();
        // Here r is the byte position inside the channel's block and k the next persistent index
        // to use. For a block at offset 40 with widths 2, 1 and 1, the values land at 40, 42 and
        // 43.
        DWORD r = 0;
        DWORD k = 0;
        for (DWORD t : Channel::LaidOutTypes(c->Definition().attributes))
        {
            const DWORD size = ImplSize(c->Definition().attributes->Impl(t));
            // Every value stays inside the channel's block and the descriptor table.
            if (p >= kMaxAttributes || k >= indices.size() || r + size > c->Size())
                break;
            AttributeDescriptor &d = layout->descriptors.emplace_back();
            d.persistentIndex = indices[k++];
            d.mByteOffset = c->Offset() + r;
            d.mImpl = c->Definition().attributes->Impl(t);
            d.mAttributeSize = size;
            d.mChannelIndex = i;
            d.mAttributeType = t;
            d.mAttributeID = MakeAttributeKey(i, t);
            // The name shows the channel number, which is the index plus one, so an attribute of
            // index 0 starts with "1 (".
            d.mName = ORX::String(Number(i + 1) + " (") + typeName + ORX::String("): ") + mTypeNames[t].name;
            d.typeName = mTypeNames[t].name;
            d.mUniqueAttributeID = (c->GetId() << 16) | t;
            d.mAngleRange = t == kAttributePan    ? summary.panRange
                            : t == kAttributeTilt ? summary.tiltRange
                                                  : 0.0f;
            d.globalIndex = p;
            r += size;
            ++p;
        }
        c->Definition().endAttribute = p;
        // The entry is a copy, so it can be made only once the first and end attributes are set; a
        // later change to the channel's definition does not reach this layout.
        layout->entries[i] = c->Definition();
    }
    layout->attributeCount = p;
    // The table is whole now: the descriptors stay where they are for as long as the layout lives.
    for (const AttributeDescriptor &d : layout->descriptors)
        layout->byPersistentIndex[d.persistentIndex] = &d;
    layout->runs = ValueRuns(layout->descriptors.data(), p);

    DWORD count = 0;
    if (compartments)
        compartments->GetCount(&count);
    for (DWORD position = 0; position < count; ++position)
    {
        COMPtr<IFixtureComp> compartment;
        if (FAILED(compartments->GetItemAs(position, IFixtureComp::iid, compartment.putVoid())) ||
            !compartment)
            continue;
        // The compartment and offset lists are filled in step, so one position serves both. A
        // compartment in no channel is still listed, with kNoIndex as its offset.
        DWORD offset = kNoIndex;
        {
            CritSecLock lock(mChannelLock);
            if (Channel *channel = channelHolding(compartment.get()))
                offset = channel->Offset();
        }
        layout->compartments.push_back(compartment);
        layout->compartmentOffsets.push_back(offset);
    }

    // The output pass reads the layout under the refresh lock; it only ever sees a whole one.
    {
        // Just the swap happens under the lock. The previous layout ends up in the local pointer
        // and is destroyed when the method returns, after the lock has been released.
        RefreshLockGuard refresh(mEngine);
        mLayout.swap(layout);
    }
}

std::map<GUID, COMPtr<IFixtureClass>> ChannelMap::RecordedTypes() const
{
    std::map<GUID, COMPtr<IFixtureClass>> types;
    for (const auto &channel : mChannels)
    {
        const GUID *id = nullptr;
        IFixtureClass *recorded = channel->RecordedType();
        // Channels without compartments are passed over, as they are in Save. When several
        // channels hold copies under the same type id, the first in offset order is the one
        // returned.
        if (channel->CompartmentCount() && recorded && SUCCEEDED(recorded->GetIdPtr(&id)) && id)
            types.try_emplace(*id, recorded);
    }
    return types;
}

void ChannelMap::KeepLayoutBefore(IFixtureClass *type, IFixtureClass *copy)
{
    // A channel that already has a recorded copy keeps it, since its values still follow that
    // older layout. The copy set here takes effect when the next BuildAttributeLayout calls
    // TakeTable.
    for (const auto &channel : mChannels)
        if (type && channel->TableType() == type && !channel->RecordedType())
            channel->SetRecordedType(copy);
}

// ---- Persistence ----

HRESULT ChannelMap::readChannels(const BinInStreamReader &reader, std::vector<std::unique_ptr<Channel>> &kept)
{
    IBinInStream *stream = reader.Stream();
    const DWORD count = ReadUInt32(reader);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    // Bounds the loop when the count is damaged: more than 2048 records are refused before the
    // first one is read.
    if (count > kMaxChannels * 4)
        return kCorrupt;
    for (DWORD i = 0; i < count; ++i)
    {
        HRESULT hr = S_OK;
        std::unique_ptr<Channel> channel = Channel::Read(*this, reader, &hr);
        if (!channel)
            return hr;
        // The record is read in full before it is dropped, so the stream stands at the next one.
        if (channel->ReadCompartments().empty())
            continue;
        kept.push_back(std::move(channel));
    }
    return S_OK;
}

HRESULT ChannelMap::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    CritSecLock lock(mChannelLock);
    // The channels held before go first, so a load that fails leaves the map without channels
    // rather than with the earlier ones.
    deleteChannels();
    const DWORD version = ReadUInt32(reader);
    std::vector<std::unique_ptr<Channel>> kept;
    HRESULT hr = readChannels(reader, kept);
    DWORD nextKey = mNextKey;
    // A next key that is the no-key mark would hand that mark out as a channel's key: it is taken as not
    // stored, as in the older records.
    if (SUCCEEDED(hr) && version >= 2)
        if (const DWORD stored = ReadUInt32(reader); stored != kNoIndex)
            nextKey = stored;
    if (SUCCEEDED(hr) && FAILED(stream->GetStatus()))
        hr = stream->GetStatus();
    if (FAILED(hr))
        return hr;

    // Checked as a whole before anything is kept: ids, keys, attribute indices and compartments belong
    // to one channel each, and no two blocks overlap.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a->Offset() < b->Offset(); });
    std::set<DWORD> ids, keys, attributeIndices;
    std::set<IFixtureComp *> compartments;
    DWORD end = 0;
    for (const auto &channel : kept)
    {
        const ChannelsDefnStruct &defn = channel->Definition();
        // The sort by offset makes one comparison with the block before enough to find an overlap:
        // a block of 0 to 10 followed by one at offset 8 is refused.
        if (channel->Offset() < end)
            return kCorrupt;
        end = channel->EndOffset();
        if (defn.channelId != kNoIndex && !ids.insert(defn.channelId).second)
            return kCorrupt;
        if (defn.key != kNoIndex && !keys.insert(defn.key).second)
            return kCorrupt;
        for (DWORD index : channel->AttributeIndices())
            if (!attributeIndices.insert(index).second)
                return kCorrupt;
        for (const auto &compartment : channel->ReadCompartments())
            if (!compartments.insert(compartment.get()).second)
                return kCorrupt;
    }

    mChannels = std::move(kept);
    // All recorded indices are marked before the loop further down allocates any, so a channel
    // with an incomplete list cannot take an index that a later channel's record names. A channel
    // owns its indices only from here on, which is why the refusals above free nothing.
    for (const auto &channel : mChannels)
    {
        for (DWORD index : channel->AttributeIndices())
            mAttributeIndexUse[index] = 1;
        channel->TakeReadIndices();
    }
    mNextKey = nextKey;
    // The next key has to lie above every key in use: with 5 stored and a highest key of 9 it
    // becomes 10. The last test keeps the sum from becoming the no-key mark.
    if (!keys.empty() && *keys.rbegin() >= mNextKey && *keys.rbegin() != kNoIndex - 1)
        mNextKey = *keys.rbegin() + 1;
    // The recorded channel indices are gathered first, so that a channel without one does not take
    // an index that belongs to a channel further on.
    std::bitset<kMaxChannels> heldIndices;
    for (const auto &channel : mChannels)
        if (channel->Index() < kMaxChannels)
            heldIndices.set(channel->Index());
    for (const auto &channel : mChannels)
    {
        // Older records lack these: the lowest free ChannelId and channel index, the next key.
        if (channel->GetId() == kNoIndex)
            channel->SetChannelId(LowestFreeChannelId());
        if (channel->Key() == kNoIndex)
            channel->SetKey(TakeNextKey());
        if (channel->Index() == kNoIndex)
        {
            DWORD index = 0;
            while (index < kMaxChannels && heldIndices.test(index))
                ++index;
            if (index < kMaxChannels)
            {
                heldIndices.set(index);
                channel->Definition().channelIndex = index;
            }
        }
        channel->AllocateAttributeIndices();
        // The compartments are attached last, when the channel has its id, key and index.
        channel->AttachReadCompartments();
    }
    return S_OK;
}

HRESULT ChannelMap::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    CritSecLock lock(mChannelLock);
    // A channel that holds no light is only kept for the undo of a share: the reader drops it, so it is
    // not written, and a show opened again saves the very bytes it was read from.
    const auto holding = [](const auto &channel) { return channel->CompartmentCount() > 0; };
    WriteUInt32(stream, kVersion);
    // The count uses the same test as the loop below; if the two differed, Load would take the
    // next key for part of a record or stop short of it.
    WriteUInt32(stream, static_cast<DWORD>(std::count_if(mChannels.begin(), mChannels.end(), holding)));
    for (const auto &channel : mChannels)
    {
        if (!holding(channel))
            continue;
        const HRESULT hr = channel->Write(stream);
        if (FAILED(hr))
            return hr;
    }
    // The next key follows the records, where Load expects it from version 2 on.
    WriteUInt32(stream, mNextKey);
    return stream->GetStatus();
}

void ChannelMap::Dump(std::ostream &out)
{
    const char *eol = "\r\n";
    out << "Allocated Channels:" << eol;
    // This part lists the live channels, while the attributes below come from the last layout, so
    // the two can differ after a change of the patch until the next build.
    for (const auto &channel : mChannels)
    {
        ORX::String name;
        channel->GetName(&name);
        out << "SceneData Entry: " << eol << "Fixture Count: " << channel->CompartmentCount() << eol
            << "Scene Data Offset" << channel->Offset() << eol << "ChannelId: " << channel->GetId() << eol
            << "Channel Index: " << channel->Index() << eol << "Channel Name: " << name.narrow() << eol
            << "Channel Key: " << channel->Key() << eol << eol;
    }
    out << "Attribute lookup:" << eol << eol;
    for (DWORD i = 0; i < mLayout->attributeCount; ++i)
    {
        const AttributeDescriptor &d = mLayout->descriptors[i];
        out << "Attribute: " << i << eol << "mByteOffset: " << d.mByteOffset << eol << "mImpl: " << d.mImpl
            << eol << "mAttributeSize: " << d.mAttributeSize << eol << "mChannelIndex: " << d.mChannelIndex
            << eol << "mAttributeType: " << d.mAttributeType << " "
            << AttributeTypeNameOf(d.mAttributeType).narrow() << eol << "mAttributeID: " << d.mAttributeID
            << eol << "mName: " << d.mName.narrow() << eol << "mUniqueAttributeID: " << d.mUniqueAttributeID
            << eol << "mAngleRange: " << d.mAngleRange << eol << eol;
    }
}

// Gives null when the reader has no object map, when nothing is registered under the map's id, or
// when the object there does not answer the channel map interface. The caller receives its own
// reference.
COMPtr<IChannelMap> RegisteredChannelMap(const BinInStreamReader &reader)
{
    COMPtr<IChannelMap> map;
    if (!reader.ObjectMap())
        return map;
    COMPtr<IUnknown> registered;
    if (SUCCEEDED(reader.ObjectMap()->Get(ChannelMap::kObjectId, registered.put())) && registered)
        registered->QueryInterface(IChannelMap::iid, map.putVoid());
    return map;
}
