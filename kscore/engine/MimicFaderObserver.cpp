/*
 * Answers a scene fader from the mimic under mLock. Detach clears mMimic under the same lock, so
 * it waits for a call in progress, and later calls find null and fail.
 */
#include "kscore/engine/MimicFaderObserver.h"

#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeSelection.h"
#include "platform/HResult.h"

namespace {
// Capture the tree's sources (bit 0) and apply the mimic's overrides (bit 1).
constexpr DWORD kCaptureLiveLook = 3;
} // namespace

HRESULT MimicFaderObserver::GetMimicScene(DWORD, IScene **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // *out is already null here, so the detached case leaves the caller no stale pointer.
    CritSecLock lock(mLock);
    if (!mMimic)
        return E_FAIL;
    COMPtr<Scene> scene(CreateScene(mMap.get()));
    mMimic->CaptureIntoScene(scene.get(), kCaptureLiveLook, 0);
    *out = scene.detach();
    return S_OK;
}

HRESULT MimicFaderObserver::ReleaseMimic(DWORD)
{
    CritSecLock lock(mLock);
    if (!mMimic)
        return E_FAIL;
    mMimic->ReleaseAll();
    mMimic->SetSelection(AttributeSelection(mMap.get()));
    return S_OK;
}

void MimicFaderObserver::Detach()
{
    CritSecLock lock(mLock);
    mMimic = nullptr;
}
