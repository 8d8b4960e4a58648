#pragma once
// Cross-faders: light sources that show a fixed mix of two other sources, level 0 the first source's
// value and 255 the second's. The scene fader makes one when it is captured in mid-fade, so the captured
// look is the one on stage at that instant, and it follows later changes of either source.
//   SimpleXFader: one level for the attributes that rise from the first source to the second, another
//                 for those that fall or stay.
//   XFader:       one level per attribute index, and a set of objects kept alive with it (the fade curves
//                 of the fade it was captured from; never called).
// Neither is saved with the show. Both answer ILightSource alone and observe both sources; rendering runs
// on the engine thread, making and dropping them on the GUI thread.

#include "kscore/engine/LightSource.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

#include <array>
#include <vector>

// The part both kinds share: the two observed sources and the capture into a composite.
class XFaderBase : public LightSource
{
public:
    // Adds this cross-fader to the target's children at the level.
    HRESULT Capture(BYTE level, IScene *target, DWORD flags) override;

protected:
    XFaderBase() = default;
    ~XFaderBase() override;

    // Lays the cross-fader out on the map and observes both sources (the COM object's constructor calls
    // it, as the toolkit builds its bases without arguments).
    void attach(IChannelMap *map, ILightSource *first, ILightSource *second);

    // Both sources' present outputs; false when either has none.
    bool outputs(SceneData *&first, SceneData *&second);

private:
    COMPtr<ILightSource> mFirst;
    COMPtr<ILightSource> mSecond;
};

class SimpleXFader final : public SharedComObject<Also<ILightSource, XFaderBase>, Mixin<XFaderBase>>
{
public:
    SimpleXFader(IChannelMap *map, ILightSource *first, ILightSource *second, BYTE up, BYTE down);

protected:
    void RenderInto(AttributeValues &work) override;

private:
    ~SimpleXFader() override = default;

    BYTE mUp;
    BYTE mDown;
};

class XFader final : public SharedComObject<Also<ILightSource, XFaderBase>, Mixin<XFaderBase>>
{
public:
    static constexpr DWORD kMaxLevels = 1024;

    // Copies up to 1024 levels (missing ones are 0) and keeps a reference to each non-null held object.
    XFader(IChannelMap *map, ILightSource *first, ILightSource *second, const BYTE *levels, DWORD levelCount,
           IUnknown *const *held, DWORD heldCount);

protected:
    void RenderInto(AttributeValues &work) override;

private:
    ~XFader() override = default;

    std::array<BYTE, kMaxLevels> mLevels{};
    std::vector<COMPtr<IUnknown>> mHeld;
};
