#include "kscore/engine/StepSourceBase.h"

#include <algorithm>

void StepSourceBase::Init(const ORX::String &name, DWORD identity)
{
    ORX::String text(name);
    NameableObject::SetName(&text);
    mIdentity = identity;
}

StepSourceBase::~StepSourceBase() = default;

std::size_t StepSourceBase::SinkCount()
{
    CritSecLock lock(mSinkLock);
    return mSinks.size();
}

HRESULT StepSourceBase::GetName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = Name();
    return S_OK;
}

HRESULT StepSourceBase::AddSink(IStepSink *sink)
{
    if (!sink)
        return E_POINTER;
    CritSecLock lock(mSinkLock);
    mSinks.emplace_back(sink);
    return S_OK;
}

HRESULT StepSourceBase::RemoveSink(IStepSink *sink)
{
    COMPtr<IStepSink> removed;
    CritSecLock lock(mSinkLock);
    auto found = std::find_if(mSinks.begin(), mSinks.end(),
                              [&](const COMPtr<IStepSink> &s) { return s.get() == sink; });
    if (found != mSinks.end())
    {
        removed = std::move(*found);
        mSinks.erase(found);
    }
    return S_OK;
}

HRESULT StepSourceBase::Stop()
{
    mRunning.store(false, std::memory_order_relaxed);
    return S_OK;
}

HRESULT StepSourceBase::Start()
{
    mRunning.store(true, std::memory_order_relaxed);
    return S_OK;
}

HRESULT StepSourceBase::Step()
{
    CritSecLock lock(mSinkLock);
    // By index: a sink may add or remove sinks while it steps (the lock is re-entrant).
    for (std::size_t i = 0; i < mSinks.size(); ++i)
        mSinks[i]->Step();
    return S_OK;
}

HRESULT StepSourceBase::GetVersion(DWORD *key)
{
    if (!key)
        return E_POINTER;
    *key = mIdentity;
    return S_OK;
}

HRESULT StepSourceBase::ReleaseReferences()
{
    std::vector<COMPtr<IStepSink>> released;
    {
        CritSecLock lock(mSinkLock);
        released.swap(mSinks);
    }
    return S_OK;
}
