#pragma once
// The show notifications of the cue list, sent on the cue manager's subject. The data pointer of each:
//   1 CueManagerMsg1Id         LONG   the new loaded index
//   2 CurrentCueChangedMsgId   LONG   the loaded index (after 1)
//   3 CueManagerMsg3Id         ICue   a cue has started running
//   4 CueEndedMsgId            ICue   a running cue has ended
//   5 CueManagerMsg5Id         bool   the live cue is held (after Go on a held cue, Hold, Back)
//   7 CueManagerMsg7Id         bool   the loaded cue is on its executor (after 2)
//   8 CueModeChangedMsgId      LONG   the mode value

#include "platform/Types.h"

DWORD CueManagerMsg1Id();
DWORD CurrentCueChangedMsgId();
DWORD CueManagerMsg3Id();
DWORD CueEndedMsgId();
DWORD CueManagerMsg5Id();
DWORD CueManagerMsg7Id();
DWORD CueModeChangedMsgId();
