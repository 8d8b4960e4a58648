#pragma once
// A submaster: renders its source scaled by its fader's level, and nothing without both. The engine makes
// 32 of them, each driven by an input fader and added to the root at full level. The source stands in
// for the scene of a submaster page's entry until the pages load scenes into the submasters.
//
// Threads: the engine thread renders under the submaster's lock; the GUI thread exchanges the fader and
// the source under the same lock, so a render never sees half an exchange. The fader tells the
// submaster of every level change, on whichever thread moved it.

#include "kscore/engine/ISubMaster.h"
#include "kscore/engine/LightSource.h"
#include "kscore/lib/util/CriticalSection.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IContainer.h"

class SubMaster final
    : public SharedComObject<Also<ILightSource, LightSource>, Mixin<LightSource>,
                             Also<ILightSourceObserver, LightSource>, ISubMaster, IObjectLifeTime>
{
public:
    // Bit of Capture's flags that asks submasters to take part.
    static constexpr DWORD kCaptureSubmasters = 1;

    // A submaster on the map with one reference (its creator's), without fader or source.
    static COMPtr<SubMaster> Create(IChannelMap *map);

    // Null leaves the submaster dark.
    void SetSource(ILightSource *source);

    // ISubMaster
    HRESULT SetFader(IModulator *fader) override;
    HRESULT SetExclusive(bool exclusive) override;
    bool IsExclusive() override;
    IModulator *GetFader() override;

    // ILightSource: with bit 0 of flags, unless exclusive, the source adds its contribution at
    // (fader level x level) >> 8.
    HRESULT Capture(BYTE level, IScene *target, DWORD flags) override;

    // IObjectLifeTime: leaves the fader and the source and lets both go; the owner calls it before it
    // lets go of the submaster, since the fader holds the submaster as its observer.
    HRESULT ReleaseReferences() override;

protected:
    void RenderInto(AttributeValues &work) override;

private:
    explicit SubMaster(IChannelMap *map);
    ~SubMaster() override;

    sys::CriticalSection mLock;
    COMPtr<IModulator> mFader;
    COMPtr<ILightSource> mSource;
    bool mExclusive = false;
};
