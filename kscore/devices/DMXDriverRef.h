#pragma once
// A counted hold on a pooled driver: copying raises the driver's count, destroying lowers it. The pool,
// not the last holder, deletes drivers.

#include "kscore/devices/DMXDriver.h"

#include <utility>

class DMXDriverRef
{
public:
    DMXDriverRef() = default;
    // Takes over one count that the caller has already raised.
    static DMXDriverRef Adopt(DMXDriver *driver)
    {
        DMXDriverRef ref;
        ref.mDriver = driver;
        return ref;
    }
    DMXDriverRef(const DMXDriverRef &other) : mDriver(other.mDriver)
    {
        if (mDriver)
            mDriver->AddRef();
    }
    DMXDriverRef(DMXDriverRef &&other) noexcept : mDriver(std::exchange(other.mDriver, nullptr)) {}
    DMXDriverRef &operator=(DMXDriverRef other) noexcept
    {
        std::swap(mDriver, other.mDriver);
        return *this;
    }
    ~DMXDriverRef()
    {
        if (mDriver)
            mDriver->Release();
    }

    DMXDriver *get() const { return mDriver; }
    DMXDriver *operator->() const { return mDriver; }
    explicit operator bool() const { return mDriver != nullptr; }

private:
    DMXDriver *mDriver = nullptr;
};
