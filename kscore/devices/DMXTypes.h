#pragma once
// The table of DMX interface types that names and recognises spec strings. It knows more types than have
// class objects: a spec string of such a type is named and displayed but makes no driver.

#include "platform/OrxString.h"

#include <cstdint>

enum DMXTypeId : std::uint32_t
{
    kDMXTypeKestrane = 0,
    kDMXTypeEnttecOut = 1,
    kDMXTypeEnttecIn = 2,
    kDMXTypeRemote = 3,
    kDMXTypeWinUSB = 4,
    kDMXTypeArtNet = 5,
    kDMXTypeQtEnttecOut = 6,
    kDMXTypeLibUSB = 7,
    kDMXTypeRaDmx = 8,
};

// The first key of the table found anywhere in the text decides, longer keys that contain shorter ones
// tried first; 0 when none is found.
std::uint32_t DMXTypeIdFromKey(const ORX::String &text);
// Empty for an id outside the table.
ORX::String DMXTypeKey(std::uint32_t typeId);
ORX::String DMXTypeDisplayName(std::uint32_t typeId);
