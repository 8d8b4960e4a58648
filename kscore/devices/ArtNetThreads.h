#pragma once
// The two process-wide Art-Net threads of the manager: one polls for nodes once a second, the other takes
// their replies into the node table. Both are thin loops over the manager's SendPoll and ReceiveOnce,
// which tests call directly with a fake socket and clock.

#include "kscore/devices/WorkerThread.h"

class ArtNetManager;

class ARTNetPollThread : public WorkerThread
{
public:
    static constexpr std::int64_t kPollPeriodMicros = 1'000'000;

    explicit ARTNetPollThread(ArtNetManager &manager) : mManager(manager) {}
    ~ARTNetPollThread() { Shutdown(); }
    unsigned Run() override;

private:
    ArtNetManager &mManager;
};

class ARTNetRxThread : public WorkerThread
{
public:
    static constexpr std::int64_t kReceiveWaitMicros = 200'000;

    explicit ARTNetRxThread(ArtNetManager &manager) : mManager(manager) {}
    ~ARTNetRxThread() { Shutdown(); }
    unsigned Run() override;

private:
    ArtNetManager &mManager;
};
