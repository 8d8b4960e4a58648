/*
 * Fans each Step out to the registered sinks in the order they were added. The sink list is an
 * immutable shared snapshot: Step takes one and walks it without the lock, while AddSink,
 * RemoveSink and ReleaseReferences hand a new list to publish. The running flag stands apart from
 * this, and Step does not consult it.
 */
#include "kscore/engine/StepSourceBase.h"

#include <algorithm>

void StepSourceBase::Init(const ORX::String &name, DWORD identity)
{
    ORX::String text(name);
    NameableObject::SetName(&text);
    mIdentity = identity;
}

StepSourceBase::~StepSourceBase() = default;

std::shared_ptr<const StepSourceBase::SinkList> StepSourceBase::sinks()
{
    CritSecLock lock(mSinkLock);
    return mSinks;
}

void StepSourceBase::publish(SinkList sinks)
{
    // Declared before the lock and so outlives it: when ReleaseReferences publishes, the old list
    // is let go with the lock already free.
    std::shared_ptr<const SinkList> next = std::make_shared<const SinkList>(std::move(sinks));
    CritSecLock lock(mSinkLock);
    // The old list may hold the last references: it goes when the last step that took it ends.
    std::swap(mSinks, next);
}

std::size_t StepSourceBase::SinkCount()
{
    return sinks()->size();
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
    // Held from the copy to the publishing, or two writers could copy the same list and one change
    // would be lost. publish takes the lock again on this thread, so it must be re-entrant.
    CritSecLock lock(mSinkLock);
    SinkList next(*mSinks);
    next.emplace_back(sink);
    publish(std::move(next));
    return S_OK;
}

HRESULT StepSourceBase::RemoveSink(IStepSink *sink)
{
    CritSecLock lock(mSinkLock);
    // Matches the first entry only, so a sink added twice needs two removals. An unknown sink
    // leaves the list untouched and still answers S_OK.
    auto found = std::find_if(mSinks->begin(), mSinks->end(),
                              [&](const COMPtr<IStepSink> &s) { return s.get() == sink; });
    if (found == mSinks->end())
        return S_OK;
    SinkList next;
    next.reserve(mSinks->size() - 1);
    for (auto it = mSinks->begin(); it != mSinks->end(); ++it)
        if (it != found)
            next.push_back(*it);
    publish(std::move(next));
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
    // The list as it stands: a sink may add or remove sinks while it steps.
    const std::shared_ptr<const SinkList> current = sinks();
    for (const COMPtr<IStepSink> &sink : *current)
        sink->Step();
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
    publish({});
    return S_OK;
}
