/*
 * Blends the outputs of two sources each time it renders, so nothing of either source is stored
 * here. Both kinds fetch the outputs through the base and hand BlendBlocks a function that picks
 * the level for an attribute; they differ only in that function.
 */
#include "kscore/engine/XFader.h"

#include "kscore/engine/AttributeBlend.h"
#include "kscore/engine/IScene.h"
#include "platform/HResult.h"

#include <algorithm>

void XFaderBase::attach(IChannelMap *map, ILightSource *first, ILightSource *second)
{
    SetChannelMap(map);
    mFirst = COMPtr<ILightSource>(first);
    mSecond = COMPtr<ILightSource>(second);
    // Either source may be null; the fader then observes the other one and renders nothing.
    if (mFirst)
        mFirst->AddObserver(ObserverFace());
    if (mSecond)
        mSecond->AddObserver(ObserverFace());
}

XFaderBase::~XFaderBase()
{
    // The references taken in attach keep the sources alive until the observer is withdrawn here.
    if (mFirst)
        mFirst->RemoveObserver(ObserverFace());
    if (mSecond)
        mSecond->RemoveObserver(ObserverFace());
}

bool XFaderBase::outputs(SceneData *&first, SceneData *&second)
{
    first = mFirst ? mFirst->GetOutput() : nullptr;
    second = mSecond ? mSecond->GetOutput() : nullptr;
    return first && second;
}

HRESULT XFaderBase::Capture(BYTE level, IScene *target, DWORD)
{
    COMPtr<ICompositeLightSource> composite = QueryAs<ICompositeLightSource>(target);
    if (!composite)
        return E_NOINTERFACE;
    return composite->AddChild(this, level);
}

SimpleXFader::SimpleXFader(IChannelMap *map, ILightSource *first, ILightSource *second, BYTE up, BYTE down)
    : mUp(up), mDown(down)
{
    attach(map, first, second);
}

void SimpleXFader::RenderInto(AttributeValues &work)
{
    SceneData *first = nullptr;
    SceneData *second = nullptr;
    // Without both outputs the work values stay as they were passed in.
    if (!outputs(first, second))
        return;
    BlendBlocks(*first, *second, *work.Data(), [this](DWORD, bool rising) { return rising ? mUp : mDown; });
}

XFader::XFader(IChannelMap *map, ILightSource *first, ILightSource *second, const BYTE *levels,
               DWORD levelCount, IUnknown *const *held, DWORD heldCount)
{
    attach(map, first, second);
    // With null levels the array stays zero, which shows the first source alone.
    if (levels)
        std::copy_n(levels, std::min(levelCount, kMaxLevels), mLevels.begin());
    // Null objects are skipped but count towards the 1024 looked at.
    for (DWORD i = 0; held && i < std::min(heldCount, kMaxLevels); ++i)
        if (held[i])
            mHeld.emplace_back(held[i]);
}

void XFader::RenderInto(AttributeValues &work)
{
    SceneData *first = nullptr;
    SceneData *second = nullptr;
    if (!outputs(first, second))
        return;
    // An index past the array gets level 0, the first source's value.
    BlendBlocks(*first, *second, *work.Data(),
                [this](DWORD index, bool) { return index < kMaxLevels ? mLevels[index] : BYTE(0); });
}
