/*
 * Reads and writes the attribute values of one scene-data block, finding each value through the
 * block's channel map. Lookups go through entry() for a channel and descriptor() for an attribute
 * index; both turn a bad position into null, and refOf() gives a reference without storage for a
 * value outside the block. Edits of one value use such references in normalised form, while copies
 * between views mostly move raw bytes and so need both blocks to share a layout. UpdateFrom and
 * ApplyOperator work at the stored addresses and report to the block once, after their loop.
 */
#include "kscore/model/AttributeValues.h"

#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/KSAttributeAdjuster.h"
#include "kscore/model/SimpleAdjusterSite.h"

#include <algorithm>
#include <cstring>

namespace {
// A percentage: the middle of the pan or tilt range, used where no home position is known.
constexpr DWORD kHalf = 50;

// Tests the offset first and then subtracts, because offset + size could wrap around in a DWORD.
// With capacity 512, offset 510 and size 4, only 2 bytes remain, so the answer is false. An offset
// equal to the capacity fails even for size 0.
bool Fits(DWORD offset, DWORD size, DWORD capacity)
{
    return offset < capacity && capacity - offset >= size;
}
} // namespace

// Clamped to kMaxChannels, the limit entry() also checks, so a loop up to this count gets a null
// entry only when the map has no entry table. Needs a channel map.
DWORD AttributeValues::channelCount() const
{
    return std::min(ChannelMap()->GetChannelCount(), kMaxChannels);
}

// The bound is kMaxChannels and not the map's channel count, so a channel past the count but below
// the maximum still yields its record.
const ChannelsDefnStruct *AttributeValues::entry(DWORD channel) const
{
    if (!ChannelMap() || channel >= kMaxChannels)
        return nullptr;
    const ChannelsDefnStruct *entries = ChannelMap()->GetChannelEntries();
    return entries ? &entries[channel] : nullptr;
}

// Null for an index past the layout's attributes. The loops below use the same clamped count,
// which is why they dereference the result directly; they rely on the map having a descriptor
// table.
const AttributeDescriptor *AttributeValues::descriptor(DWORD index) const
{
    if (!ChannelMap() || index >= std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes))
        return nullptr;
    const AttributeDescriptor *descriptors = ChannelMap()->GetAttributeDescriptors();
    return descriptors ? &descriptors[index] : nullptr;
}

bool AttributeValues::hasAttribute(DWORD channel, DWORD type) const
{
    return ChannelMap() && ChannelMap()->HasAttribute(MakeAttributeKey(channel, type));
}

// Passes the pointer on even when there are no marks, whereas markKey tests it here, before it
// asks the map for an index.
void AttributeValues::mark(DWORD index)
{
    SelectIndex(mMarks, index);
}

// The key must be known to the map before it is turned into an index, so an attribute the layout
// lacks leaves the marks unchanged.
void AttributeValues::markKey(DWORD key)
{
    if (mMarks && ChannelMap() && ChannelMap()->HasAttribute(key))
        mMarks->SetSelected(ChannelMap()->AttributeIndex(key));
}

AttributeValueRef AttributeValues::GetAttributeRef(DWORD channel, DWORD type) const
{
    const ChannelsDefnStruct *e = entry(channel);
    if (!e || !e->attributes || type >= kAttributeTypeCount)
        return {};
    // The value is where the layout's descriptor put it; a type without one (absent, a check-sum, or
    // beyond a full table) has no value in the block.
    const DWORD end = std::min(e->endAttribute, kMaxAttributes);
    // A channel's descriptors lie together in the range from firstAttribute up to, but not
    // including, endAttribute, so a search of that range by type is enough. The end is clamped
    // because descriptors stop at kMaxAttributes.
    for (DWORD index = e->firstAttribute; index < end; ++index)
    {
        const AttributeDescriptor *d = descriptor(index);
        if (d && d->mAttributeType == type)
            return refOf(*d);
    }
    // Keeps the width code of the type's table entry but has no storage behind it.
    return AttributeValueRef(e->attributes->Impl(type), nullptr);
}

AttributeValueRef AttributeValues::refOf(const AttributeDescriptor &d) const
{
    // At least one byte is required, so that a width code with size 0 still needs its offset
    // inside the block before a pointer is formed from it.
    if (!Fits(d.mByteOffset, std::max<DWORD>(ImplSize(d.mImpl), 1), mData->ValueBytes()))
        return AttributeValueRef(d.mImpl, nullptr);
    return AttributeValueRef(d, mData->Values());
}

AttributeValueRef AttributeValues::GetAttributeRefByKey(DWORD attributeKey) const
{
    return GetAttributeRef(AttributeKeyChannel(attributeKey), AttributeKeyType(attributeKey));
}

AttributeValueRef AttributeValues::GetAttributeRefByIndex(DWORD index) const
{
    const AttributeDescriptor *d = descriptor(index);
    return d ? refOf(*d) : AttributeValueRef();
}

// A missing pan or tilt gives 0 in its half of the pair, which can't be told from a real 0;
// IsMover tells whether both exist.
std::pair<DWORD, DWORD> AttributeValues::GetPanTilt(DWORD channel) const
{
    const DWORD pan =
        hasAttribute(channel, kAttributePan) ? GetAttributeRef(channel, kAttributePan).GetNormalised() : 0;
    const DWORD tilt =
        hasAttribute(channel, kAttributeTilt) ? GetAttributeRef(channel, kAttributeTilt).GetNormalised() : 0;
    return {pan, tilt};
}

void AttributeValues::SetPanTilt(DWORD channel, std::pair<DWORD, DWORD> panTilt)
{
    GetAttributeRef(channel, kAttributePan).SetNormalised(panTilt.first);
    GetAttributeRef(channel, kAttributeTilt).SetNormalised(panTilt.second);
}

bool AttributeValues::IsMover(DWORD channel) const
{
    return hasAttribute(channel, kAttributePan) && hasAttribute(channel, kAttributeTilt);
}

void AttributeValues::GetHomePanTilt(DWORD channel, DWORD *pan, DWORD *tilt) const
{
    *pan = kHalf;
    *tilt = kHalf;
    // The defaults are already in place, so a missing map, channel or fixture class leaves 50 and
    // 50.
    IChannel *object = ChannelMap() ? ChannelMap()->GetChannel(channel) : nullptr;
    if (IFixtureClass *type = object ? object->GetFixtureClass() : nullptr)
        type->GetHomePanTilt(pan, tilt);
}

ORX::String AttributeValues::GetAttributeName(DWORD index) const
{
    const AttributeDescriptor *d = descriptor(index);
    return d ? d->mName : ORX::String();
}

// An index without a descriptor gives an empty reference, which reads as 0.
DWORD AttributeValues::GetValue(DWORD index) const
{
    return GetAttributeRefByIndex(index).GetNormalised();
}

DWORD AttributeValues::GetValueByKey(DWORD uniqueId) const
{
    return ChannelMap() ? GetValue(ChannelMap()->UniqueIdToAttributeIndex(uniqueId)) : 0;
}

// Returns kNoIndex, not 0, for an index the layout does not have.
DWORD AttributeValues::GetAttributeId(DWORD index) const
{
    const AttributeDescriptor *d = descriptor(index);
    return d ? d->mAttributeID : kNoIndex;
}

void AttributeValues::SetValue(DWORD index, DWORD normalised)
{
    // Stops before mark(), so that an index without an attribute never reaches the selection.
    if (!descriptor(index))
        return;
    GetAttributeRefByIndex(index).SetNormalised(normalised);
    mark(index);
}

void AttributeValues::SetValueByKey(DWORD uniqueId, DWORD normalised)
{
    if (ChannelMap())
        SetValue(ChannelMap()->UniqueIdToAttributeIndex(uniqueId), normalised);
}

void AttributeValues::SetValues(const std::vector<std::pair<DWORD, DWORD>> &uniqueIdsAndValues)
{
    for (const auto &[id, value] : uniqueIdsAndValues)
        SetValueByKey(id, value);
}

// Runs over all possible indices instead of the layout's count; SetValue drops those that have no
// descriptor.
void AttributeValues::SetSelectedValues(const AttributeSelection &selection, DWORD normalised)
{
    for (DWORD i = 0; i < kMaxAttributes; ++i)
        if (selection.IsSelected(i))
            SetValue(i, normalised);
}

// Copies mAttributeSize raw bytes, with no conversion to normalised form, so attributes without a
// width code are carried over too. This view's descriptor supplies the offset for both blocks,
// hence the check against each of their sizes.
void AttributeValues::CopyAttribute(DWORD index, const AttributeValues &other)
{
    const AttributeDescriptor *d = descriptor(index);
    if (!d || !Fits(d->mByteOffset, d->mAttributeSize, mData->ValueBytes()) ||
        !Fits(d->mByteOffset, d->mAttributeSize, other.mData->ValueBytes()))
        return;
    std::memcpy(mData->Values() + d->mByteOffset, other.mData->Values() + d->mByteOffset, d->mAttributeSize);
    mark(index);
}

void AttributeValues::CopyAttributes(const AttributeSelection &selection, const AttributeValues &other)
{
    const DWORD count = std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
        if (selection.IsSelected(i))
            CopyAttribute(i, other);
}

// The type is taken from the key held in mAttributeID. CopyNonIntensities makes the opposite test,
// so the two together cover each attribute of the layout once.
void AttributeValues::CopyIntensities(const AttributeValues &other)
{
    const DWORD count = std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
        if (AttributeKeyType(descriptor(i)->mAttributeID) == kAttributeIntensity)
            CopyAttribute(i, other);
}

void AttributeValues::CopyNonIntensities(const AttributeValues &other)
{
    const DWORD count = std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
        if (AttributeKeyType(descriptor(i)->mAttributeID) != kAttributeIntensity)
            CopyAttribute(i, other);
}

// Only this block's size is checked. The caller must pass a buffer that starts at offset 0 of the
// same layout and reaches at least to the end of the channel's bytes.
void AttributeValues::CopyChannelBlock(DWORD channel, const BYTE *otherValues)
{
    const ChannelsDefnStruct *e = entry(channel);
    if (!e || !otherValues || !Fits(e->sceneDataOffset, e->byteSize, mData->ValueBytes()))
        return;
    std::memcpy(mData->Values() + e->sceneDataOffset, otherValues + e->sceneDataOffset, e->byteSize);
}

// Leaves exactly one byte, the first of the channel's block, as it was. A block of fewer than 2
// bytes has nothing else to copy; the check also keeps byteSize - 1 from wrapping when the size is
// 0.
void AttributeValues::CopyChannelBlockExceptFirst(DWORD channel, const BYTE *otherValues)
{
    const ChannelsDefnStruct *e = entry(channel);
    if (!e || !otherValues || e->byteSize < 2 || !Fits(e->sceneDataOffset, e->byteSize, mData->ValueBytes()))
        return;
    std::memcpy(mData->Values() + e->sceneDataOffset + 1, otherValues + e->sceneDataOffset + 1,
                e->byteSize - 1);
}

void AttributeValues::CopyChannelAttributes(DWORD channel, const AttributeValues &other)
{
    // The block copy below gets a bare pointer and can't check the source's length, so a shorter
    // source is refused here.
    if (other.mData->ValueBytes() < mData->ValueBytes())
        return;
    CopyChannelBlockExceptFirst(channel, other.mData->Values());
    if (!mMarks)
        return;
    const DWORD first = ChannelMap()->GetFirstAttribute(channel);
    const DWORD end = ChannelMap()->GetEndAttribute(channel);
    // Skips the first attribute, as the copy skipped the first byte: with first 12 and end 15,
    // indices 13 and 14 are marked. A first of kNoIndex means there is nothing to mark.
    for (DWORD i = first + 1; first != kNoIndex && i < end && i < kMaxAttributes; ++i)
        mark(i);
}

void AttributeValues::CopyChannelAttributes(const std::vector<DWORD> &channels, const AttributeValues &other)
{
    for (DWORD channel : channels)
        CopyChannelAttributes(channel, other);
}

void AttributeValues::CopyChannelTypes(const std::vector<DWORD> &types, DWORD target, DWORD source,
                                       const AttributeValues &from)
{
    for (DWORD type : types)
    {
        // Both channels are looked up in this view's map, although the source value is then read
        // through the other view.
        if (!hasAttribute(source, type) || !hasAttribute(target, type))
            continue;
        // Going through the normalised form lets the two channels store the type in different
        // widths.
        GetAttributeRef(target, type).SetNormalised(from.GetAttributeRef(source, type).GetNormalised());
        markKey(MakeAttributeKey(target, type));
    }
}

void AttributeValues::UpdateFrom(const SceneData &other)
{
    SceneData::ChangedRange touched;
    const DWORD count = std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
    {
        const AttributeDescriptor &d = *descriptor(i);
        const DWORD size = ImplSize(d.mImpl);
        // Values without a width code are left alone, as are those that don't fit in both blocks,
        // since ReadStoredValue is given a bare pointer.
        if (!IsWidthCode(d.mImpl) || !Fits(d.mByteOffset, size, mData->ValueBytes()) ||
            !Fits(d.mByteOffset, size, other.ValueBytes()))
            continue;
        BYTE *at = mData->Values() + d.mByteOffset;
        const DWORD source = ReadStoredValue(d.mImpl, other.Values() + d.mByteOffset);
        // Compared in stored form, so equal values are not rewritten and don't widen the touched
        // range.
        if (source == ReadStoredValue(d.mImpl, at))
            continue;
        WriteStoredValue(d.mImpl, at, source);
        // The range holds memory addresses, not offsets into the block.
        const auto start = reinterpret_cast<std::uintptr_t>(at);
        touched.Extend({start, start + size});
    }
    // The range must be merged before the notification that reports it. The notification is sent
    // once, and also when no value differed.
    mData->Changed().Extend(touched);
    mData->NotifyChanged();
    SelectAll(mMarks);
}

// Scales each attribute of the layout, not just the intensities, by a read and a write in
// normalised form.
void AttributeValues::ScaleAll(BYTE level)
{
    const DWORD count = std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
    {
        AttributeValueRef value = GetAttributeRefByIndex(i);
        value.SetNormalised(ScaleByLevel(value.GetNormalised(), level));
    }
    SelectAll(mMarks);
}

void AttributeValues::ApplyOperator(const AttributeSelection &selection, IChannelOperator &op)
{
    SceneData::ChangedRange touched;
    const DWORD count = std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
    {
        const AttributeDescriptor &d = *descriptor(i);
        if (!Fits(d.mByteOffset, ImplSize(d.mImpl), mData->ValueBytes()))
            continue;
        BYTE *at = mData->Values() + d.mByteOffset;
        if (selection.IsSelected(i))
        {
            // Points straight at the stored bytes; the Fits test above has already covered what
            // refOf would check.
            AttributeValueRef value(d.mImpl, at);
            op.Apply(value);
        }
        const auto start = reinterpret_cast<std::uintptr_t>(at);
        touched.Extend({start, start + ImplSize(d.mImpl)});
    }
    // The operator has run on the whole selection by now, so observers are told once, after the
    // last value is in place.
    mData->Changed().Extend(touched);
    mData->NotifyChanged();
    MergeSelection(mMarks, selection);
}

void AttributeValues::ResetChannel(DWORD channel)
{
    // Types are counted from 1 here and in the other loops over types; 0 is not visited.
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
    {
        if (!hasAttribute(channel, type))
            continue;
        GetAttributeRef(channel, type)
            .SetPercent(type == kAttributePan || type == kAttributeTilt ? kHalf : 0);
        markKey(MakeAttributeKey(channel, type));
    }
}

void AttributeValues::HomeChannel(DWORD channel)
{
    DWORD pan = kHalf, tilt = kHalf;
    GetHomePanTilt(channel, &pan, &tilt);
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
    {
        if (type == kAttributeIntensity || !hasAttribute(channel, type))
            continue;
        // Pan and tilt take the home percentages fetched above, and any other type goes to 0. The
        // intensity was skipped, so homing a lit channel does not darken it.
        const DWORD percent = type == kAttributePan ? pan : type == kAttributeTilt ? tilt : 0;
        GetAttributeRef(channel, type).SetPercent(static_cast<LONG>(percent));
        markKey(MakeAttributeKey(channel, type));
    }
}

// Changes nothing and returns false unless the channel has both pan and tilt.
bool AttributeValues::HomePanTilt(DWORD channel)
{
    if (!IsMover(channel))
        return false;
    DWORD pan = kHalf, tilt = kHalf;
    GetHomePanTilt(channel, &pan, &tilt);
    GetAttributeRef(channel, kAttributePan).SetPercent(static_cast<LONG>(pan));
    GetAttributeRef(channel, kAttributeTilt).SetPercent(static_cast<LONG>(tilt));
    markKey(MakeAttributeKey(channel, kAttributePan));
    markKey(MakeAttributeKey(channel, kAttributeTilt));
    return true;
}

std::vector<DWORD> AttributeValues::GetAttributeTypes(DWORD channel) const
{
    std::vector<DWORD> types;
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
        if (hasAttribute(channel, type))
            types.push_back(type);
    return types;
}

std::vector<ORX::String> AttributeValues::GetAttributeTypeNames(const std::vector<DWORD> &types) const
{
    std::vector<ORX::String> names;
    for (DWORD type : types)
        names.push_back(ChannelMap()->GetAttributeTypeName(type));
    return names;
}

// Compares the addresses of the attribute tables, not their contents, so two equal tables held
// separately don't match. An invalid channel gives an empty list.
std::vector<DWORD> AttributeValues::ChannelsLikeChannel(DWORD channel) const
{
    std::vector<DWORD> channels;
    const ChannelsDefnStruct *e = entry(channel);
    if (!e)
        return channels;
    for (DWORD c = 0; c < channelCount(); ++c)
        if (entry(c)->attributes == e->attributes)
            channels.push_back(c);
    return channels;
}

std::vector<DWORD> AttributeValues::MoverChannels() const
{
    std::vector<DWORD> channels;
    for (DWORD c = 0; c < channelCount(); ++c)
        if (IsMover(c))
            channels.push_back(c);
    return channels;
}

// The most significant byte is stored last: a 2-byte intensity at offset 10 is read from byte 11.
// On failure *top is left untouched.
bool AttributeValues::intensityTopByte(const ChannelsDefnStruct &e, BYTE *top) const
{
    const DWORD size = ImplSize(e.intensityWidth);
    if (!IsWidthCode(e.intensityWidth) || !Fits(e.intensityOffset, size, mData->ValueBytes()))
        return false;
    *top = mData->Values()[e.intensityOffset + size - 1];
    return true;
}

std::vector<DWORD> AttributeValues::ZeroIntensityChannels() const
{
    std::vector<DWORD> channels;
    for (DWORD c = 0; c < channelCount(); ++c)
    {
        const ChannelsDefnStruct &e = *entry(c);
        BYTE top = 0;
        // An intensity that can't be read counts as zero. Only the top byte is tested, so a 16-bit
        // value of 0x00FF is listed here as well. Channels whose offset is kNoIndex appear in
        // neither this list nor the non-zero one.
        if (e.intensityOffset != kNoIndex && (!intensityTopByte(e, &top) || top == 0))
            channels.push_back(c);
    }
    return channels;
}

std::vector<DWORD> AttributeValues::NonZeroIntensityChannels() const
{
    std::vector<DWORD> channels;
    for (DWORD c = 0; c < channelCount(); ++c)
    {
        const ChannelsDefnStruct &e = *entry(c);
        BYTE top = 0;
        if (e.intensityOffset != kNoIndex && intensityTopByte(e, &top) && top != 0)
            channels.push_back(c);
    }
    return channels;
}

bool AttributeValues::AllIntensitiesZero() const
{
    // True also when no channel has a readable intensity.
    return NonZeroIntensityChannels().empty();
}

AttributeSelection AttributeValues::SelectNonZeroIntensities() const
{
    AttributeSelection selection(ChannelMap());
    for (DWORD c : NonZeroIntensityChannels())
        selection.SetSelectedByKey(MakeAttributeKey(c, kAttributeIntensity));
    return selection;
}

// Both results start as true and are only ever cleared, so an empty selection reports full and
// zero at once.
void AttributeValues::AreSelectedFullOrZero(const AttributeSelection &selection, bool *allFull,
                                            bool *allZero) const
{
    *allFull = true;
    *allZero = true;
    const DWORD count = std::min(ChannelMap()->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
    {
        if (!selection.IsSelected(i))
            continue;
        const AttributeDescriptor &d = *descriptor(i);
        const DWORD value = GetValue(i);
        // Full means all 32 normalised bits are set. A selected attribute without a width code can
        // never be full, but it reads as 0 and so does not clear allZero.
        if (!IsWidthCode(d.mImpl) || value != 0xFFFFFFFF)
            *allFull = false;
        if (value != 0)
            *allZero = false;
    }
}

LONG AttributeValues::ChannelPowerLoad(DWORD channel) const
{
    const ChannelsDefnStruct *e = entry(channel);
    if (!e || !ChannelMap()->IsChannelAllocated(channel))
        return 0;
    IChannel *object = ChannelMap()->GetChannel(channel);
    BYTE level = 0;
    // A channel without an intensity of a width has no level, so it draws nothing.
    if (!object || !intensityTopByte(*e, &level))
        return 0;
    // The level is the intensity's top byte, from 0 to 255: a power of 1000 at level 128 gives
    // 501.96, cut to 501. The product is formed in double, so it can't overflow an integer.
    return static_cast<LONG>(static_cast<double>(object->GetPower()) * level / 255.0);
}

LONG AttributeValues::TotalPowerLoad() const
{
    LONG total = 0;
    for (DWORD c = 0; c < channelCount(); ++c)
        total += ChannelPowerLoad(c);
    return total;
}

bool AttributeValues::HasCMYAttributes(DWORD channel) const
{
    return hasAttribute(channel, kAttributeCyan) && hasAttribute(channel, kAttributeMagenta) &&
           hasAttribute(channel, kAttributeYellow);
}

bool AttributeValues::HasRGBAttributes(DWORD channel) const
{
    return hasAttribute(channel, kAttributeRed) && hasAttribute(channel, kAttributeGreen) &&
           hasAttribute(channel, kAttributeBlue);
}

COMPtr<KSAttributeAdjuster> AttributeValues::CreateAttributeAdjuster(DWORD channel, DWORD type, bool inverted)
{
    if (!hasAttribute(channel, type))
        return {};
    // The mark is set before the value is examined, so an attribute with an empty reference is
    // marked even though null is returned.
    markKey(MakeAttributeKey(channel, type));
    const AttributeValueRef value = GetAttributeRef(channel, type);
    if (value.IsEmpty())
        return {};
    // Both ids follow from the type: type 5 gets adjuster id 2053 and message id 0x1EE8805.
    COMPtr<KSAttributeAdjuster> adjuster(new KSAttributeAdjuster(
        Adjuster::CountedLifetime, kAttributeAdjusterIdBase + type, kAttributeMessageIdBase + type, value,
        ChannelMap()->GetAttributeTypeName(type)));
    adjuster->SetInverted(inverted);
    return adjuster;
}

// RGB wins when a channel has both sets. Cyan, magenta and yellow are the complements of red,
// green and blue, so full cyan means no red; the inverted adjuster lets the user still think in
// red.
COMPtr<KSAttributeAdjuster> AttributeValues::createColourAdjuster(DWORD channel, DWORD rgbType, DWORD cmyType)
{
    if (HasRGBAttributes(channel))
        return CreateAttributeAdjuster(channel, rgbType, false);
    if (HasCMYAttributes(channel))
        return CreateAttributeAdjuster(channel, cmyType, true);
    return {};
}

COMPtr<KSAttributeAdjuster> AttributeValues::CreateRedAdjuster(DWORD channel)
{
    return createColourAdjuster(channel, kAttributeRed, kAttributeCyan);
}

COMPtr<KSAttributeAdjuster> AttributeValues::CreateGreenAdjuster(DWORD channel)
{
    return createColourAdjuster(channel, kAttributeGreen, kAttributeMagenta);
}

COMPtr<KSAttributeAdjuster> AttributeValues::CreateBlueAdjuster(DWORD channel)
{
    return createColourAdjuster(channel, kAttributeBlue, kAttributeYellow);
}

// Building the site marks every type the channel has, through CreateAttributeAdjuster. Types for
// which that returns null are left out, so the site may hold fewer adjusters than there are types.
COMPtr<SimpleAdjusterSite> AttributeValues::CreateChannelAdjusterSite(DWORD channel)
{
    COMPtr<SimpleAdjusterSite> site(new SimpleAdjusterSite);
    for (DWORD type : GetAttributeTypes(channel))
        if (COMPtr<KSAttributeAdjuster> adjuster = CreateAttributeAdjuster(channel, type, false))
            site->Hold(adjuster.get());
    return site;
}
