/*
 * Keeps a locked table of live objects; a handle is the object's address and counts only while it
 * is listed there. Making a handle lists the object, closing it removes the entry and drops one
 * reference, and users take a reference of their own in between.
 */
#include "platform/Handles.h"

#include <cerrno>
#include <mutex>
#include <unordered_set>

namespace {
struct HandleTable
{
    std::mutex lock;
    std::unordered_set<KernelObject *> live;
};

HandleTable &handleTable()
{
    static HandleTable *t = new HandleTable; // never destroyed: threads may close handles at exit
    return *t;
}
} // namespace

DWORD KernelObject::Wait(DWORD)
{
    errno = EINVAL;
    return WAIT_FAILED;
}

HANDLE MakeHandle(KernelObject *object)
{
    if (!object)
        return nullptr;
    HandleTable &t = handleTable();
    std::lock_guard<std::mutex> guard(t.lock);
    t.live.insert(object);
    return object;
}

KernelObject *ReferenceHandle(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    HandleTable &t = handleTable();
    std::lock_guard<std::mutex> guard(t.lock);
    // The lookup compares addresses only, so a stale handle is never dereferenced. The reference
    // is added under the lock, before CloseHandle can drop the last one.
    auto it = t.live.find(static_cast<KernelObject *>(handle));
    if (it == t.live.end())
        return nullptr;
    (*it)->AddRef();
    return *it;
}

BOOL CloseHandle(HANDLE handle)
{
    KernelObject *object = nullptr;
    {
        HandleTable &t = handleTable();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.live.find(static_cast<KernelObject *>(handle));
        if (it == t.live.end())
        {
            errno = EBADF;
            return FALSE;
        }
        object = *it;
        t.live.erase(it);
    }
    // Released outside the lock, since a destructor that closes another handle would otherwise
    // deadlock on it.
    object->Release();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    KernelObject *object = ReferenceHandle(handle);
    if (!object)
    {
        errno = EBADF;
        return WAIT_FAILED;
    }
    // The extra reference keeps the object alive if another thread closes the handle during the
    // wait.
    DWORD result = object->Wait(timeoutMs);
    object->Release();
    return result;
}
