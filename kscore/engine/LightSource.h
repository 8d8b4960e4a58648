#pragma once
// The common implementation of every light source but the mimic: an output block recomputed lazily when
// the source is dirty, a work block the derived class renders into, the modulators whose highest level
// scales the output, and the observers told of every change. The concrete class supplies IUnknown.
//
// Threads: the engine thread renders (GetOutput, Render, RenderScaled); the GUI thread edits, attaches
// observers and modulators. The dirty flag is atomic; the modulator list, the observer list and the
// recomputation each have their own lock, and a change made during a render is picked up by the next
// render at the latest.

#include "kscore/engine/ILightSource.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/SceneData.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/interfaces/IBinStream.h"

#include <atomic>
#include <vector>

class LightSource : public ILightSource, public ILightSourceObserver
{
public:
    // Ids of the objects every show stream knows by heart.
    static constexpr DWORD kChannelMapObjectId = 0x80000001;
    static constexpr DWORD kModulatorsVersion = 1;
    // More modulators than a show can hold (256 input faders) is a damaged stream.
    static constexpr DWORD kMaxModulators = 256;

    // No map and no blocks until SetChannelMap gives them (a source is made as a part of its COM object,
    // which cannot pass the map on); dirty.
    LightSource();
    // Output and work blocks of kSceneValueBytes on the map; dirty.
    explicit LightSource(IChannelMap *map);
    LightSource(const LightSource &) = delete;
    LightSource &operator=(const LightSource &) = delete;
    // Leaves the observer lists of its modulators; forgets its own observers without telling them.
    virtual ~LightSource();

    // ISimpleLightSource
    void RenderScaled(SceneData &target, BYTE level) override;
    void Render(SceneData &target) override;
    SceneData *GetOutput() override;

    // ILightSource. A new map gives the source new blocks laid out by it.
    HRESULT SetChannelMap(IChannelMap *map) override;
    HRESULT GetOutputData(SceneData **out) override;
    HRESULT Capture(BYTE, IScene *, DWORD) override { return S_OK; }
    HRESULT Clone(ILightSource **out) override;
    HRESULT AddModulator(IModulator *modulator) override;
    HRESULT RemoveModulator(IModulator *modulator) override;
    HRESULT EnumModulators(IEnumLightModulator **out) override;
    HRESULT IsModulated(WORD *modulated) override;
    HRESULT AddObserver(ILightSourceObserver *observer) override;
    HRESULT RemoveObserver(ILightSourceObserver *observer) override;
    HRESULT Restart() override { return S_OK; }
    bool ClearChildren() override { return false; }

    // ILightSourceObserver: a modulator or child changed.
    void OnLightSourceChanged() override;

    // Marks the output stale and tells the observers.
    void MarkChanged();
    bool IsDirty() const { return mDirty.load(std::memory_order_acquire); }
    IChannelMap *ChannelMap() const { return mChannelMap; }
    LONG ObserverCount() const { return mObserverCount.load(); }

    // The modulator part of a derived class's record: u32 version 1, u32 count, each modulator as a
    // shared object.
    HRESULT WriteModulators(IBinOutStream *stream);
    // Reads that part, replacing the modulators; the channel map then comes from the reading context's
    // object map. A failed read answers its failure and keeps the modulators read so far.
    HRESULT ReadModulators(const BinInStreamReader &reader);

protected:
    // What the derived class contributes, written into the cleared work block; the base writes nothing.
    virtual void RenderInto(AttributeValues &) {}
    void NotifyObservers();
    ILightSourceObserver *ObserverFace() { return this; }

private:
    void detachModulators();

    SceneDataPtr mOutput;
    SceneDataPtr mWork;
    std::atomic<LONG> mObserverCount{0};
    IChannelMap *mChannelMap = nullptr;
    // Guards the output and work blocks while one thread recomputes or merges them.
    sys::CriticalSection mRenderLock;
    sys::CriticalSection mModulatorLock;
    std::vector<COMPtr<IModulator>> mModulators;
    sys::CriticalSection mObserverLock;
    std::vector<ILightSourceObserver *> mObservers;
    std::atomic<bool> mDirty{true};
};
