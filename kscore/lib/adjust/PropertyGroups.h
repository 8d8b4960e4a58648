#pragma once
// The headings under which property lists show an object's properties: a scene cue's times, the flags
// every drawing item has, the coordinates of a line, a circle and a parallel line, and a fixture symbol's
// place. Built once when the core is loaded and never changed, so descriptions may point at them.

#include "platform/OrxString.h"

namespace PropertyGroup {
extern const ORX::String SceneCue;
extern const ORX::String DrawingObject;
extern const ORX::String Line;
extern const ORX::String Circle;
extern const ORX::String ParLine;
extern const ORX::String Fixture;
} // namespace PropertyGroup
