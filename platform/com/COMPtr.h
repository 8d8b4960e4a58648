#pragma once
// Owning smart pointer of a framework interface: one reference while it holds the pointer.

#include "platform/Unknown.h"

#include <utility>

template <class I> class COMPtr
{
public:
    COMPtr() = default;
    // Takes a reference of its own on the pointer.
    COMPtr(I *p) : mP(p)
    {
        if (mP)
            mP->AddRef();
    }
    // Asks any object for this interface; null when the object does not answer it.
    COMPtr(IUnknown *object, const IID &iid)
    {
        if (object)
            object->QueryInterface(iid, reinterpret_cast<void **>(&mP));
    }
    COMPtr(const COMPtr &o) : COMPtr(o.mP) {}
    COMPtr(COMPtr &&o) noexcept : mP(std::exchange(o.mP, nullptr)) {}
    ~COMPtr() { reset(); }

    COMPtr &operator=(const COMPtr &o)
    {
        COMPtr(o).swap(*this);
        return *this;
    }
    COMPtr &operator=(COMPtr &&o) noexcept
    {
        COMPtr(std::move(o)).swap(*this);
        return *this;
    }

    // Adopts a pointer that already carries a reference (an out parameter's result).
    static COMPtr adopt(I *p)
    {
        COMPtr c;
        c.mP = p;
        return c;
    }

    void reset()
    {
        if (I *p = std::exchange(mP, nullptr))
            p->Release();
    }
    // Releases what it holds and hands out the slot for an out parameter.
    I **put()
    {
        reset();
        return &mP;
    }
    void **putVoid() { return reinterpret_cast<void **>(put()); }
    I *detach() { return std::exchange(mP, nullptr); }
    void swap(COMPtr &o) noexcept { std::swap(mP, o.mP); }

    I *get() const { return mP; }
    I *operator->() const { return mP; }
    explicit operator bool() const { return mP != nullptr; }

private:
    I *mP = nullptr;
};

// Asks an object for interface I.
template <class I> COMPtr<I> QueryAs(IUnknown *object)
{
    return COMPtr<I>(object, I::iid);
}
