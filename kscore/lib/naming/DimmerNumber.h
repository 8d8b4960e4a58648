#pragma once
// Dimmer numbers as the user types and reads them: universe, ':' and dimmer, both counted from 1,
// for a 0-based index over the output universes of 512 dimmers each.

#include "platform/HResult.h"
#include "platform/OrxString.h"
#include "platform/Types.h"

inline constexpr LONG kDimmersPerUniverse = 512;
// The output universes a show can patch to, and the dimmer indices they give (0..4095).
inline constexpr LONG kDimmerUniverses = 8;
inline constexpr LONG kDimmerCount = kDimmerUniverses * kDimmersPerUniverse;
// The index of a compartment that is not patched.
inline constexpr LONG kNoDimmer = -1;

// True for kNoDimmer and for the indices of the patchable universes; every other number is refused
// wherever a dimmer enters the model (typed text, patch operations, files), never wrapped or clamped.
constexpr bool IsDimmerIndex(LONG index)
{
    return index == kNoDimmer || (index >= 0 && index < kDimmerCount);
}

// The 0-based index, or -1 for a text that names no patchable dimmer: empty, anything but digits and ':',
// a universe outside 1..kDimmerUniverses or a dimmer outside 1..512 (refused, never wrapped into the next
// universe or clamped). Without ':' the number is a dimmer of the first universe.
LONG ParseDimmerNumber(const ORX::String &text);
// The patch's checked form: digits, ':', digits, the universe 1..kDimmerUniverses and the dimmer 1..512.
// S_OK with the index; E_INVALIDARG for anything else (a missing part, a 0, a sign, a blank, a number
// out of range however many digits it has), index untouched.
HRESULT ParseDimmerAddress(const ORX::String &text, LONG *index);
// Universe ':' dimmer, always with the universe: index 512 is "2:1".
ORX::String DimmerNumberText(LONG index);
