/*
 * Shows one byte of a scene as a percentage: SceneLight creates a single IntensityAdjuster and
 * hands that same one to every caller, and the adjuster goes to the scene on each read and write,
 * keeping no copy of the level.
 */
#include "kscore/model/SceneLight.h"

#include "kscore/lib/util/PercentToLevel.h"

IntensityAdjuster::IntensityAdjuster(IKSScene *scene, DWORD byteOffset)
    : mScene(scene), mByteOffset(byteOffset)
{
    SetDiagnosticName("IntensityAdjuster");
}

void IntensityAdjuster::SetPercent(BYTE percent)
{
    if (mScene)
        mScene->SetDataByte(mByteOffset, PercentToLevel(percent), 0);
}

BYTE IntensityAdjuster::GetPercent()
{
    BYTE level = 0;
    if (!mScene || FAILED(mScene->GetDataByte(mByteOffset, &level)))
        return 0;
    // Adding 127 rounds to the nearest percent: 50% is stored as 128, which reads back as (12800 +
    // 127) / 255 = 50.
    return static_cast<BYTE>((static_cast<unsigned>(level) * 100 + 127) / 255);
}

SceneLight::SceneLight(IKSScene *scene, DWORD byteOffset)
    : mIntensity(new IntensityAdjuster(scene, byteOffset))
{
    SetDiagnosticName("SceneLight");
}

HRESULT SceneLight::GetIntensityAdjuster(ISimpleLightAdjuster **out)
{
    if (!out)
        return E_POINTER;
    return HandOut(mIntensity.get(), reinterpret_cast<void **>(out));
}
