#pragma once
// Strong connections of clients to the application. The application stays inside this process, so
// only in-process clients ever connect; the lock counts them and nothing ends when the count drops.

#include "zaf/interfaces/ICustomApplication.h"

#include <atomic>

class ServerLock
{
public:
    // The process's lock.
    static ServerLock &Get();

    ServerLock() = default;
    ServerLock(const ServerLock &) = delete;
    ServerLock &operator=(const ServerLock &) = delete;

    // The new count.
    LONG Lock();
    // The new count; never below 0. Whether the last release should close anything is the caller's
    // wish only: the host does not end for it.
    LONG Unlock(bool lastReleaseCloses);
    LONG Count() const { return mCount.load(); }

private:
    std::atomic<LONG> mCount{0};
};

// QueryInterface, AddRef and Release are the embedding object's.
class ExternalConnection : public IExternalConnection
{
public:
    // Strong connections lock the lock and answer its new count; other types answer 0.
    DWORD AddConnection(DWORD type, DWORD reserved) override;
    DWORD ReleaseConnection(DWORD type, DWORD reserved, BOOL lastReleaseCloses) override;

protected:
    explicit ExternalConnection(ServerLock &lock) : mLock(lock) {}
    ~ExternalConnection() = default;

private:
    ServerLock &mLock;
};
