/*
 * Keeps two look snapshots and mixes them by the levels of two pool slots. FadeToSource freezes
 * the present mix as the start, renders the source's look into the target and runs both slots from
 * 0 to 255; RenderInto then blends with whatever levels they have reached. The lock covers the
 * swap of the blocks in SetChannelMap as well as fades and renders.
 */
#include "kscore/engine/SceneAutoFader.h"

#include "kscore/engine/AttributeBlend.h"
#include "platform/HResult.h"

SceneAutoFader::SceneAutoFader(IChannelMap *map, IAutoFadeAllocator *pool) : mPool(pool)
{
    SetChannelMap(map);
    mUp.Allocate(pool, ObserverFace());
    mDown.Allocate(pool, ObserverFace());
}

SceneAutoFader::~SceneAutoFader()
{
    mUp.Free(mPool.get());
    mDown.Free(mPool.get());
}

HRESULT SceneAutoFader::SetChannelMap(IChannelMap *map)
{
    if (!map || map == ChannelMap())
        return S_OK;
    {
        CritSecLock lock(mLock);
        mStart.reset(SceneData::Create(map));
        mTarget.reset(SceneData::Create(map));
        mScratch.reset(SceneData::Create(map));
    }
    return LightSource::SetChannelMap(map);
}

void SceneAutoFader::blendInto(SceneData &out)
{
    // Both levels are read once, so the whole block is blended with one pair even while the slots
    // run.
    const BYTE up = mUp.Level(), down = mDown.Level();
    BlendBlocks(*mStart, *mTarget, out, [up, down](DWORD, bool rising) { return rising ? up : down; });
}

HRESULT SceneAutoFader::FadeTo(IUnknown *source, DWORD upMs, DWORD downMs)
{
    COMPtr<ILightSource> target = QueryAs<ILightSource>(source);
    if (!target)
        return E_NOINTERFACE;
    return FadeToSource(target.get(), upMs, downMs);
}

HRESULT SceneAutoFader::FadeToSource(ILightSource *target, DWORD upMs, DWORD downMs)
{
    if (!target)
        return E_POINTER;
    if (!mStart)
        return E_UNEXPECTED;
    CritSecLock lock(mLock);
    // The look on stage now is the blend at the present levels: it becomes the new start.
    mScratch->Clear();
    // The blend reads mStart, so it goes into mScratch first and is copied back afterwards.
    blendInto(*mScratch);
    mStart->Assign(*mScratch);
    // Merged into a cleared block under the source's own render lock: a copy no render can tear.
    mTarget->Clear();
    target->Render(*mTarget);
    mUp.Setup(0, 255, 0, upMs);
    mDown.Setup(0, 255, 0, downMs);
    mUp.Go();
    mDown.Go();
    MarkChanged();
    return S_OK;
}

void SceneAutoFader::RenderInto(AttributeValues &work)
{
    CritSecLock lock(mLock);
    if (mStart)
        blendInto(*work.Data());
}
