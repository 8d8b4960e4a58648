#pragma once
// The scene cue with the scene interface it hands out, for the engine's players of cues.

#include "kscore/engine/IScene.h"
#include "kscore/model/ISceneCue.h"
