/*
 * Takes what the mimic puts out and stores it, either as a new scene or as one mover's position in
 * a location. The record-enable flags do not steer the capture: RecordScene captures everything
 * first and then walks the flags to zero the intensities switched off. Flag reads and writes both
 * go through intensityKey, so the map only gains keys that were valid at the time.
 */
#include "kscore/engine/SceneRecorder.h"

#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ILocation.h"
#include "kscore/model/Location.h"

SceneRecorder::SceneRecorder(ChannelMap *map, Mimic &mimic, EngineContainers &containers)
    : mMap(map), mMimic(mimic), mContainers(containers)
{
}

DWORD SceneRecorder::intensityKey(DWORD channel)
{
    if (!mMap->IsChannelAllocated(channel))
        return kNoIndex;
    // The key is plain arithmetic, channel 5 giving 5 << 16 | 1 = 0x50001, so the map must confirm
    // that the attribute exists.
    const DWORD key = MakeAttributeKey(channel, kAttributeIntensity);
    return mMap->AttributeIndex(key) == kNoIndex ? kNoIndex : key;
}

BYTE SceneRecorder::IsRecordEnabled(DWORD channel)
{
    // Tested apart from intensityKey, which answers kNoIndex both for an unallocated channel (0
    // here) and for a missing intensity (1 here).
    if (!mMap->IsChannelAllocated(channel))
        return 0;
    const DWORD id = intensityKey(channel);
    // A channel without an intensity has nothing to leave out.
    if (id == kNoIndex)
        return 1;
    return mRecordEnable.try_emplace(id, BYTE{1}).first->second;
}

void SceneRecorder::SetRecordEnabled(DWORD channel, BYTE enabled)
{
    const DWORD id = intensityKey(channel);
    if (id != kNoIndex)
        mRecordEnable[id] = enabled;
}

COMPtr<IScene> SceneRecorder::RecordScene(DWORD options)
{
    COMPtr<IScene> scene(static_cast<IScene *>(CreateScene(mMap)));
    // The options also ask the submasters to take part: a recording holds what the stage shows.
    mMimic.CaptureIntoScene(scene.get(), options, options);
    SceneDataPtr values(SceneData::Create(mMap));
    if (FAILED(scene->GetValues(*values)))
        return scene;
    AttributeValues view(nullptr, values.get());
    bool left = false;
    for (const auto &[key, enabled] : mRecordEnable)
    {
        // Looked up afresh because a stored key can outlive its attribute; such a key is skipped.
        const DWORD index = mMap->AttributeIndex(key);
        if (enabled == 0 && index != kNoIndex)
        {
            view.SetValue(index, 0);
            left = true;
        }
    }
    if (left)
        scene->SetValues(*values);
    return scene;
}

HRESULT SceneRecorder::RecordPosition(DWORD channel, const ORX::String &location)
{
    IChannel *object = mMap->IsChannelAllocated(channel) ? mMap->GetChannel(channel) : nullptr;
    COMPtr<ILocation> found = QueryAs<ILocation>(mContainers.FindLocation(location).get());
    // A borrowed pointer: found holds the reference that keeps the location alive until the
    // return.
    auto *target = dynamic_cast<Location *>(found.get());
    if (!object || !target)
        return S_FALSE;
    SceneDataPtr output(SceneData::Create(mMap));
    mMimic.CopyOutput(*output);
    const AttributeValues view(nullptr, output.get());
    if (!view.IsMover(channel))
        return S_FALSE;
    const auto [pan, tilt] = view.GetPanTilt(channel);
    target->SetPosition(object->GetId(), {pan, tilt});
    return S_OK;
}
