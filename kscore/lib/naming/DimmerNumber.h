#pragma once
// Dimmer numbers as the user types and reads them: universe, ':' and dimmer, both counted from 1,
// for a 0-based index over the output universes of 512 dimmers each.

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

// The 0-based index of a dimmer text, or -1 for a text that names none. Without ':' the number is a
// dimmer of the first universe: 0 is its first dimmer and a number past 512 its last ("600" is 1:512).
// With one ':' the universe before it and the dimmer after it count from 1 (0 or nothing counts as 1)
// and the dimmer is not held to its universe: "1:600" is the 88th dimmer of the second universe. -1 for
// an empty text, any character but digits and ':', more than one ':' and an index past the eight
// universes ("9:1", "1:5000").
LONG ParseDimmerNumber(const ORX::String &text);
// A dimmer as the user types it, in every place one is typed (the patch dialog, the fixture grids,
// Fixture Properties, a light's text form): true with the index, kNoDimmer for an empty text, blanks or
// "Unpatched" (the grids' own text for no dimmer), else as ParseDimmerNumber reads it; false, index
// untouched, for a text that names no dimmer.
bool ReadTypedDimmer(const ORX::String &text, LONG &index);
// What the user is told of a typed text that names no dimmer: it quotes the text.
ORX::String TypedDimmerRefusal(const ORX::String &typed);
// Universe ':' dimmer, always with the universe: index 512 is "2:1".
ORX::String DimmerNumberText(LONG index);
// The dimmer as the grids show it: "Unpatched" for kNoDimmer, else universe ':' dimmer.
ORX::String DimmerCellText(LONG index);
