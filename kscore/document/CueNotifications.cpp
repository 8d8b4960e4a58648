/*
 * Maps the cue list's notices to message ids through ShowNotifyId; the slots must stay distinct,
 * and slot 6 is left out here.
 */
#include "kscore/document/CueNotifications.h"

#include "kscore/lib/naming/ShowNotify.h"

DWORD CueManagerMsg1Id()
{
    return ShowNotifyId(1);
}

DWORD CurrentCueChangedMsgId()
{
    return ShowNotifyId(2);
}

DWORD CueManagerMsg3Id()
{
    return ShowNotifyId(3);
}

DWORD CueEndedMsgId()
{
    return ShowNotifyId(4);
}

DWORD CueManagerMsg5Id()
{
    return ShowNotifyId(5);
}

DWORD CueManagerMsg7Id()
{
    return ShowNotifyId(7);
}

DWORD CueModeChangedMsgId()
{
    return ShowNotifyId(8);
}
