#pragma once
// Kernel-object handles (threads, serial ports) in the shape of Win32 HANDLEs: a handle names a
// reference-counted object of the platform layer; CloseHandle drops the handle's reference. Handles
// are checked against the table of live handles, so a stale or foreign handle fails instead of
// reaching freed memory.

#include "platform/FileFind.h" // INVALID_HANDLE_VALUE
#include "platform/Types.h"

#include <atomic>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

class KernelObject
{
public:
    KernelObject() = default;
    KernelObject(const KernelObject &) = delete;
    KernelObject &operator=(const KernelObject &) = delete;

    void AddRef() { mRefs.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (mRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // Waits until the object is signalled or the time-out (milliseconds, INFINITE) passes:
    // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED (objects that cannot be waited on).
    virtual DWORD Wait(DWORD timeoutMs);

protected:
    virtual ~KernelObject() = default;

private:
    std::atomic<int> mRefs{1};
};

// Registers the object under a new handle; the handle takes over the caller's reference.
HANDLE MakeHandle(KernelObject *object);
// The object behind a live handle with one reference added for the caller, or null.
KernelObject *ReferenceHandle(HANDLE handle);

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);

// Holds a reference on a handle's object for one scope.
template <class T> class HandleRef
{
public:
    explicit HandleRef(HANDLE handle) : mObject(ReferenceHandle(handle)), mTyped(dynamic_cast<T *>(mObject))
    {
    }
    ~HandleRef()
    {
        if (mObject)
            mObject->Release();
    }
    HandleRef(const HandleRef &) = delete;
    HandleRef &operator=(const HandleRef &) = delete;
    T *get() const { return mTyped; }
    T *operator->() const { return mTyped; }
    explicit operator bool() const { return mTyped != nullptr; }

private:
    KernelObject *mObject;
    T *mTyped;
};
