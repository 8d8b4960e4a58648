#include "kscore/devices/ArtNetThreads.h"

#include "kscore/devices/ArtNetManager.h"

unsigned ARTNetPollThread::Run()
{
    while (IsRunning())
    {
        mManager.SendPoll();
        if (WaitForStop(kPollPeriodMicros))
            break;
    }
    return 0;
}

unsigned ARTNetRxThread::Run()
{
    while (IsRunning())
    {
        // A socket that fails at once would otherwise turn this loop into a busy one.
        if (mManager.ReceiveOnce(kReceiveWaitMicros) == ReceiveResult::Failed &&
            WaitForStop(kReceiveWaitMicros))
            break;
    }
    return 0;
}
