/*
 * Declares the contracts by which channel map, channels, fixtures and compartments reach one
 * another. A fixture hands out its compartments; a compartment leads back to its fixture and on to
 * its channel, dimmer and value offset; a channel gathers the compartments patched to it; and the
 * channel map translates between channels, compartments and attribute values. The methods are pure
 * virtual and sit in COM vtable order, so one inserted or moved shifts the slots after it, and
 * implementers and callers must be rebuilt together.
 */
#pragma once
// The interfaces through which the channel map, its channels, the fixtures and their compartments refer
// to one another, and through which scene data, selections and value views reach the channel map. Slots
// are in the order below; operations that return a value directly do so instead of a status.

#include "kscore/model/ChannelLayout.h"
#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Unknown.h"

// Only pointers to these types appear below, so declarations are enough. Including their headers
// instead could be circular: IEnumCompartments.h, for one, includes this header.
struct IContainer;
struct IFixtureClass;
struct IFixtureComp;
struct IPosition;
struct IEnumCompartments;
struct IDrawingItem;
struct ILightSceneFixture;
struct ISchedular;
struct IAutoFadeAllocator;
struct IKSScene;
struct IChannel;
class SceneData;
class ValueRuns;

// Channel indices, ids and keys, and the global, persistent, unique and key forms of an attribute
// number, are all plain DWORD, so the compiler accepts one in place of another. Convert with the
// methods below before passing a number to a method that expects a different kind.
struct IChannelMap : IUnknown
{
    static constexpr IID iid = MakeGuid("{3D18CC6E-2724-445B-A1AD-8820BBEACDE2}");
    // The caller supplies no buffer: the method hands back the address of a read-only array, with
    // its length in count.
    virtual HRESULT GetCompartmentOffsets(DWORD *count, const DWORD **offsets) = 0;
    virtual HRESULT GetCompartment(DWORD position, IFixtureComp **out) = 0;
    virtual HRESULT GetCompartmentRangeByIndex(DWORD position, DWORD *offset, DWORD *size) = 0;
    virtual HRESULT GetCompartmentRange(IFixtureComp *compartment, DWORD *offset, DWORD *size) = 0;
    virtual DWORD ChannelIdToIndex(DWORD channelId) = 0;
    virtual DWORD KeyToChannelIndex(DWORD key) = 0;
    virtual DWORD GetChannelKey(DWORD index) = 0;
    virtual DWORD GetChannelKeyOfAttribute(DWORD persistentIndex) = 0;
    virtual DWORD GetAttributeIdOfPersistent(DWORD persistentIndex) = 0;
    virtual DWORD GetAttributeId(DWORD globalIndex) = 0;
    virtual DWORD UniqueIdToAttributeIndex(DWORD uniqueId) = 0;
    virtual DWORD PersistentToAttributeIndex(DWORD persistentIndex) = 0;
    virtual DWORD AttributeIndex(DWORD attributeKey) = 0;
    virtual DWORD AttributeIndexOfChannel(DWORD channelKey, DWORD type) = 0;
    virtual DWORD GetPersistentAttributeIndex(DWORD globalIndex) = 0;
    virtual DWORD GetUniqueAttributeId(DWORD globalIndex) = 0;
    virtual IChannel *GetChannel(DWORD index) = 0;
    virtual IChannel *GetChannelByKey(DWORD key) = 0;
    virtual const ChannelsDefnStruct *GetChannelEntries() = 0;
    // The descriptors belong to the present layout. The map swaps in a new one under the engine's
    // refresh lock, so a pointer kept across a relayout must be fetched again.
    virtual const AttributeDescriptor *GetAttributeDescriptors() = 0;
    virtual const AttributeDescriptor *const *GetDescriptorsByPersistentIndex() = 0;
    virtual bool IsChannelAllocated(DWORD index) = 0;
    virtual bool AreChannelsFree(DWORD first, DWORD count) = 0;
    virtual DWORD GetChannelCount() = 0;
    virtual DWORD NextFreeChannel(DWORD from) = 0;
    virtual DWORD GetAttributeCount() = 0;
    virtual DWORD GetFirstAttribute(DWORD index) = 0;
    virtual DWORD GetEndAttribute(DWORD index) = 0;
    virtual bool HasAttribute(DWORD attributeKey) = 0;
    virtual ORX::String GetAttributeTypeName(DWORD type) = 0;
    virtual ORX::String *GetAttributeName(ORX::String *out, DWORD globalIndex) = 0;
    // Gives the block its registry slot (SceneData::SetRegistryIndex).
    virtual HRESULT RegisterSceneData(SceneData *block) = 0;
    virtual HRESULT UnregisterSceneData(SceneData *block) = 0;
    // Actions scheduled through it run on the engine thread under the scheduler's lock, so work
    // for the GUI thread has to be handed over from there.
    virtual ISchedular *GetSchedular() = 0;
    virtual IAutoFadeAllocator *GetAutoFadeAllocator() = 0;
    virtual DWORD FindCompartmentFromChannel(DWORD index) = 0;
    virtual HRESULT GetCompartmentContainer(DWORD index, IContainer **out) = 0;
    virtual DWORD GetAttributeTypeGroup(DWORD type) = 0;
    // The present layout's values as runs of one width (see ValueRuns); null when the map keeps none.
    // Valid while the layout is, as the descriptors are.
    virtual const ValueRuns *GetValueRuns() = 0;
};

// None of the methods added here returns a status, so an implementation can show a failure only
// through the value it answers.
struct IChannel : IUnknown
{
    static constexpr IID iid = MakeGuid("{46F85B39-D412-44CE-B2C3-B07BCAF1ABF5}");
    virtual ORX::String *GetName(ORX::String *out) = 0;
    virtual void SetName(const ORX::String &name) = 0;
    virtual DWORD GetId() = 0;
    virtual void GetCompartments(IContainer **out) = 0;
    // The summed power in watts of the patched compartments' fixture types.
    virtual DWORD GetPower() = 0;
    virtual ORX::String *GetDescription(ORX::String *out) = 0;
    virtual IFixtureClass *GetFixtureClass() = 0;
};

// Compartments are reached by index, with GetCompartmentCount as the bound, or in order through
// EnumCompartments, whose enumerator hands out each one with a reference that the caller must
// release.
struct IFixture : IUnknown
{
    static constexpr IID iid = MakeGuid("{430A3426-9E9F-49E5-861B-64125B1BC898}");
    virtual IFixtureClass *GetFixtureClass() = 0;
    virtual void SetFixtureClass(IFixtureClass *type) = 0;
    virtual HRESULT GetPosition(IPosition **out) = 0;
    virtual HRESULT SetPosition(IPosition *position) = 0;
    virtual HRESULT EnumCompartments(IEnumCompartments **out) = 0;
    virtual HRESULT GetCompartment(DWORD index, IFixtureComp **out) = 0;
    virtual void SetUnitNumber(DWORD number) = 0;
    virtual DWORD GetUnitNumber() = 0;
    virtual DWORD GetCompartmentCount() = 0;
    virtual IDrawingItem *GetDrawingItem() = 0;
    virtual bool IsShownOnPlan() = 0;
    virtual void SetShownOnPlan(bool shown) = 0;
};

class FixtureAttributes;

struct IFixtureComp : IUnknown
{
    static constexpr IID iid = MakeGuid("{10B1D19D-A46C-437D-B8C6-1EC8AEB52A5F}");
    virtual HRESULT GetFixture(IFixture **out) = 0;
    virtual HRESULT GetName(ORX::String *out) = 0;
    virtual HRESULT GetFixtureClass(IFixtureClass **out) = 0;
    virtual HRESULT GetDimmer(DWORD *dimmer) = 0;
    virtual HRESULT GetValueSize(DWORD *size) = 0;
    virtual HRESULT SetName(const ORX::String &name) = 0;
    virtual HRESULT SetDimmer(DWORD dimmer) = 0;
    virtual HRESULT GetWayline(DWORD index, ORX::String *out) = 0;
    virtual HRESULT SetWayline(DWORD index, const ORX::String &text) = 0;
    virtual HRESULT GetGroupName(ORX::String *out) = 0;
    virtual HRESULT SetGroupName(const ORX::String &name) = 0;
    virtual HRESULT GetGelType(ORX::String *out) = 0;
    virtual HRESULT SetGelType(const ORX::String &gel) = 0;
    virtual HRESULT GetDisplayName(ORX::String *out) = 0;
    virtual HRESULT ShowProperties(HWND parent) = 0;
    virtual HRESULT CreateSceneLight(IKSScene *scene, DWORD byteOffset, ILightSceneFixture **out) = 0;
    virtual HRESULT GetChannelNumber(DWORD *index) = 0;
    virtual IChannel *GetChannel() = 0;
    // Takes the channel's index together with the object. GetChannelNumber and GetChannel read the
    // two back separately, so the pair passed in has to belong together.
    virtual HRESULT SetChannel(DWORD index, IChannel *channel) = 0;
    virtual void SetValueOffset(DWORD offset) = 0;
    virtual DWORD GetValueOffset() = 0;
    virtual const FixtureAttributes *GetAttributeTable() = 0;
    // The address of the compartment's eight calibration words.
    virtual void GetCalibration(const DWORD **calibration) = 0;
    // An array parameter is only a pointer, so the compiler does not check the 8: the caller must
    // supply eight words here, and room for three elements in GetCoordinates and
    // GetOrientationFlags.
    virtual void SetCalibration(const DWORD calibration[8]) = 0;
    virtual void GetCoordinates(double coordinates[3]) = 0;
    virtual BYTE GetScaleLevel() = 0;
    virtual void GetOrientationFlags(BYTE flags[3]) = 0;
};
