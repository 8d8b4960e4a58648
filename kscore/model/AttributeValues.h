#pragma once
// The view through which attribute values of a scene-data block are read and written: values go in and
// out in normalised 32-bit form and are stored in their own width, and every write marks the written
// attribute in the view's selection (when it has one), so that a scene or the mimic knows what an edit
// touched. It also answers the channel-level questions of the windows and the engine.
//
// All positions and widths come from the block's channel map. A position outside the block reads as an
// empty reference and is never written.

#include "kscore/model/AttributeSelection.h"
#include "kscore/model/AttributeValueRef.h"
#include "kscore/model/SceneData.h"
#include "platform/com/COMPtr.h"

#include <utility>
#include <vector>

// What an operator window applies to the selected values of a view (a level change, a fan, ...).
class KSAttributeAdjuster;
class SimpleAdjusterSite;

struct IChannelOperator
{
    virtual void Apply(AttributeValueRef &value) = 0;

protected:
    ~IChannelOperator() = default;
};

class AttributeValues
{
public:
    // marks may be null; neither is owned.
    AttributeValues(AttributeSelection *marks, SceneData *data) : mMarks(marks), mData(data) {}

    SceneData *Data() const { return mData; }
    AttributeSelection *Marks() const { return mMarks; }
    IChannelMap *ChannelMap() const { return mData->ChannelMap(); }

    // By channel index and type, at the layout's descriptor of the attribute; empty when the channel has
    // no attribute table. Built even for a type without a descriptor (absent, a check-sum type) or a
    // value outside the block: it then reads 0 and writes nothing.
    AttributeValueRef GetAttributeRef(DWORD channel, DWORD type) const;
    AttributeValueRef GetAttributeRefByKey(DWORD attributeKey) const;
    AttributeValueRef GetAttributeRefByIndex(DWORD index) const;

    std::pair<DWORD, DWORD> GetPanTilt(DWORD channel) const;
    void SetPanTilt(DWORD channel, std::pair<DWORD, DWORD> panTilt);
    bool IsMover(DWORD channel) const;
    // Percentages: 50 and 50, or the channel's fixture type's home position.
    void GetHomePanTilt(DWORD channel, DWORD *pan, DWORD *tilt) const;
    ORX::String GetAttributeName(DWORD index) const;

    // By global attribute index; 0 for widths other than 8, 16 and 32 bits.
    DWORD GetValue(DWORD index) const;
    DWORD GetValueByKey(DWORD uniqueId) const;
    DWORD GetAttributeId(DWORD index) const;
    void SetValue(DWORD index, DWORD normalised);
    void SetValueByKey(DWORD uniqueId, DWORD normalised);
    void SetValues(const std::vector<std::pair<DWORD, DWORD>> &uniqueIdsAndValues);
    void SetSelectedValues(const AttributeSelection &selection, DWORD normalised);

    // Copies from another view on the same layout.
    void CopyAttribute(DWORD index, const AttributeValues &other);
    void CopyAttributes(const AttributeSelection &selection, const AttributeValues &other);
    void CopyIntensities(const AttributeValues &other);
    void CopyNonIntensities(const AttributeValues &other);
    void CopyChannelBlock(DWORD channel, const BYTE *otherValues);
    void CopyChannelBlockExceptFirst(DWORD channel, const BYTE *otherValues);
    void CopyChannelAttributes(DWORD channel, const AttributeValues &other);
    void CopyChannelAttributes(const std::vector<DWORD> &channels, const AttributeValues &other);
    // For each type both channels have: the target's value becomes the source's.
    void CopyChannelTypes(const std::vector<DWORD> &types, DWORD target, DWORD source,
                          const AttributeValues &from);
    // Takes every value that differs from the other block's, then notifies the block's observers of the
    // touched range.
    void UpdateFrom(const SceneData &other);

    void ScaleAll(BYTE level);
    void ApplyOperator(const AttributeSelection &selection, IChannelOperator &op);
    // Pan and tilt 50 %, everything else (intensity too) 0 %.
    void ResetChannel(DWORD channel);
    // Pan and tilt to the home position, everything else but the intensity 0 %.
    void HomeChannel(DWORD channel);
    bool HomePanTilt(DWORD channel);

    std::vector<DWORD> GetAttributeTypes(DWORD channel) const;
    std::vector<ORX::String> GetAttributeTypeNames(const std::vector<DWORD> &types) const;
    // Channels whose fixture attribute table is the given channel's (itself included).
    std::vector<DWORD> ChannelsLikeChannel(DWORD channel) const;
    std::vector<DWORD> MoverChannels() const;
    std::vector<DWORD> ZeroIntensityChannels() const;
    std::vector<DWORD> NonZeroIntensityChannels() const;
    bool AllIntensitiesZero() const;
    AttributeSelection SelectNonZeroIntensities() const;
    void AreSelectedFullOrZero(const AttributeSelection &selection, bool *allFull, bool *allZero) const;
    LONG ChannelPowerLoad(DWORD channel) const;
    LONG TotalPowerLoad() const;

    // The channel has Cyan, Magenta and Yellow / Red, Green and Blue.
    bool HasCMYAttributes(DWORD channel) const;
    bool HasRGBAttributes(DWORD channel) const;

    // Ids of the adjuster of attribute type t: adjuster kAttributeAdjusterIdBase + t, message
    // kAttributeMessageIdBase + t.
    static constexpr DWORD kAttributeAdjusterIdBase = 2048;
    static constexpr DWORD kAttributeMessageIdBase = 0x1EE8800;
    // A counted adjuster of the channel's attribute in this view's block, named after the attribute type;
    // null when the channel does not have the type. Marks the attribute: the caller is about to edit it.
    COMPtr<KSAttributeAdjuster> CreateAttributeAdjuster(DWORD channel, DWORD type, bool inverted);
    // Red, Green or Blue when the channel mixes RGB, else the inverted Cyan, Magenta or Yellow when it
    // mixes CMY, else null.
    COMPtr<KSAttributeAdjuster> CreateRedAdjuster(DWORD channel);
    COMPtr<KSAttributeAdjuster> CreateGreenAdjuster(DWORD channel);
    COMPtr<KSAttributeAdjuster> CreateBlueAdjuster(DWORD channel);
    // A new site holding the adjuster of every type the channel has, in type order, none inverted.
    COMPtr<SimpleAdjusterSite> CreateChannelAdjusterSite(DWORD channel);

private:
    const ChannelsDefnStruct *entry(DWORD channel) const;
    const AttributeDescriptor *descriptor(DWORD index) const;
    // The descriptor's value in this block (reading 0 and writing nothing outside it).
    AttributeValueRef refOf(const AttributeDescriptor &d) const;
    bool hasAttribute(DWORD channel, DWORD type) const;
    // The intensity's top byte, or nothing for a channel without an intensity of a width.
    bool intensityTopByte(const ChannelsDefnStruct &e, BYTE *top) const;
    COMPtr<KSAttributeAdjuster> createColourAdjuster(DWORD channel, DWORD rgbType, DWORD cmyType);
    void mark(DWORD index);
    void markKey(DWORD key);
    DWORD channelCount() const;

    AttributeSelection *mMarks;
    SceneData *mData;
};
