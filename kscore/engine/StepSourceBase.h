#pragma once
// What every step source shares: its name, its fixed identity (the built-in sources' ids), the running
// flag that the periodic and DMX-in triggers honour, and the registered sinks. A mix-in: the concrete
// source supplies IUnknown.
//
// Threads: the engine thread steps the sinks (DMX input, the scheduler), the GUI thread adds and removes
// them. The sink list is copied on write: a step takes the current list under the lock and steps it
// outside the lock, so a sink that takes its own lock while it steps never meets a thread that holds that
// lock and waits for the list, and a sink removed during a step is stepped at most once more.

#include "kscore/engine/IStepSource.h"
#include "kscore/lib/naming/NameableObject.h"
#include "kscore/lib/util/CriticalSection.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IContainer.h"

#include <atomic>
#include <memory>
#include <vector>

class StepSourceBase : public IStepSource,
                       public NameableObject,
                       public IPersistObject2,
                       public IObjectLifeTime
{
public:
    // The type number of the step-source container.
    static constexpr LONG kObjectType = 3;

    DWORD Identity() const { return mIdentity; }
    std::size_t SinkCount();

    // IStepSource
    HRESULT GetName(ORX::String *out) override;
    HRESULT AddSink(IStepSink *sink) override;
    HRESULT RemoveSink(IStepSink *sink) override;
    HRESULT Stop() override;
    HRESULT Start() override;
    HRESULT Step() override;
    bool IsRunning() override { return mRunning.load(std::memory_order_relaxed); }

    // The name through INameableObject.
    using NameableObject::GetName;

    // IPersistObject2: a plain step source keeps nothing in the show file; the version query answers
    // the identity.
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetVersion(DWORD *key) override;

    // IObjectLifeTime: lets every sink go.
    HRESULT ReleaseReferences() override;

protected:
    // Made as a part of its COM object, which then gives the name and identity with Init.
    StepSourceBase() = default;
    ~StepSourceBase();
    void Init(const ORX::String &name, DWORD identity);

private:
    DWORD mIdentity = 0;
    std::atomic<bool> mRunning{true};
    using SinkList = std::vector<COMPtr<IStepSink>>;
    // Never changed once published; replaced whole under the lock.
    std::shared_ptr<const SinkList> sinks();
    void publish(SinkList sinks);

    sys::CriticalSection mSinkLock;
    std::shared_ptr<const SinkList> mSinks = std::make_shared<const SinkList>();
};
