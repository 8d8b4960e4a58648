#pragma once
// Recording from the live stage: each channel's record-enable flag, kept by the attribute key of its
// intensity (channel index << 16 | 1), so the flag belongs to the channel's place in the order; new scenes
// captured through the mimic, with the intensity of every channel whose recording is off left at 0; and a
// mover's present position stored into a location of the show. GUI thread only.

#include "kscore/engine/EngineContainers.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/Mimic.h"
#include "kscore/model/ChannelMap.h"

#include <map>

class SceneRecorder
{
public:
    SceneRecorder(ChannelMap *map, Mimic &mimic, EngineContainers &containers);

    // 0 for a channel the map does not allocate, 1 for one never set or without an intensity.
    BYTE IsRecordEnabled(DWORD channel);
    // Stores the flag of an allocated channel with an intensity; others are ignored.
    void SetRecordEnabled(DWORD channel, BYTE enabled);

    // A new scene on the channel map filled by the mimic's capture with the options (bit 0: capture at
    // all, submasters included); then the intensity of every channel whose record-enable flag was set to
    // 0 is 0. Channels never set keep what was captured.
    COMPtr<IScene> RecordScene(DWORD options);
    // Stores the allocated channel's present pan and tilt of the mimic's output, normalised to 32 bits,
    // into the location of that name under the channel's stable id (replacing an earlier pair). S_FALSE,
    // and nothing changes, without such a location or for a channel without both pan and tilt.
    HRESULT RecordPosition(DWORD channel, const ORX::String &location);

private:
    // The attribute key of an allocated channel's intensity; kNoIndex when there is none.
    DWORD intensityKey(DWORD channel);

    ChannelMap *mMap;
    Mimic &mMimic;
    EngineContainers &mContainers;
    // Intensity key to its record-enable flag; a key read before it was set enters with 1.
    std::map<DWORD, BYTE> mRecordEnable;
};
