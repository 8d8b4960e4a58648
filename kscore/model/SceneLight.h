#pragma once
// A compartment's view of one scene (ILightSceneFixture) and the percentage intensity it hands out. Both
// refer to the scene without a reference: the scene makes them for its callers and outlives them.

#include "kscore/model/IKSScene.h"
#include "kscore/model/ISceneLight.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"

// The intensity byte at a fixed offset of a scene's value area, as a percentage.
class IntensityAdjuster final : public ComObject<ISimpleLightAdjuster, Mixin<ZAFObjectDiags>>
{
public:
    IntensityAdjuster(IKSScene *scene, DWORD byteOffset);

    // The level (p x 255 + 50) / 100, p held to 100, written with context 0.
    void SetPercent(BYTE percent) override;
    // (b x 100 + 127) / 255 of the stored byte b; 0 when the scene cannot read it.
    BYTE GetPercent() override;

private:
    ~IntensityAdjuster() override = default;

    IKSScene *mScene;
    DWORD mByteOffset;
};

class SceneLight final : public ComObject<ILightSceneFixture, Mixin<ZAFObjectDiags>>
{
public:
    SceneLight(IKSScene *scene, DWORD byteOffset);

    // The intensity adjuster reads the scene whenever it is asked: nothing to bring up to date.
    HRESULT Refresh() override { return S_OK; }
    HRESULT GetIntensityAdjuster(ISimpleLightAdjuster **out) override;

private:
    ~SceneLight() override = default;

    COMPtr<ISimpleLightAdjuster> mIntensity;
};
