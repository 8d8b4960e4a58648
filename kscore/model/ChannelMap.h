#pragma once
// The show's channel table (see IChannelMap): it places each channel's block in the 1024-byte value area
// of every scene-data block, keeps one descriptor for every laid-out attribute, and translates between
// channel indices, ChannelIds, keys, attribute keys and attribute indices.
//
// The fixed tables never overflow: a channel that would end past the value area, a 513th ChannelId or
// more persistent attribute indices than are free are refused (AddChannel answers kNoIndex and why).
// A layout is built aside and swapped in under the engine's refresh lock, so the output thread, which
// reads the entries and descriptors under that lock, never sees a half-built one.
//
// Record (u32 numbers): version 2, channel count N, N channel records (Channel.h), the next key.

#include "kscore/lib/util/CriticalSection.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/Channel.h"
#include "kscore/model/IAutoFadeAllocator.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/IModelEngine.h"
#include "kscore/model/ISchedular.h"
#include "kscore/model/ValueRuns.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IContainer.h"

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

class BinInStreamReader;

class ChannelMap final : public ComObject<IChannelMap, IPersistObject2, Also<IPersistObject, IPersistObject2>>
{
public:
    static constexpr DWORD kVersion = 2;
    // The map's fixed object id in streams.
    static constexpr DWORD kObjectId = 0x80000001;
    // Why a channel was refused.
    static constexpr HRESULT kValueAreaFull = static_cast<HRESULT>(0x80040201);
    static constexpr HRESULT kChannelIdsUsedUp = static_cast<HRESULT>(0x80040202);
    static constexpr HRESULT kAttributeIndicesUsedUp = static_cast<HRESULT>(0x80040203);
    static constexpr HRESULT kChannelIndexOutOfRange = static_cast<HRESULT>(0x80040204);

    ChannelMap();

    // The engine whose refresh lock guards the swap of a new layout; none in a map of its own.
    void SetEngine(IModelEngine *engine) { mEngine = engine; }
    // The automatic-fade pool and the scheduler that the map hands out (null: none). The engine makes
    // them, as they run on its thread and clock; the map keeps a reference to each for its own lifetime.
    // Set before anything asks for them.
    void SetPlaybackServices(IAutoFadeAllocator *autoFades, ISchedular *schedular)
    {
        mAutoFades = COMPtr<IAutoFadeAllocator>(autoFades);
        mSchedular = COMPtr<ISchedular>(schedular);
    }

    // IChannelMap
    HRESULT GetCompartmentOffsets(DWORD *count, const DWORD **offsets) override;
    HRESULT GetCompartment(DWORD position, IFixtureComp **out) override;
    HRESULT GetCompartmentRangeByIndex(DWORD position, DWORD *offset, DWORD *size) override;
    HRESULT GetCompartmentRange(IFixtureComp *compartment, DWORD *offset, DWORD *size) override;
    DWORD ChannelIdToIndex(DWORD channelId) override;
    DWORD KeyToChannelIndex(DWORD key) override;
    DWORD GetChannelKey(DWORD index) override;
    DWORD GetChannelKeyOfAttribute(DWORD persistentIndex) override;
    DWORD GetAttributeIdOfPersistent(DWORD persistentIndex) override;
    DWORD GetAttributeId(DWORD globalIndex) override;
    DWORD UniqueIdToAttributeIndex(DWORD uniqueId) override;
    DWORD PersistentToAttributeIndex(DWORD persistentIndex) override;
    DWORD AttributeIndex(DWORD attributeKey) override;
    DWORD AttributeIndexOfChannel(DWORD channelKey, DWORD type) override;
    DWORD GetPersistentAttributeIndex(DWORD globalIndex) override;
    DWORD GetUniqueAttributeId(DWORD globalIndex) override;
    IChannel *GetChannel(DWORD index) override;
    IChannel *GetChannelByKey(DWORD key) override;
    const ChannelsDefnStruct *GetChannelEntries() override { return mLayout->entries.data(); }
    // GetAttributeCount() of them; null when the layout has none.
    const AttributeDescriptor *GetAttributeDescriptors() override { return mLayout->descriptors.data(); }
    const AttributeDescriptor *const *GetDescriptorsByPersistentIndex() override
    {
        return mLayout->byPersistentIndex.data();
    }
    bool IsChannelAllocated(DWORD index) override;
    bool AreChannelsFree(DWORD first, DWORD count) override;
    DWORD GetChannelCount() override { return mLayout->channelCount; }
    DWORD NextFreeChannel(DWORD from) override;
    DWORD GetAttributeCount() override { return mLayout->attributeCount; }
    DWORD GetFirstAttribute(DWORD index) override;
    DWORD GetEndAttribute(DWORD index) override;
    bool HasAttribute(DWORD attributeKey) override;
    ORX::String GetAttributeTypeName(DWORD type) override;
    ORX::String *GetAttributeName(ORX::String *out, DWORD globalIndex) override;
    HRESULT RegisterSceneData(SceneData *block) override;
    HRESULT UnregisterSceneData(SceneData *block) override;
    ISchedular *GetSchedular() override { return mSchedular.get(); }
    IAutoFadeAllocator *GetAutoFadeAllocator() override { return mAutoFades.get(); }
    DWORD FindCompartmentFromChannel(DWORD index) override;
    HRESULT GetCompartmentContainer(DWORD index, IContainer **out) override;
    DWORD GetAttributeTypeGroup(DWORD type) override;
    const ValueRuns *GetValueRuns() override { return &mLayout->runs; }

    // IPersistObject2: Load reads a whole record and checks it before the map changes; a damaged one
    // fails with STG_E_DOCFILECORRUPT (or the stream's failure) and leaves the map empty.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetVersion(DWORD *key) override;

    // Lays the map out again from the show's compartments (in the container's order).
    void BuildAttributeLayout(IIndex *compartments);
    // Places a new channel for the compartment (first fit) and answers its ChannelId, or kNoIndex with
    // the reason in why when the value area, the ChannelIds or the attribute indices are used up or the
    // channel index lies outside 0..511.
    DWORD AddChannel(IFixtureComp *compartment, DWORD index, HRESULT *why = nullptr);
    // AddChannel, then attaches the compartment; kNoIndex (and why) when the channel was refused.
    DWORD PatchToNewChannel(IFixtureComp *compartment, DWORD index, HRESULT *why = nullptr);
    // Attaches the compartment to the channel with that id; false when there is none.
    bool PatchToChannel(IFixtureComp *compartment, DWORD channelId);
    void Unpatch(IFixtureComp *compartment, bool removeEmptyChannel);
    void RemoveChannel(DWORD channelId);
    // Deletes every channel.
    void Shutdown();
    DWORD GetCompartmentCount(DWORD channelId);
    DWORD GetCompartmentChannelId(IFixtureComp *compartment);
    DWORD GetCompartmentOffset(IFixtureComp *compartment);
    // The laid-out channel's compartments (not a copy); null when the index is free.
    const std::vector<COMPtr<IFixtureComp>> *GetChannelCompartments(DWORD index);
    IFixtureComp *GetFirstCompartment(DWORD index);
    void SetChannelExcluded(DWORD index, bool excluded);
    bool IsChannelExcluded(DWORD index);
    // 512 ChannelIds by channel index, kNoIndex where no laid-out channel is.
    std::vector<DWORD> GetChannelNumbering();
    // Gives the channel of each listed ChannelId that index; entries outside the table are skipped.
    void ApplyChannelNumbering(const std::vector<DWORD> &numbering);
    DWORD AllocateAttributeIndex();
    void FreeAttributeIndex(DWORD index);
    // How many persistent attribute indices are free.
    DWORD FreeAttributeIndexCount() const;
    // The attribute type table's name for types below 92, else "Attr" and the type number.
    static ORX::String AttributeTypeNameOf(DWORD type);
    // The diagnostic text, lines ended by CR LF.
    void Dump(std::ostream &out);

    // For the channels: the lowest ChannelId no channel holds (kNoIndex when all are held), the key
    // counter.
    DWORD LowestFreeChannelId() const;
    DWORD TakeNextKey() { return mNextKey++; }
    DWORD NextKey() const { return mNextKey; }
    // While a show is read: the show's own copies of the fixture types its lights' values were recorded
    // with, by id, where the library now defines a type of that id otherwise. A channel read whose block
    // was laid out by such a copy keeps its layout (Channel::RecordedType). Cleared once the show is read.
    void SetRecordedCopies(std::map<GUID, COMPtr<IFixtureClass>> copies)
    {
        mRecordedCopies = std::move(copies);
    }
    // The copy of that id, null for none.
    IFixtureClass *RecordedCopy(const GUID &id) const
    {
        const auto found = mRecordedCopies.find(id);
        return found == mRecordedCopies.end() ? nullptr : found->second.get();
    }
    // While a show is read: the show file's record of the table each channel's block follows, where lights
    // of one type id follow more than one. held tells whether the file has the record at all: a file
    // without it (written before it, or saved again by a program that knows none) leaves the table to be
    // told from each block. An entry names the channel by its key and says what the channel was when
    // written (its type's id, its block's size): an entry that no longer fits the channel read is not
    // taken. named holds every type id the entries name; a channel of an id the record names no light of
    // follows the show's stored type of its id (RecordedCopy, or the type itself where none is offered).
    struct LayoutRecordEntry
    {
        GUID id{};
        DWORD byteSize = 0;
        COMPtr<IFixtureClass> table;
    };
    struct LayoutRecord
    {
        bool held = false;
        std::map<DWORD, LayoutRecordEntry> byKey;
        std::set<GUID> named;
    };
    void SetLayoutRecord(LayoutRecord record) { mLayoutRecord = std::move(record); }
    const LayoutRecord &ReadLayoutRecord() const { return mLayoutRecord; }
    // The copies that channels' blocks keep a layout of, by id (see Channel::RecordedType): the first
    // channel's of each id, the one the show's stored types hold in the type's place.
    std::map<GUID, COMPtr<IFixtureClass>> RecordedTypes() const;
    // Every channel whose block follows the type itself keeps the layout of the copy from now on: the type
    // is about to change in place, and the copy is what it is until then.
    void KeepLayoutBefore(IFixtureClass *type, IFixtureClass *copy);

    // The channel list in offset order (not laid out).
    const std::vector<std::unique_ptr<Channel>> &Channels() const { return mChannels; }

private:
    ~ChannelMap() override;

    struct Layout
    {
        Layout();
        std::array<Channel *, kMaxChannels> byIndex{};
        std::array<Channel *, kMaxChannels> byId{};
        std::array<ChannelsDefnStruct, kMaxChannels> entries;
        // The fixture types whose tables the entries point at, held while this layout is in force.
        std::array<COMPtr<IFixtureClass>, kMaxChannels> tables;
        std::array<COMPtr<IFixtureClass>, kMaxChannels> recordedTables;
        // As many as the layout lays out (at most kMaxAttributes): a layout is made again on every change
        // of the patch, and a small show's holds a few descriptors rather than the most a show may have.
        std::vector<AttributeDescriptor> descriptors;
        std::array<const AttributeDescriptor *, kMaxAttributes> byPersistentIndex{};
        std::map<DWORD, Channel *> byKey;
        std::vector<COMPtr<IFixtureComp>> compartments;
        std::vector<DWORD> compartmentOffsets;
        DWORD channelCount = 1;
        DWORD attributeCount = 0;
        ValueRuns runs;
    };

    void repairDuplicateIndices();
    Channel *channelHolding(IFixtureComp *compartment) const;
    Channel *channelWithId(DWORD channelId) const;
    DWORD laidOutChannelIndex(DWORD channelId) const;
    void deleteChannels();
    HRESULT readChannels(const BinInStreamReader &reader, std::vector<std::unique_ptr<Channel>> &kept);

    struct TypeName
    {
        ORX::String name;
        DWORD group = 1;
    };

    IModelEngine *mEngine = nullptr;
    COMPtr<IAutoFadeAllocator> mAutoFades;
    COMPtr<ISchedular> mSchedular;
    std::unique_ptr<Layout> mLayout;
    std::array<LONG, kMaxAttributes> mAttributeIndexUse;
    std::vector<std::unique_ptr<Channel>> mChannels;
    sys::CriticalSection mChannelLock;
    sys::CriticalSection mRegistryLock;
    DWORD mRegistryFreeHint = kNoIndex;
    DWORD mRegisteredCount = 0;
    std::vector<SceneData *> mRegistry;
    std::array<TypeName, kAttributeTypeCount> mTypeNames;
    DWORD mNextKey = 1;
    std::map<GUID, COMPtr<IFixtureClass>> mRecordedCopies;
    LayoutRecord mLayoutRecord;
};

// The channel map the show's reader registered for the records of its streams (object kObjectId of the
// reading context's object map); null when the stream has none.
COMPtr<IChannelMap> RegisteredChannelMap(const BinInStreamReader &reader);
