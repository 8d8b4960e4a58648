#pragma once
// The plan's side of the fixtures' light items: every fixture made or read once the plan is installed
// gets its light item, and the light items and their tags are drawn here. The texts a tag shows and the
// level an intensity tag reads are offered on their own for the windows that show them.

#include "kscore/plan/model/FixtureTags.h"

#include <optional>

class DrawingCanvess;
class LightDrawingItem;

// From now on every new fixture gets a light item and every fixture read attaches the item it stored;
// copied intensity tags keep the show's present levels.
void InstallLightItems();

// The live level of the tag's channel (or, for a copy, the level when it was copied): the top byte of the
// channel's intensity; none without a channel, an intensity or a level.
std::optional<BYTE> IntensityTagLevel(const IntensityTag &tag);
// What the intensity tag shows for its level: "FL" at full, else the rounded percentage; "0" without one.
ORX::String IntensityTagText(const IntensityTag &tag);
// Whether the tag's channel intensity is selected in the show's mimic.
bool IsIntensityTagSelected(const IntensityTag &tag);

// A text tag: its text centred on its point (a channel tag with its circle).
void PaintFixtureTag(FixtureTag &tag, DrawingCanvess &canvas);
// The level in red in a box the size of "FL", filled light salmon while the channel is selected.
void PaintIntensityTag(IntensityTag &tag, DrawingCanvess &canvas);
// The square that stands for a fixture type without a symbol.
void PaintEmptySymbol(LightDrawingItem &item, DrawingCanvess &canvas);
