#pragma once
// A sequence (chase): an effect that steps through an ordered list of looks. Its name is INamedScene's;
// the stepping operations follow it in the playback objects.

#include "kscore/engine/IScene.h"

struct ISequence : INamedScene
{
    static constexpr IID iid = MakeGuid("{02159F39-3621-43E8-AEBA-14E99F4784D8}");
};
