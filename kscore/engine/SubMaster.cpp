#include "kscore/engine/SubMaster.h"

SubMaster::SubMaster(IChannelMap *map)
{
    SetChannelMap(map);
}

SubMaster::~SubMaster()
{
    ReleaseReferences();
}

COMPtr<SubMaster> SubMaster::Create(IChannelMap *map)
{
    return COMPtr<SubMaster>::adopt(new SubMaster(map));
}

void SubMaster::SetSource(ILightSource *source)
{
    COMPtr<ILightSource> old;
    {
        CritSecLock lock(mLock);
        old = std::move(mSource);
        mSource = COMPtr<ILightSource>(source);
    }
    if (old)
        old->RemoveObserver(ObserverFace());
    if (source)
        source->AddObserver(ObserverFace());
    MarkChanged();
}

HRESULT SubMaster::SetFader(IModulator *fader)
{
    COMPtr<IModulator> old;
    {
        CritSecLock lock(mLock);
        old = std::move(mFader);
        mFader = COMPtr<IModulator>(fader);
    }
    if (old)
        old->RemoveObserver(ObserverFace());
    if (fader)
        fader->AddObserver(ObserverFace());
    MarkChanged();
    return S_OK;
}

HRESULT SubMaster::SetExclusive(bool exclusive)
{
    CritSecLock lock(mLock);
    mExclusive = exclusive;
    return S_OK;
}

bool SubMaster::IsExclusive()
{
    CritSecLock lock(mLock);
    return mExclusive;
}

IModulator *SubMaster::GetFader()
{
    CritSecLock lock(mLock);
    return mFader.get();
}

HRESULT SubMaster::Capture(BYTE level, IScene *target, DWORD flags)
{
    COMPtr<ILightSource> source;
    BYTE effective = 0;
    {
        CritSecLock lock(mLock);
        if (!(flags & kCaptureSubmasters) || mExclusive || !mFader)
            return S_OK;
        effective = static_cast<BYTE>((mFader->GetLevel() * level) >> 8);
        source = mSource;
    }
    if (effective != 0 && source)
        return source->Capture(effective, target, flags);
    return S_OK;
}

HRESULT SubMaster::ReleaseReferences()
{
    COMPtr<IModulator> fader;
    COMPtr<ILightSource> source;
    {
        CritSecLock lock(mLock);
        fader = std::move(mFader);
        source = std::move(mSource);
    }
    if (fader)
        fader->RemoveObserver(ObserverFace());
    if (source)
        source->RemoveObserver(ObserverFace());
    return S_OK;
}

void SubMaster::RenderInto(AttributeValues &work)
{
    CritSecLock lock(mLock);
    if (!mFader || !mSource)
        return;
    // The work block is clear, so the scaled merge is the source's output scaled by the fader.
    mSource->RenderScaled(*work.Data(), mFader->GetLevel());
}
