/*
 * Keeps one atomic count of the strong connections that clients open and close.
 */
#include "host/app/ExternalConnection.h"

ServerLock &ServerLock::Get()
{
    static ServerLock lock;
    return lock;
}

LONG ServerLock::Lock()
{
    return ++mCount;
}

LONG ServerLock::Unlock(bool)
{
    // A failed exchange reloads count, so the loop ends when one is taken off or the count is
    // already 0.
    LONG count = mCount.load();
    while (count > 0 && !mCount.compare_exchange_weak(count, count - 1))
    {
    }
    return count > 0 ? count - 1 : 0;
}

DWORD ExternalConnection::AddConnection(DWORD type, DWORD)
{
    if (!(type & EXTCONN_STRONG))
        return 0;
    return static_cast<DWORD>(mLock.Lock());
}

DWORD ExternalConnection::ReleaseConnection(DWORD type, DWORD, BOOL lastReleaseCloses)
{
    if (!(type & EXTCONN_STRONG))
        return 0;
    return static_cast<DWORD>(mLock.Unlock(lastReleaseCloses != 0));
}
