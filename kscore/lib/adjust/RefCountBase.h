#pragma once
// Plain reference counting for shared C++ objects that are not framework objects, such as the
// choice lists many discrete adjusters offer at once, and the pointer that holds one reference.

#include "platform/Types.h"

#include <utility>

namespace UTIL {

class RefCountBase
{
public:
    RefCountBase() = default;
    RefCountBase(const RefCountBase &) = delete;
    RefCountBase &operator=(const RefCountBase &) = delete;
    virtual ~RefCountBase() = default;

    void AddRef() { ++mRefs; }
    // Deletes the object when its last holder lets it go.
    void Release()
    {
        if (--mRefs == 0)
            delete this;
    }
    LONG RefCount() const { return mRefs; }

private:
    LONG mRefs = 0;
};

// Holds one reference on a RefCountBase object; assignment takes the new object before letting
// the old one go, so assigning an object to the pointer that already holds it is safe.
template <class T> class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(T *p) : mP(p)
    {
        if (mP)
            mP->AddRef();
    }
    RefPtr(const RefPtr &o) : RefPtr(o.mP) {}
    RefPtr &operator=(const RefPtr &o)
    {
        RefPtr(o).swap(*this);
        return *this;
    }
    ~RefPtr()
    {
        if (mP)
            mP->Release();
    }

    void swap(RefPtr &o) noexcept { std::swap(mP, o.mP); }
    T *get() const { return mP; }
    T *operator->() const { return mP; }
    T &operator*() const { return *mP; }
    explicit operator bool() const { return mP != nullptr; }

private:
    T *mP = nullptr;
};

} // namespace UTIL
