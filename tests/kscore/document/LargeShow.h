#pragma once
// A show of a given size built on a show document as the program builds one, for the show file's tests
// and benchmark: fixtures of one dimmer type on their own channels (the first ones with two compartments
// until the channels are filled), scene cues of the show's scene-cue class each with a scene of its own,
// submaster pages, sequences of steps and button pages, plus a to-do item and a cue in the palette.

#include "kscore/document/KestraneDocument.h"

struct LargeShowSize
{
    DWORD fixtures = 500;
    DWORD channels = 512;
    DWORD cues = 2000;
    DWORD submasterPages = 32;
    DWORD sequences = 50;
    DWORD stepsPerSequence = 10;
    DWORD buttonPages = 20;
};

// A small show with some of every part, quick to save and to open many times over: 16 fixtures on 20
// channels, 8 cues, 2 submaster pages, 2 sequences of 2 steps and a button page.
constexpr LargeShowSize kSmallShowSize{.fixtures = 16,
                                       .channels = 20,
                                       .cues = 8,
                                       .submasterPages = 2,
                                       .sequences = 2,
                                       .stepsPerSequence = 2,
                                       .buttonPages = 1};

// Fills the show; false when a part could not be made.
bool BuildLargeShow(KestraneDocument &show, const LargeShowSize &size);

// Cues numbered on from the show's last, each the scene the engine's recorder takes now (empty while
// nothing is up) fading by itself at once, put into the cue list by number as a recorded cue is; false
// when one could not be made or put in.
bool AddRecordedCues(KestraneDocument &show, int count);

class SceneCueClass;

// The scene cues' class object, registered with the framework once per process so that a show's reader
// can make its cues; it lives as long as the process.
SceneCueClass *RegisterSceneCueClass();
