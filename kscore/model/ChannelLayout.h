#pragma once
// The layout records the channel map keeps for every channel and every laid-out attribute. Scene data,
// selections and value views read positions and widths from them; the channel map fills them.

#include "platform/OrxString.h"
#include "platform/Types.h"

class FixtureAttributes;

// "None" for every index, id, offset and position of the channel model.
inline constexpr DWORD kNoIndex = 0xFFFFFFFF;
// The limits of one channel map.
inline constexpr DWORD kMaxChannels = 512;
inline constexpr DWORD kMaxAttributes = 1024;
inline constexpr DWORD kSceneValueBytes = 1024;

// One laid-out attribute: where its value sits in every scene-data block of the map and how wide it is.
struct AttributeDescriptor
{
    DWORD persistentIndex = kNoIndex;
    DWORD mByteOffset = 0;
    DWORD mImpl = 0;
    DWORD mAttributeSize = 0;
    DWORD mChannelIndex = kNoIndex;
    DWORD mAttributeType = 0;
    // (channel index << 16) | type.
    DWORD mAttributeID = 0;
    ORX::String mName;
    ORX::String typeName;
    // (ChannelId << 16) | type.
    DWORD mUniqueAttributeID = 0;
    float mAngleRange = 0.0f;
    DWORD globalIndex = kNoIndex;
};

// One channel's place in the value area.
struct ChannelsDefnStruct
{
    DWORD key = kNoIndex;
    DWORD channelId = kNoIndex;
    DWORD channelIndex = kNoIndex;
    // Value-area offset of the intensity value; kNoIndex when the channel has none.
    DWORD intensityOffset = kNoIndex;
    DWORD sceneDataOffset = kNoIndex;
    DWORD byteSize = kNoIndex;
    // Impl code of the intensity (0 when none).
    DWORD intensityWidth = 0;
    DWORD firstAttribute = kNoIndex;
    // One past the channel's last descriptor.
    DWORD endAttribute = 0;
    // The table the channel's block is laid out by (the attribute types and widths its values were recorded
    // with); not owned. Null for no channel. The fixture type's own table, unless the type changed under
    // values recorded before (see Channel::RecordedType).
    const FixtureAttributes *attributes = nullptr;
    // The fixture type's table as it is now, whose DMX offsets drive the values: the same as attributes
    // unless the type changed. Not owned; null for no channel.
    const FixtureAttributes *dmxAttributes = nullptr;
    double coordinates[3] = {0.0, 0.0, 0.0};
};
