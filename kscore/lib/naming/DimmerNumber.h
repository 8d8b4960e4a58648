#pragma once
// Dimmer numbers as the user types and reads them: universe, ':' and dimmer, both counted from 1,
// for a 0-based index over the output universes of 512 dimmers each.

#include "platform/OrxString.h"
#include "platform/Types.h"

inline constexpr LONG kDimmersPerUniverse = 512;

// The 0-based index, or -1 when the text holds anything but digits and ':' (or names an index
// beyond the 32-bit range). Without ':' the number is a dimmer of the first universe, held to
// 1..512; with it, a universe or dimmer of 0 counts as 1.
LONG ParseDimmerNumber(const ORX::String &text);
// Universe ':' dimmer, always with the universe: index 512 is "2:1".
ORX::String DimmerNumberText(LONG index);
