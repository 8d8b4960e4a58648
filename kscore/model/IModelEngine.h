#pragma once
// What the model needs of the lighting engine before the engine exists: the lock its output thread holds
// for every pass (the channel map takes it to swap in a new layout, so a pass never reads a half-written
// one) and the rebuilds that patch edits ask for. The engine implements it; tests use a plain mutex.

class IModelEngine
{
public:
    // The engine's refresh lock: held by the output thread for each pass.
    virtual void LockRefresh() = 0;
    virtual void UnlockRefresh() = 0;
    // Refills the cross patch from the laid-out channels' compartments and dimmers.
    virtual void RebuildCrossPatch() = 0;
    // Lays the channel map out again from the show's compartments and tells the engine's observers.
    virtual void RebuildChannelLayout() = 0;

protected:
    ~IModelEngine() = default;
};

// Holds the engine's refresh lock for a scope; nothing when there is no engine.
class RefreshLockGuard
{
public:
    explicit RefreshLockGuard(IModelEngine *engine) : mEngine(engine)
    {
        if (mEngine)
            mEngine->LockRefresh();
    }
    ~RefreshLockGuard()
    {
        if (mEngine)
            mEngine->UnlockRefresh();
    }
    RefreshLockGuard(const RefreshLockGuard &) = delete;
    RefreshLockGuard &operator=(const RefreshLockGuard &) = delete;

private:
    IModelEngine *mEngine;
};
