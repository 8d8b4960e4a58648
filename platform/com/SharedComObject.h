#pragma once
// A platform object answering IUnknown and one interface, with a reference count that may be
// moved from any thread; it is born with one reference (its creator's) and deletes itself when the
// last one goes.

#include "platform/Unknown.h"

#include <atomic>

template <class I> class SharedComObject : public I
{
public:
    SharedComObject() = default;
    SharedComObject(const SharedComObject &) = delete;
    SharedComObject &operator=(const SharedComObject &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == I::iid)
        {
            *out = static_cast<I *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        ULONG left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~SharedComObject() = default;

private:
    std::atomic<ULONG> mRefs{1};
};
