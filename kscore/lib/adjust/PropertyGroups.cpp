/*
 * Holds the single copy of each heading, with static lifetime, so stored pointers to them stay
 * usable.
 */
#include "kscore/lib/adjust/PropertyGroups.h"

namespace PropertyGroup {
const ORX::String SceneCue("Scene Cue");
const ORX::String DrawingObject("Drawing Object");
const ORX::String Line("Line");
const ORX::String Circle("Circle");
const ORX::String ParLine("Par-Line");
const ORX::String Fixture("Fixture");
} // namespace PropertyGroup
