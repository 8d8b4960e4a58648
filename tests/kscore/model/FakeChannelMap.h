#pragma once
// A channel map for the model tests: channels of attributes laid out one after another in the value
// area, in the order they are added, with the descriptors and channel entries a real map keeps. It
// records the scene-data blocks registered with it and can be named in streams (its version key).

#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/IAutoFadeAllocator.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/ISchedular.h"
#include "kscore/model/ValueRuns.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IBinStream.h"

#include <memory>
#include <utility>
#include <vector>

// The channel object of a fake channel: its id, power and fixture type.
class FakeChannel final : public ComObject<IChannel>
{
public:
    explicit FakeChannel(DWORD id) : mId(id) {}
    ORX::String *GetName(ORX::String *out) override { return out; }
    void SetName(const ORX::String &) override {}
    DWORD GetId() override { return mId; }
    void GetCompartments(IContainer **out) override { *out = nullptr; }
    DWORD GetPower() override { return power; }
    ORX::String *GetDescription(ORX::String *out) override { return out; }
    IFixtureClass *GetFixtureClass() override { return type.get(); }

    DWORD power = 0;
    COMPtr<IFixtureClass> type;

private:
    DWORD mId;
};

class FakeChannelMap final : public ComObject<IChannelMap>, public IPersistObject2
{
public:
    static constexpr DWORD kVersionKey = 0x4D415031;

    struct Attribute
    {
        DWORD type;
        DWORD impl;
    };

    FakeChannelMap();

    // Appends a channel with these attributes in type order (its ChannelId is its index) and answers its
    // index. The channel's block starts where the previous one ended.
    DWORD AddChannel(const std::vector<Attribute> &attributes);
    // The channel object of an added channel.
    FakeChannel &Channel(DWORD index) { return *mChannels[index].get(); }

    std::vector<SceneData *> registered;
    // The pool and the scheduler the map hands out; none unless a test gives them.
    COMPtr<IAutoFadeAllocator> autoFades;
    COMPtr<ISchedular> schedular;

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetVersion(DWORD *key) override;

    HRESULT GetCompartmentOffsets(DWORD *count, const DWORD **offsets) override;
    HRESULT GetCompartment(DWORD, IFixtureComp **out) override;
    HRESULT GetCompartmentRangeByIndex(DWORD, DWORD *, DWORD *) override { return E_FAIL; }
    HRESULT GetCompartmentRange(IFixtureComp *, DWORD *, DWORD *) override { return E_FAIL; }
    DWORD ChannelIdToIndex(DWORD channelId) override;
    DWORD KeyToChannelIndex(DWORD key) override { return ChannelIdToIndex(key); }
    DWORD GetChannelKey(DWORD index) override { return index; }
    DWORD GetChannelKeyOfAttribute(DWORD) override { return kNoIndex; }
    DWORD GetAttributeIdOfPersistent(DWORD persistentIndex) override
    {
        return GetAttributeId(persistentIndex);
    }
    DWORD GetAttributeId(DWORD globalIndex) override;
    DWORD UniqueIdToAttributeIndex(DWORD uniqueId) override;
    DWORD PersistentToAttributeIndex(DWORD persistentIndex) override { return persistentIndex; }
    DWORD AttributeIndex(DWORD attributeKey) override;
    DWORD AttributeIndexOfChannel(DWORD channelKey, DWORD type) override;
    DWORD GetPersistentAttributeIndex(DWORD globalIndex) override { return globalIndex; }
    DWORD GetUniqueAttributeId(DWORD globalIndex) override;
    IChannel *GetChannel(DWORD index) override;
    IChannel *GetChannelByKey(DWORD key) override { return GetChannel(key); }
    const ChannelsDefnStruct *GetChannelEntries() override { return mEntries.data(); }
    const AttributeDescriptor *GetAttributeDescriptors() override { return mDescriptors.data(); }
    const AttributeDescriptor *const *GetDescriptorsByPersistentIndex() override { return nullptr; }
    bool IsChannelAllocated(DWORD index) override { return index < mChannelCount; }
    bool AreChannelsFree(DWORD first, DWORD count) override { return first >= mChannelCount && count > 0; }
    DWORD GetChannelCount() override { return mChannelCount; }
    DWORD NextFreeChannel(DWORD from) override { return from < mChannelCount ? mChannelCount : from; }
    DWORD GetAttributeCount() override { return mAttributeCount; }
    DWORD GetFirstAttribute(DWORD index) override;
    DWORD GetEndAttribute(DWORD index) override;
    bool HasAttribute(DWORD attributeKey) override { return AttributeIndex(attributeKey) != kNoIndex; }
    ORX::String GetAttributeTypeName(DWORD type) override;
    ORX::String *GetAttributeName(ORX::String *out, DWORD globalIndex) override;
    HRESULT RegisterSceneData(SceneData *block) override;
    HRESULT UnregisterSceneData(SceneData *block) override;
    ISchedular *GetSchedular() override { return schedular.get(); }
    IAutoFadeAllocator *GetAutoFadeAllocator() override { return autoFades.get(); }
    DWORD FindCompartmentFromChannel(DWORD) override { return kNoIndex; }
    HRESULT GetCompartmentContainer(DWORD, IContainer **out) override;
    DWORD GetAttributeTypeGroup(DWORD) override { return 1; }
    const ValueRuns *GetValueRuns() override { return &mRuns; }

private:
    ~FakeChannelMap() override;

    struct ChannelObject;
    std::vector<AttributeDescriptor> mDescriptors;
    std::vector<ChannelsDefnStruct> mEntries;
    std::vector<std::unique_ptr<FixtureAttributes>> mTables;
    std::vector<COMPtr<FakeChannel>> mChannels;
    DWORD mChannelCount = 0;
    DWORD mAttributeCount = 0;
    DWORD mNextOffset = 0;
    ValueRuns mRuns;
};
