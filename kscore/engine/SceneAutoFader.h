#pragma once
// A light source that fades from its present look to another source's look on two slots of the
// automatic-fade pool: rising values follow the up slot (the up time), falling and equal ones the down
// slot (the down time). The mimic's and the playback objects' short fades are made with it.
//
// Threads: FadeTo on the GUI thread, the render on the engine thread, both under the fader's lock, so a
// render never sees half-copied snapshots. The slots tell the fader of each change of their whole level
// on the engine thread, which marks it changed.

#include "kscore/engine/AutoFadeSlot.h"
#include "kscore/engine/LightSource.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/model/IAutoFadeAllocator.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

class SceneAutoFader final : public SharedComObject<Also<ILightSource, LightSource>, Mixin<LightSource>>
{
public:
    // Snapshots on the map; two slots of the pool, owned by the fader until it goes.
    SceneAutoFader(IChannelMap *map, IAutoFadeAllocator *pool);

    // From the present look to the source's present output; up and down times in ms, no wait.
    HRESULT FadeTo(IUnknown *source, DWORD upMs, DWORD downMs);
    // The same with the source's light-source face, which takes no reference: for the engine thread.
    HRESULT FadeToSource(ILightSource *target, DWORD upMs, DWORD downMs);

    // New snapshots laid out by the new map.
    HRESULT SetChannelMap(IChannelMap *map) override;
    // A fade is not captured; it has no restart of its own.
    HRESULT Capture(BYTE, IScene *, DWORD) override { return S_OK; }

    const AutoFadeHandle &UpFade() const { return mUp; }
    const AutoFadeHandle &DownFade() const { return mDown; }

protected:
    void RenderInto(AttributeValues &work) override;

private:
    ~SceneAutoFader() override;

    // The look of the present levels into the block; under the lock.
    void blendInto(SceneData &out);

    COMPtr<IAutoFadeAllocator> mPool;
    sys::CriticalSection mLock;
    SceneDataPtr mStart;
    SceneDataPtr mTarget;
    SceneDataPtr mScratch;
    AutoFadeHandle mUp;
    AutoFadeHandle mDown;
};
