#pragma once
// A module's cached pointer to a framework service or class object, kept without a reference: the
// framework keeps what it hands out alive while it lives. Every cache of a module is listed, so that
// ForgetFrameworkServices (FrameworkServices.h) can empty them all when the module is to reach a
// framework published after the one it cached from.
//
// Caches are objects at namespace scope: each links itself into the module's list while the module's
// statics are made. Loading and storing are atomic, so diagnostics may use a cache from any thread;
// forgetting is for a moment when no other thread asks the framework.

#include <atomic>

class FrameworkCacheBase
{
public:
    FrameworkCacheBase(const FrameworkCacheBase &) = delete;
    FrameworkCacheBase &operator=(const FrameworkCacheBase &) = delete;

    // Empties every cache of this module.
    static void ForgetAll();

protected:
    FrameworkCacheBase();
    ~FrameworkCacheBase() = default;
    virtual void Forget() = 0;

private:
    FrameworkCacheBase *mNext;
};

template <class T> class FrameworkCache final : public FrameworkCacheBase
{
public:
    FrameworkCache() = default;
    T *Load() const { return mPointer.load(std::memory_order_acquire); }
    void Store(T *pointer) { mPointer.store(pointer, std::memory_order_release); }

private:
    void Forget() override { mPointer.store(nullptr, std::memory_order_release); }

    std::atomic<T *> mPointer{nullptr};
};

// A value the framework answered once (an id category), kept until forgotten.
template <class T> class FrameworkValueCache final : public FrameworkCacheBase
{
public:
    FrameworkValueCache() = default;
    bool Load(T *value) const
    {
        if (!mKnown.load(std::memory_order_acquire))
            return false;
        *value = mValue;
        return true;
    }
    void Store(T value)
    {
        mValue = value;
        mKnown.store(true, std::memory_order_release);
    }

private:
    void Forget() override { mKnown.store(false, std::memory_order_release); }

    T mValue{};
    std::atomic<bool> mKnown{false};
};
