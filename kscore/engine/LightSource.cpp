/*
 * Computes a source's output only when it is asked for after a change. Changes reach MarkChanged,
 * which sets mDirty and calls the observers; the next GetOutput clears the flag, lets RenderInto
 * fill mWork, copies that to mOutput and scales it by the highest modulator level. Render and
 * RenderScaled go through GetOutput and merge the result into the caller's block. Modulators are
 * counted references but observers are plain pointers, so an observer must remove itself before it
 * dies.
 */
#include "kscore/engine/LightSource.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/IKSModel.h"
#include "platform/Storage.h"
#include "platform/com/ComEnum.h"

#include <algorithm>

LightSource::LightSource(IChannelMap *map)
    : mOutput(SceneData::Create(map)), mWork(SceneData::Create(map)), mChannelMap(map)
{
    mModulators.reserve(32);
    mObservers.reserve(32);
}

LightSource::LightSource()
{
    mModulators.reserve(32);
    mObservers.reserve(32);
}

LightSource::~LightSource()
{
    detachModulators();
}

void LightSource::detachModulators()
{
    // The list is emptied under the lock and the modulators are called after it, so their own
    // locks are not taken while mModulatorLock is held.
    std::vector<COMPtr<IModulator>> modulators;
    {
        CritSecLock lock(mModulatorLock);
        modulators.swap(mModulators);
    }
    for (const COMPtr<IModulator> &m : modulators)
        m->RemoveObserver(ObserverFace());
}

SceneData *LightSource::GetOutput()
{
    CritSecLock lock(mRenderLock);
    // The flag is cleared before rendering: a change that arrives during RenderInto sets it again
    // and the next call renders anew. Clearing it afterwards would lose that change.
    if (!mOutput || !mDirty.exchange(false, std::memory_order_acq_rel))
        return mOutput.get();
    // RenderInto may read the children's outputs and the derived class's values, never this output.
    mWork->Clear();
    AttributeValues work(nullptr, mWork.get());
    RenderInto(work);
    mOutput->Assign(*mWork);
    // Modulators at 100 and 180 scale the output by 180, a single one at 0 scales it by 0, and
    // none at all leaves it unscaled, so the level alone cannot tell the last two apart.
    bool modulated = false;
    BYTE level = 0;
    {
        CritSecLock modulatorLock(mModulatorLock);
        for (const COMPtr<IModulator> &m : mModulators)
        {
            modulated = true;
            level = std::max(level, m->GetLevel());
        }
    }
    if (modulated && level != 255)
        AttributeValues(nullptr, mOutput.get()).ScaleAll(level);
    return mOutput.get();
}

void LightSource::Render(SceneData &target)
{
    // Held over both steps so that no other thread recomputes the block during the merge.
    // GetOutput takes the same lock again, so it must admit its own thread twice.
    CritSecLock lock(mRenderLock);
    if (SceneData *output = GetOutput())
        target.MergeMax(*output);
}

void LightSource::RenderScaled(SceneData &target, BYTE level)
{
    CritSecLock lock(mRenderLock);
    SceneData *output = GetOutput();
    if (!output)
        return;
    // Full level scales nothing: the plain merge gives the same values without a multiplication each.
    if (level == 255)
        target.MergeMax(*output);
    else
        target.MergeMaxScaled(*output, level);
}

HRESULT LightSource::SetChannelMap(IChannelMap *map)
{
    // A null map keeps the present one; ReadModulators relies on this when its context supplies no
    // map.
    if (!map || map == mChannelMap)
        return S_OK;
    {
        // Blocks are laid out by one map for their whole life: a new map takes new blocks.
        CritSecLock lock(mRenderLock);
        mOutput.reset(SceneData::Create(map));
        mWork.reset(SceneData::Create(map));
        mChannelMap = map;
    }
    mDirty.store(true, std::memory_order_release);
    return S_OK;
}

HRESULT LightSource::GetOutputData(SceneData **out)
{
    if (!out)
        return E_POINTER;
    *out = mOutput.get();
    return S_OK;
}

HRESULT LightSource::Clone(ILightSource **out)
{
    // The base has no copy to give but still answers S_OK, so callers must test the pointer.
    if (out)
        *out = nullptr;
    return S_OK;
}

HRESULT LightSource::AddModulator(IModulator *modulator)
{
    if (!modulator)
        return S_OK;
    {
        CritSecLock lock(mModulatorLock);
        mModulators.emplace_back(modulator);
    }
    modulator->AddObserver(ObserverFace());
    return S_OK;
}

HRESULT LightSource::RemoveModulator(IModulator *modulator)
{
    if (!modulator)
    {
        detachModulators();
        return S_OK;
    }
    COMPtr<IModulator> removed;
    {
        CritSecLock lock(mModulatorLock);
        // Takes out one entry only: AddModulator accepts duplicates, so a modulator added twice
        // needs two calls.
        auto it = std::find_if(mModulators.begin(), mModulators.end(),
                               [&](const COMPtr<IModulator> &m) { return m.get() == modulator; });
        if (it == mModulators.end())
            return S_OK;
        removed = std::move(*it);
        mModulators.erase(it);
    }
    removed->RemoveObserver(ObserverFace());
    return S_OK;
}

HRESULT LightSource::EnumModulators(IEnumLightModulator **out)
{
    std::vector<COMPtr<IModulator>> snapshot;
    {
        CritSecLock lock(mModulatorLock);
        snapshot = mModulators;
    }
    return ComEnum<IEnumLightModulator, COMPtr<IModulator>>::Create({std::move(snapshot)}, out);
}

HRESULT LightSource::IsModulated(WORD *modulated)
{
    if (!modulated)
        return E_POINTER;
    // True is 0xFFFF, not 1, so callers should test for nonzero.
    CritSecLock lock(mModulatorLock);
    *modulated = mModulators.empty() ? 0 : 0xFFFF;
    return S_OK;
}

HRESULT LightSource::AddObserver(ILightSourceObserver *observer)
{
    if (!observer)
        return E_POINTER;
    CritSecLock lock(mObserverLock);
    // An observer is listed once however often it is added, so a single RemoveObserver ends its
    // calls.
    if (std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end())
    {
        mObservers.push_back(observer);
        ++mObserverCount;
    }
    return S_OK;
}

HRESULT LightSource::RemoveObserver(ILightSourceObserver *observer)
{
    CritSecLock lock(mObserverLock);
    auto it = std::find(mObservers.begin(), mObservers.end(), observer);
    if (it == mObservers.end())
        return E_FAIL;
    mObservers.erase(it);
    --mObserverCount;
    return S_OK;
}

void LightSource::OnLightSourceChanged()
{
    MarkChanged();
}

void LightSource::MarkChanged()
{
    // The flag goes up first, because an observer may ask for the output from its callback and
    // would otherwise get the old one.
    mDirty.store(true, std::memory_order_release);
    NotifyObservers();
}

void LightSource::NotifyObservers()
{
    CritSecLock lock(mObserverLock);
    for (ILightSourceObserver *observer : mObservers)
        observer->OnLightSourceChanged();
}

HRESULT LightSource::WriteModulators(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    std::vector<COMPtr<IModulator>> modulators;
    {
        CritSecLock lock(mModulatorLock);
        // Writing from a copy keeps the count equal to the objects that follow it, and holds no
        // lock during stream work.
        modulators = mModulators;
    }
    WriteUInt32(stream, kModulatorsVersion);
    WriteUInt32(stream, static_cast<DWORD>(modulators.size()));
    for (const COMPtr<IModulator> &m : modulators)
        stream->WriteSharedObject(m.get());
    return stream->GetStatus();
}

HRESULT LightSource::ReadModulators(const BinInStreamReader &reader)
{
    IBinInStream *stream = reader.Stream();
    if (!stream)
        return E_POINTER;
    ReadUInt32(reader);
    const DWORD count = ReadUInt32(reader);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    // Tested before the old modulators are let go, so a bad count leaves them attached: 256
    // passes, 257 is refused.
    if (count > kMaxModulators)
        return STG_E_DOCFILECORRUPT;
    detachModulators();
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IModulator> modulator;
        const HRESULT hr = stream->ReadSharedObject(IModulator::iid, modulator.putVoid());
        if (FAILED(hr))
            return hr;
        AddModulator(modulator.get());
    }
    COMPtr<IChannelMap> map;
    if (IObjectMap *objects = reader.ObjectMap())
    {
        COMPtr<IUnknown> object;
        if (SUCCEEDED(objects->Get(kChannelMapObjectId, object.put())) && object)
            map = QueryAs<IChannelMap>(object.get());
    }
    // The source stores the map as a plain pointer and the local reference ends here, so another
    // owner must keep the map alive.
    SetChannelMap(map.get());
    return S_OK;
}
